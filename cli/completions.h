#pragma once

// The shell completions of eptable, made from its command table (DefineCommands), so that they
// complete every command and option that --help lists and cannot drift apart from it.

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace ept {

/// An option as a shell completes it: its spellings ("-o", "--output"), its help, and what its
/// value is: nothing (a flag), one of `choices`, or a file name.
struct TCompletedOption {
  std::vector<std::string> names;
  std::string help;
  bool takesValue = false;
  std::vector<std::string> choices;
};

/// A command: its name, its help and its options; its arguments are completed as file names.
struct TCompletedCommand {
  std::string name;
  std::string help;
  std::vector<TCompletedOption> options;
};

/// The commands of `app` (eptable's options first, as the command ""), read off CLI11's table.
std::vector<TCompletedCommand> CompletedCommands(const CLI::App& app);

/// The completion script of `shell` ("bash", "zsh", "fish" or "powershell") for `commands`;
/// an empty string for any other shell.
std::string CompletionScript(std::string_view shell,
                             const std::vector<TCompletedCommand>& commands);

}  // namespace ept
