#include <memory>

#include "cli/cli_io.h"
#include "cli/commands.h"
#include "model/exception.h"

namespace ept {

namespace {

struct TNamesOptions {
  std::string table;
  std::string prefix;
};

void RunNames(const TNamesOptions& options, TCommandContext& context) {
  TEntryTable table;
  try {
    table = ReadTableFile(options.table, context.in);
  } catch (const Exception& e) {
    return context.Fail(e.what());
  }
  bool found = false;
  for (const TTableRecord& record : table.records) {
    if (record.name.compare(0, options.prefix.size(), options.prefix) != 0) continue;
    context.out << record.name << '\n';
    found = true;
  }
  if (!found) {
    context.Fail(DisplayName(options.table, false) + ": no name begins with \"" + options.prefix +
                 "\"");
  }
}

}  // namespace

void AddNamesCommand(CLI::App& app, TCommandContext& context) {
  auto options = std::make_shared<TNamesOptions>();
  CLI::App* names = app.add_subcommand(
      "names", "Every name that begins with PREFIX, in the table's (name) order, one a line");
  names->add_option("TABLE", options->table, "Table file (\"-\": standard input)")
      ->required()
      ->check(FileNameValidator());
  names->add_option(
      "PREFIX", options->prefix,
      "The names' first bytes (default: every name; a prefix that begins with \"-\" goes after "
      "\"--\")");
  names->callback([options, &context] { RunNames(*options, context); });
}

}  // namespace ept
