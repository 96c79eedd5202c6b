#pragma once

// Runs code on a thread with a small stack, to show that it does not recurse as deep as its
// input drives it.

#include <cstddef>
#include <functional>

namespace ept {

/// Runs `action` on a new thread whose stack holds `bytes`, and waits for it to end. Returns
/// false, without running it, when no such thread can be made.
bool RunOnSmallStack(std::size_t bytes, const std::function<void()>& action);

}  // namespace ept
