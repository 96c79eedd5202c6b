#include <memory>

#include "cli/cli_io.h"
#include "cli/commands.h"
#include "model/entry_list_text.h"
#include "model/exception.h"
#include "table/table_export.h"

namespace ept {

namespace {

struct TDumpOptions {
  std::string table;
  std::string list = std::string(kStdio);
  std::string survivors;
};

void RunDump(const TDumpOptions& options, TCommandContext& context) {
  if (options.list == kStdio && options.survivors == kStdio) {
    return context.Fail("the list and the survivors cannot both go to standard output");
  }
  std::string list;
  std::string survivors;
  try {
    const TEntryTable table = ReadTableFile(options.table, context.in);
    try {
      list = EntryListOfTable(table);
      survivors = SurvivorList(table);
    } catch (const Exception& e) {
      throw Exception(DisplayName(options.table, false) + ": " + e.what());
    }
    // Both files are complete in memory before either is written.
    WriteOutputBytes(options.list, list, context.out);
    if (!options.survivors.empty()) WriteOutputBytes(options.survivors, survivors, context.out);
  } catch (const Exception& e) {
    context.Fail(e.what());
  }
}

}  // namespace

void AddDumpCommand(CLI::App& app, TCommandContext& context) {
  auto options = std::make_shared<TDumpOptions>();
  CLI::App* dump = app.add_subcommand(
      "dump", "Write a table back as an entry point list, one line per record in name order");
  dump->add_option("TABLE", options->table, "Table file (\"-\": standard input)")->required();
  dump->add_option("-o,--output", options->list,
                   "List file to write, lines \"=NAME EQU #ADDR\" ending in CR LF (default and "
                   "\"-\": standard output)");
  dump->add_option(
      "--survivors", options->survivors,
      "Also write the list line of the name that each address keeps, in address order, "
      "for build --prefer");
  dump->callback([options, &context] { RunDump(*options, context); });
}

}  // namespace ept
