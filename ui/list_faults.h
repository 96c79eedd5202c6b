#pragma once

// The error box that names the lines of the list pane that a build cannot read.

#include <string>
#include <vector>

#include "table/line_faults.h"

/// The text of the error box for `faults` (at least one): a line "Line <n>: <reason>" for each
/// of the first `shown`, n counted from 1, each ended with a full stop as the error box ends a
/// message; then "and <k> more lines that cannot be read." for the rest.
std::string LineFaultsMessage(const std::vector<ept::TLineFault>& faults, size_t shown);
