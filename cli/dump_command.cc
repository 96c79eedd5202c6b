#include <memory>
#include <optional>
#include <utility>

#include "cli/cli_io.h"
#include "cli/command_files.h"
#include "cli/commands.h"
#include "io/file_io.h"
#include "model/entry_list_text.h"
#include "model/exception.h"
#include "table/table_session.h"

namespace ept {

namespace {

struct TDumpOptions {
  std::string table;
  std::string list = std::string(kStdio);
  std::string survivors;
};

// What dump writes, as its messages call it.
const TOutputWords kListWords{"the list", "the table", "the table it is read from"};

// Whether the outputs can be written as asked: neither replaces the table, and the two go to
// two files. Reports the fault (status 1) when not.
bool OutputsApart(const TDumpOptions& options, TCommandContext& context) {
  if (!KeepsInputs(options.list, {options.table}, kListWords, context) ||
      !KeepsInputs(options.survivors, {options.table}, kListWords, context, false, "--survivors")) {
    return false;
  }
  if (!options.survivors.empty() && SameOutput(options.list, options.survivors)) {
    context.Fail(DisplayName(options.survivors, true) +
                 ": the list and the survivors would go to the same file; give --survivors "
                 "another file name");
    return false;
  }
  return true;
}

void RunDump(const TDumpOptions& options, TCommandContext& context) {
  if (options.list == kStdio && options.survivors == kStdio) {
    return context.UsageError("the list and the survivors cannot both go to standard output");
  }
  if (!OutputsApart(options, context)) return;
  TTableSession session;
  if (!OpenTableFor(session, options.table, context)) return;
  std::string list;
  std::string survivors;
  try {
    TTableDump dump = session.Dump();
    list = std::move(dump.list);
    survivors = std::move(dump.survivors);
  } catch (const Exception& e) {
    return FailInTable(e, options.table, context);
  }
  try {
    // Neither file changes before both are stored and standard output took its part.
    std::optional<TPendingFile> listFile;
    std::optional<TPendingFile> survivorsFile;
    if (options.list != kStdio) listFile.emplace(options.list, list);
    if (!options.survivors.empty() && options.survivors != kStdio) {
      survivorsFile.emplace(options.survivors, survivors);
    }
    if (options.list == kStdio) WriteOutputBytes(options.list, list, context.out);
    if (options.survivors == kStdio) WriteOutputBytes(options.survivors, survivors, context.out);
    if (!context.CheckOutput()) return;
    CommitAll({listFile ? &*listFile : nullptr, survivorsFile ? &*survivorsFile : nullptr});
  } catch (const Exception& e) {
    context.Fail(e.what());
  }
}

}  // namespace

void AddDumpCommand(CLI::App& app, TCommandContext& context) {
  auto options = std::make_shared<TDumpOptions>();
  CLI::App* dump = app.add_subcommand(
      "dump", "Write a table back as an entry point list, one line per record in name order");
  AddTableArgument(*dump, options->table);
  AddOutputOption(*dump, options->list,
                  "List file to write, lines \"=NAME EQU #ADDR\" ending in CR LF (default and "
                  "\"-\": standard output); it may not be the table itself");
  AddOutputOption(*dump, options->survivors,
                  "Also write the list line of the name that each address keeps, in address "
                  "order, for build --prefer; neither file changes unless both can be written",
                  "--survivors");
  dump->callback([options, &context] { RunDump(*options, context); });
}

}  // namespace ept
