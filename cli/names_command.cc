#include <limits>
#include <memory>

#include "cli/cli_io.h"
#include "cli/command_files.h"
#include "cli/commands.h"
#include "io/file_io.h"
#include "table/table_session.h"

namespace ept {

namespace {

struct TNamesOptions {
  std::string table;
  std::string prefix;
};

void RunNames(const TNamesOptions& options, TCommandContext& context) {
  TTableSession session;
  if (!OpenTableFor(session, options.table, context)) return;
  const TNameListing listing =
      session.Names(EntryNameOfArgument(options.prefix), std::numeric_limits<int>::max());
  for (const std::string& name : listing.names) context.out << name << '\n';
  if (listing.count == 0) context.Fail(DisplayName(options.table, false) + ": " + listing.miss);
}

}  // namespace

void AddNamesCommand(CLI::App& app, TCommandContext& context) {
  auto options = std::make_shared<TNamesOptions>();
  CLI::App* names = app.add_subcommand(
      "names", "Every name that begins with PREFIX, in the table's (name) order, one a line");
  AddTableArgument(*names, options->table);
  names->add_option(
      "PREFIX", options->prefix,
      "The names' first bytes (default: every name; a prefix that begins with \"-\" goes after "
      "\"--\")");
  names->callback([options, &context] { RunNames(*options, context); });
}

}  // namespace ept
