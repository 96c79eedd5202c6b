#include "cli/eptable.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/commands.h"

namespace ept {

namespace {

using TAddCommand = void (*)(CLI::App&, TCommandContext&);

// The commands, in the order --help lists them.
constexpr TAddCommand kCommands[] = {
    AddBuildCommand,  AddCheckCommand, AddDumpCommand,  AddGetnamCommand,
    AddGetadrCommand, AddNamesCommand, AddStatsCommand,
};

}  // namespace

int RunEptable(int argc, const char* const* argv, std::istream& in, std::ostream& out,
               std::ostream& err) {
  TCommandContext context{in, out, err};
  CLI::App app(
      "HP 48 entry point tables: build them from entry point lists, check them, read them back "
      "and look names and addresses up in them.",
      "eptable");
  app.set_version_flag("--version", "eptable " EPT_VERSION);
  app.require_subcommand(1);
  for (const TAddCommand add : kCommands) add(app, context);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e, out, err);
    return code == 0 ? 0 : 2;
  }
  return context.status;
}

int RunEptable(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  return RunEptable(argc, argv, std::cin, out, err);
}

}  // namespace ept
