#pragma once

// The lines of a list that a build cannot read, all of them at once: the build itself stops at
// the first. The front ends name them all, and leave out the ones out of range on request.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/tentry.h"

namespace ept {

/// Every line of `lines` that BuildTableImage refuses, in line order, as ParseEntryLine finds
/// it: an address that is not hexadecimal or that does not fit in 5 nibbles.
std::vector<TLineFault> FindLineFaults(const std::vector<std::string_view>& lines);
std::vector<TLineFault> FindLineFaults(const std::vector<std::string>& lines);

/// How many of a list's faulty lines a face names one by one: enough to show what is wrong (a
/// list of thousands of bad lines is seldom read to its end). The rest it counts.
inline constexpr int kLinesNamed = 20;

/// What counts the bad lines past the named ones: "and 23980 more lines that cannot be read".
std::string MoreBadLinesText(std::int64_t more);
/// What counts the lines left out past the named ones: "and 23980 more lines left out".
std::string MoreLeftOutText(std::int64_t more);

}  // namespace ept
