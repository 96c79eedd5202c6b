/*
 * Gives commands their file arguments and output options through CLI11, and turns faults of the
 * file and table layers into messages with an exit status. A command that writes can pass the name
 * from OutputName on to KeepsInputs and then to PrepareOutput. Each function that refuses has
 * already reported through the TCommandContext, so the caller only returns and must not report
 * again.
 */
#include "cli/command_files.h"

#include "cli/cli_io.h"
#include "io/file_io.h"
#include "io/file_readers.h"

namespace ept {

CLI::Option* AddFileArgument(CLI::App& command, const std::string& name, std::string& file,
                             const std::string& help) {
  return command.add_option(name, file, help)->required()->check(FileNameValidator());
}

CLI::Option* AddTableArgument(CLI::App& command, std::string& table) {
  return AddFileArgument(command, "TABLE", table, "Table file (\"-\": standard input)");
}

bool OpenTableFor(TTableSession& session, const std::string& name, TCommandContext& context) {
  const std::string shown = DisplayName(name, false);
  try {
    // No further than the longest table: a device that never ends is no table either.
    const std::string bytes =
        name == kStdio ? ReadTableStream(context.in, shown) : ReadTableFileBytes(name);
    session.OpenTable(bytes);
  } catch (const TableError& e) {
    // Adds the shown file name to the table fault; the other exceptions below are reported with
    // the text they carry.
    context.Fail(e.InFile(shown).what());
    return false;
  } catch (const Exception& e) {
    context.Fail(e.what());
    return false;
  }
  return true;
}

void FailInTable(const Exception& fault, const std::string& name, TCommandContext& context) {
  context.Fail(fault.InFile(DisplayName(name, false)).what());
}

CLI::Option* AddOutputOption(CLI::App& command, std::string& output, const std::string& help,
                             const std::string& names) {
  return command.add_option(names, output, help)->check(FileNameValidator());
}

std::optional<std::string> OutputName(const std::string& given, const std::string& input,
                                      TWrittenFile kind, const TOutputWords& words,
                                      TCommandContext& context) {
  // A name given with -o wins before the input is looked at, so input from "-" or a pipe is fine
  // once the output is named.
  if (!given.empty()) return given;
  const std::string remedy = ": name " + words.what + " with -o";
  if (input == kStdio) {
    context.UsageError(words.input + " comes from standard input" + remedy);
    return std::nullopt;
  }
  if (IsPipeOrDevice(input)) {
    context.UsageError(words.input + " " + input + " is a pipe or a device, not a file" + remedy);
    return std::nullopt;
  }
  return DefaultFileName(input, kind);
}

bool KeepsInputs(const std::string& output, std::initializer_list<std::string> inputs,
                 const TOutputWords& words, TCommandContext& context, bool defaulted,
                 const std::string& option) {
  // An empty output is an option that was not given, as dump passes its survivors name without
  // testing it first.
  if (output.empty()) return true;
  for (const std::string& input : inputs) {
    if (input.empty() || !WouldReplace(output, input)) continue;
    context.Fail(output + ": " + words.what + " would replace " + words.source + "; " +
                 (defaulted ? "name it with -o" : "give " + option + " another file name"));
    return false;
  }
  return true;
}

bool PrepareOutput(const std::string& output, std::optional<TPendingFile>& pending,
                   TCommandContext& context) {
  // `pending` stays empty here; SaveOutput tests for "-" itself before it looks at `pending`.
  if (output == kStdio) return true;
  try {
    // If the constructor throws, the optional holds nothing and the fault becomes status 1.
    pending.emplace(output);
  } catch (const Exception& e) {
    context.Fail(e.what());
    return false;
  }
  return true;
}

}  // namespace ept
