// ept_completions SHELL: writes eptable's completion script for bash, zsh, fish or powershell
// on standard output. The build runs it; it is not installed.

#include <iostream>
#include <sstream>

#include "cli/commands.h"
#include "cli/completions.h"

int main(int argc, char** argv) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  ept::TCommandContext context{in, out, err};
  CLI::App app("", "eptable");
  ept::DefineCommands(app, context);
  const std::string script =
      argc == 2 ? ept::CompletionScript(argv[1], ept::CompletedCommands(app)) : "";
  if (script.empty()) {
    std::cerr << "usage: ept_completions bash|zsh|fish|powershell\n";
    return 2;
  }
  std::cout << script;
  return std::cout.flush() ? 0 : 1;
}
