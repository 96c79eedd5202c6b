#include "cli/eptable.h"

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/standard_output.h"

namespace ept {

namespace {

using TAddCommand = void (*)(CLI::App&, TCommandContext&);

// The commands, in the order --help lists them.
constexpr TAddCommand kCommands[] = {
    AddBuildCommand,  AddCheckCommand, AddDumpCommand,  AddGetnamCommand,
    AddGetadrCommand, AddNamesCommand, AddStatsCommand,
};

constexpr char kDashFooter[] =
    "A name that begins with \"-\" (other than \"-\" itself) goes after \"--\":\n"
    "  eptable getadr t.hp -- -ROLL";

}  // namespace

bool TCommandContext::CheckOutput() {
  if (outputFailed) return false;
  const std::string fault = StandardOutputFault(out);
  if (fault.empty()) return true;
  outputFailed = true;
  Fail(fault);
  return false;
}

const CLI::Validator& FileNameValidator() {
  static const CLI::Validator validator(
      [](const std::string& name) {
        return name.empty() ? std::string(
                                  "an empty name names no file: give a file name, or "
                                  "\"-\" for standard input or output")
                            : std::string();
      },
      "");
  return validator;
}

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
  // Without "--", a name that begins with "-" would be read as an option.
  for (CLI::App* command : app.get_subcommands({})) command->footer(kDashFooter);
  app.footer(kDashFooter);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here too, and their text must reach standard output as well.
    const int code = app.exit(e, out, err);
    if (!context.CheckOutput()) return 1;
    return code == 0 ? 0 : 2;
  }
  context.CheckOutput();
  return context.status;
}

}  // namespace ept
