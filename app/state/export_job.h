// One CSV export: the values captured when it was asked for, and the write of the file.
#pragma once

#include <optional>

#include <QString>

#include "core/index/snapshot.h"
#include "core/model/calendar.h"
#include "core/model/instant.h"
#include "core/model/provider.h"

namespace brimwell {

// The title of the save panel.
inline constexpr const char* kExportPanelTitle = "Export Usage by Day and Model";
// The message left in the store when the file could not be written for a reason that has no
// message of its own.
inline constexpr const char* kExportFailure =
    "Couldn\u2019t save the file. Choose another folder and try again.";

// The file an export writes for the path a save panel answered: ".csv" is added to a name
// that does not end in it (in any case), as save panels add the extension a person leaves out.
QString exportPath(const QString& chosen);

// What the alert says when a write failed with the system error `error` (an errno value): the
// folder cannot be written, the disk is full, the name is not valid, the folder is gone, or,
// for anything else, kExportFailure.
QString exportFailure(int error);

// Everything an export needs, copied on the main thread so that the background work never
// reads the store.
struct ExportJob {
  EventList events;
  Instant start;   // the first instant of the dashboard period
  Instant finish;  // the store's `now`
  std::optional<Provider> provider;
  Calendar calendar;

  // Builds the CSV text and writes it to `path` through a temporary file beside it that is
  // renamed over the target only once complete, so an earlier file is either replaced whole
  // or left untouched. Answers 0, or the errno of the step that failed. Blocks; meant for a
  // background thread.
  int writeTo(const QString& path) const;
};

}  // namespace brimwell
