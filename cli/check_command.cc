#include <memory>

#include "cli/cli_io.h"
#include "cli/commands.h"
#include "model/exception.h"

namespace ept {

namespace {

void RunCheck(const std::string& name, TCommandContext& context) {
  try {
    const TEntryTable table = ReadTableFile(name, context.in);
    context.out << DisplayName(name, false) << ": " << SoundTableText(table) << '\n';
  } catch (const Exception& e) {
    context.Fail(e.what());
  }
}

}  // namespace

void AddCheckCommand(CLI::App& app, TCommandContext& context) {
  auto table = std::make_shared<std::string>();
  CLI::App* check = app.add_subcommand(
      "check", "Check every rule of a table's layout; name the first one broken");
  check->add_option("TABLE", *table, "Table file (\"-\": standard input)")
      ->required()
      ->check(FileNameValidator());
  check->callback([table, &context] { RunCheck(*table, context); });
}

}  // namespace ept
