// What `brimwell status` prints: the period's tokens and cost and each current limit window,
// as plain lines, a JSON object or a line for a waybar custom module.
#pragma once

#include <string>

#include "app/cli/command_line.h"
#include "app/state/menu_reports.h"
#include "core/index/snapshot.h"
#include "core/model/instant.h"

namespace brimwell {

// What a status report is made of. The references must outlive the call.
struct StatusReportInputs {
  const Snapshot& snapshot;
  const MenuReports& reports;  // built from `snapshot` for `now`
  Instant now;
  int days = 1;       // 1, 7, 30 or 90
  bool used = false;  // limits as used rather than left
  int bar = 1;        // the status item's mode (the waybar text follows it)
};

// The report in `format`, ending in a line feed. Every text and number is the one the
// application shows for the same data. Pure.
std::string statusReport(const StatusReportInputs& inputs, StatusFormat format);

}  // namespace brimwell
