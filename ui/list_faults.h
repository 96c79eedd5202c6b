#pragma once

// The listing of the lines of the list pane that a build cannot read.

#include <QStringList>
#include <vector>

#include "table/line_faults.h"

namespace ept {

/// One text per fault: "line <n>: <reason>", n being the line's number in the file it was read
/// from where `fileLines` knows it (fileLines[lineNo] > 0), else "pane line <n>" counted from 1.
/// A reason is ended with a full stop as the error box ends a message.
QStringList FaultListingLines(const std::vector<TLineFault>& faults,
                              const std::vector<int>& fileLines);

}  // namespace ept
