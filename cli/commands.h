#pragma once

// Each command of eptable registers itself on the application: its name, one line of help,
// its arguments and a handler that sets the exit status.

#include <CLI/CLI.hpp>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ept {

class TPendingFile;

struct TCommandContext {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  int status = 0;
  bool outputFailed = false;
  /// Where set, what a command builds is held here until the process ends, which gives all of
  /// its memory back at once, rather than freed piece by piece as the command returns.
  std::vector<std::shared_ptr<const void>>* keptToExit = nullptr;

  /// Holds `data` in keptToExit where it is set; otherwise it goes with its last owner.
  void KeepToExit(std::shared_ptr<const void> data) {
    if (keptToExit != nullptr) keptToExit->push_back(std::move(data));
  }

  /// Reports a fault on standard error as "eptable: <message>" and sets the status to 1.
  void Fail(const std::string& message, int exitStatus = 1) {
    // What the command printed so far comes first where both streams go to one place.
    out.flush();
    err << "eptable: " << message << '\n';
    status = exitStatus;
  }
  /// Reports bad usage found by the command itself, with exit status 2.
  void UsageError(const std::string& message) { Fail(message, 2); }
  /// Flushes standard output. When a write to it failed, reports "Cannot write standard
  /// output: <why>" (once), followed by "; <consequence>" when one is given, and returns false.
  bool CheckOutput(const std::string& consequence = "");
  /// Writes `bytes` to the output `file`, then `report` (the lines that say it was written) to
  /// standard output, or to standard error when the output is standard output itself
  /// (`onStandardOutput`). What the command printed before must have reached standard output
  /// first: when it did not, the command fails ("...; <what> was not saved", `what` as "the
  /// table t.hp") and nothing is written. A file that replaces another is stored beside it
  /// first, and put in place only once the report has reached standard output too; a device
  /// or a pipe is written into before the report. A failed write fails the command with its
  /// message, and the report is not given. The bytes go into `pending`, the file PrepareOutput
  /// made, or one made now where it made none.
  void SaveOutput(const std::string& file, std::string_view bytes, bool onStandardOutput,
                  const std::string& what, const std::string& report,
                  std::optional<TPendingFile>& pending);
};

/// Refuses an empty file name as bad usage: "" names no file.
const CLI::Validator& FileNameValidator();

/// Makes `option` take one of `words`, in any case (handed on in the case given here), and
/// refuse anything else as "first or last, not '1'" (CLI11 puts the option's name in front);
/// its help names its value by the words, "--pick first|last". Returns `option`.
CLI::Option* TakesOneOf(CLI::Option* option, const std::vector<std::string>& words);

/// eptable's command table on `app`: the version flag and every command with its options, as
/// --help lists them. The shell completions are made from the same table.
void DefineCommands(CLI::App& app, TCommandContext& context);

/// "a", "a or b", "a, b or c", each word between `quote`s; `last` may be " and ".
std::string Alternatives(const std::vector<std::string>& words, std::string_view quote = "",
                         std::string_view last = " or ");

void AddBuildCommand(CLI::App& app, TCommandContext& context);
void AddCheckCommand(CLI::App& app, TCommandContext& context);
void AddDumpCommand(CLI::App& app, TCommandContext& context);
/// getnam (the name at each address) and getadr (the address of each name): one command under
/// two names, added in this order.
void AddLookupCommands(CLI::App& app, TCommandContext& context);
void AddNamesCommand(CLI::App& app, TCommandContext& context);
void AddStatsCommand(CLI::App& app, TCommandContext& context);
void AddImportCommand(CLI::App& app, TCommandContext& context);
void AddSymbolsCommand(CLI::App& app, TCommandContext& context);
void AddDiffCommand(CLI::App& app, TCommandContext& context);

}  // namespace ept
