#pragma once

// How eptable reports the lines of a list that cannot be read.

#include <vector>

#include "cli/commands.h"
#include "table/session.h"

namespace ept {

/// Reports `badLines` through `context`, each as "<file>:<line>: <reason>": the first 20 of them,
/// then "and N more lines that cannot be read", and where some are out of range, one hint line
/// "use --skip-out-of-range to leave them out". Sets the status to 1.
void ReportBadLines(const std::vector<TReportedLine>& badLines, TCommandContext& context);

}  // namespace ept
