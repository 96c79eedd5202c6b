#pragma once

// The lines of a list that a build cannot read, all of them at once: the build itself stops at
// the first. The front ends name them all, and leave out the ones out of range on request.

#include <string>
#include <string_view>
#include <vector>

namespace ept {

/// A line that gives no entry, and why.
struct TLineFault {
  int lineNo = 0;           // 0-based index among the lines handed to the build
  bool outOfRange = false;  // the address reads, but does not fit in 5 nibbles
  std::string reason;       // the build's message for the line, without the line
};

/// Every line of `lines` that BuildTableImage refuses, in line order: an address that is not
/// hexadecimal ("<digits> is Not an hex value") or that does not fit in 5 nibbles
/// (AddressRangeFault).
std::vector<TLineFault> FindLineFaults(const std::vector<std::string_view>& lines);
std::vector<TLineFault> FindLineFaults(const std::vector<std::string>& lines);

}  // namespace ept
