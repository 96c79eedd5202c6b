#pragma once

// The message of the core error that an action raises, for tests that compare it whole.

#include <string>

#include "model/exception.h"

namespace ept {

/// Runs `action` and returns the message of the Exception it throws, or "no error".
std::string ErrorOf(auto&& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace ept
