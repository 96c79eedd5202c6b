#pragma once

// The lines of the list pane that a build cannot read, all of them at once: the build itself
// stops at the first.

#include <string>
#include <vector>

/// A pane line that gives no entry, and why.
struct TLineFault {
  int lineNo = 0;      // 0-based index among the pane's lines
  std::string reason;  // the build's message for the line, without the line
};

/// Every line of `lines` that the build refuses: an address that is not hexadecimal or that
/// does not fit in 5 nibbles, in line order.
std::vector<TLineFault> FindLineFaults(const std::vector<std::string>& lines);

/// The text of the error box for `faults` (at least one): a line "Line <n>: <reason>" for each
/// of the first `shown`, n counted from 1, each ended with a full stop as the error box ends a
/// message; then "and <k> more lines that cannot be read." for the rest.
std::string LineFaultsMessage(const std::vector<TLineFault>& faults, size_t shown);
