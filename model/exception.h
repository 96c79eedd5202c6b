#pragma once

#include <stdexcept>
#include <string>

namespace ept {

/// The one error type of the core. It ends the command under way; the front end (window or
/// command line) reports its message.
///
/// An error raised for one line of an entry point list also carries the line's 0-based index
/// among the lines handed to the build, and the reason without any mention of that line, so a
/// front end can name the line the way its user counts lines (the pane's line in the window,
/// the file's line on the command line).
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message), reason_(message) {}

  /// `message` is what the window shows; `reason` is the same fault without the line.
  Exception(const std::string& message, int lineNo, std::string reason)
      : std::runtime_error(message), lineNo_(lineNo), reason_(std::move(reason)) {}

  /// 0-based index of the list line at fault, or -1 when the error concerns no line.
  int lineNo() const { return lineNo_; }
  const std::string& reason() const { return reason_; }

 private:
  int lineNo_ = -1;
  std::string reason_;
};

}  // namespace ept
