#pragma once

// The core error that an action raises, for tests that compare it whole.

#include <optional>
#include <string>

#include "model/exception.h"

namespace ept {

/// Runs `action` and returns the error of type E (Exception or a subclass) it throws, or
/// nothing when it throws none. Other errors pass through.
template <typename E = Exception>
std::optional<E> ExceptionOf(auto&& action) {
  try {
    action();
  } catch (const E& e) {
    return e;
  }
  return std::nullopt;
}

/// Runs `action` and returns the message of the Exception it throws, or "no error".
std::string ErrorOf(auto&& action) {
  const std::optional<Exception> e = ExceptionOf(action);
  return e ? e->what() : "no error";
}

}  // namespace ept
