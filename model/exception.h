#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace ept {

/// The one error type of the core. It ends the command under way; the front end (window or
/// command line) reports its message.
///
/// Beside its message an error keeps the facts it was raised with, so that each front end can
/// word it once: the 0-based index of the list line at fault among the lines handed to the
/// build (a front end names the line the way its user counts lines: the pane's line in the
/// window, the file's line on the command line), the reason without any mention of that line,
/// the name of the rule broken, and the file, once a caller has named it.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message), reason_(message) {}

  /// `message` is what the window shows; `reason` is the same fault without the line;
  /// `ruleName` the rule broken, in the words of the check that found it.
  Exception(const std::string& message, int lineNo, std::string reason, std::string ruleName = {})
      : std::runtime_error(message),
        lineNo_(lineNo),
        reason_(std::move(reason)),
        ruleName_(std::move(ruleName)) {}

  /// 0-based index of the line at fault, or -1 when the error concerns no line.
  int lineNo() const { return lineNo_; }
  const std::string& reason() const { return reason_; }
  /// The rule broken ("hex-digits", "address-range", the table reader's rules); empty when the
  /// error names none.
  const std::string& ruleName() const { return ruleName_; }
  /// The file at fault, once named by InFile or AtFileLine; empty before.
  const std::string& file() const { return file_; }

  /// The same fault, found in the file `fileName`: its message becomes "<fileName>: <message>".
  /// A fault that names its file already is given back as it is, so that the file is named
  /// once however many callers pass the fault on.
  Exception InFile(const std::string& fileName) const {
    return Named(fileName, fileName + ": " + what());
  }
  /// InFile for a fault whose line index counts the lines of `fileName`: its message becomes
  /// "<fileName>:<line>: <reason>", the line counted from 1.
  Exception AtFileLine(const std::string& fileName) const {
    if (lineNo_ < 0) return InFile(fileName);
    return Named(fileName, fileName + ":" + std::to_string(lineNo_ + 1) + ": " + reason_);
  }

 private:
  Exception Named(const std::string& fileName, const std::string& message) const {
    if (!file_.empty()) return *this;
    Exception named(message, lineNo_, reason_, ruleName_);
    named.file_ = fileName;
    return named;
  }

  int lineNo_ = -1;
  std::string reason_;
  std::string ruleName_;
  std::string file_;
};

}  // namespace ept
