#pragma once

// The lines of a list that a build cannot read, all of them at once: the build itself stops at
// the first. The front ends name them all, and leave out the ones out of range on request.

#include <string>
#include <string_view>
#include <vector>

#include "model/tentry.h"

namespace ept {

/// Every line of `lines` that BuildTableImage refuses, in line order, as ParseEntryLine finds
/// it: an address that is not hexadecimal or that does not fit in 5 nibbles.
std::vector<TLineFault> FindLineFaults(const std::vector<std::string_view>& lines);
std::vector<TLineFault> FindLineFaults(const std::vector<std::string>& lines);

}  // namespace ept
