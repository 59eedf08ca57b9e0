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
// The message left in the store when the file could not be written.
inline constexpr const char* kExportFailure =
    "Couldn\u2019t save the file. Choose another folder and try again.";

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
  // or left untouched. False on any error (folder missing or not writable, disk full).
  // Blocks; meant for a background thread.
  bool writeTo(const QString& path) const;
};

}  // namespace brimwell
