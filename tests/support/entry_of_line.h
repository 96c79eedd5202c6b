#pragma once

// The entry that one line of a list gives, for tests that need an entry and not its faults.

#include <string_view>

#include "model/tentry.h"

namespace ept {

/// The entry that line `line`, the `lineNo`-th of its list, gives as the build reads it; a fault
/// of the line is set aside (the entry then holds what the parser wrote of it).
inline Tentry EntryOfLine(std::string_view line, int lineNo = 0) {
  Tentry entry;
  (void)ParseEntryLine(line, lineNo, entry);
  return entry;
}

}  // namespace ept
