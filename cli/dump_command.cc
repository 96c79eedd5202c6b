#include <memory>
#include <optional>
#include <utility>

#include "cli/cli_io.h"
#include "cli/commands.h"
#include "io/file_io.h"
#include "model/entry_list_text.h"
#include "model/exception.h"
#include "table/session.h"

namespace ept {

namespace {

struct TDumpOptions {
  std::string table;
  std::string list = std::string(kStdio);
  std::string survivors;
};

// Why the outputs cannot be written as asked, or "" when they can.
std::string OutputConflict(const TDumpOptions& options) {
  const std::pair<const std::string&, const char*> outputs[] = {{options.list, "-o"},
                                                                {options.survivors, "--survivors"}};
  for (const auto& [output, option] : outputs) {
    if (!output.empty() && WouldReplace(output, options.table)) {
      return output + ": the list would replace the table it is read from; give " + option +
             " another file name";
    }
  }
  if (!options.survivors.empty() && SameOutput(options.list, options.survivors)) {
    return DisplayName(options.survivors, true) +
           ": the list and the survivors would go to the same file; give --survivors another "
           "file name";
  }
  return "";
}

void RunDump(const TDumpOptions& options, TCommandContext& context) {
  if (options.list == kStdio && options.survivors == kStdio) {
    return context.UsageError("the list and the survivors cannot both go to standard output");
  }
  if (const std::string conflict = OutputConflict(options); !conflict.empty()) {
    return context.Fail(conflict);
  }
  std::string list;
  std::string survivors;
  try {
    TSession session;
    OpenTableFile(session, options.table, context.in);
    try {
      TTableDump dump = session.Dump();
      list = std::move(dump.list);
      survivors = std::move(dump.survivors);
    } catch (const Exception& e) {
      throw e.InFile(DisplayName(options.table, false));
    }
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
  dump->add_option("TABLE", options->table, "Table file (\"-\": standard input)")
      ->required()
      ->check(FileNameValidator());
  dump->add_option("-o,--output", options->list,
                   "List file to write, lines \"=NAME EQU #ADDR\" ending in CR LF (default and "
                   "\"-\": standard output); it may not be the table itself")
      ->check(FileNameValidator());
  dump->add_option(
          "--survivors", options->survivors,
          "Also write the list line of the name that each address keeps, in address order, "
          "for build --prefer; neither file changes unless both can be written")
      ->check(FileNameValidator());
  dump->callback([options, &context] { RunDump(*options, context); });
}

}  // namespace ept
