#include <filesystem>
#include <map>
#include <memory>

#include "cli/cli_build_host.h"
#include "cli/commands.h"
#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/file_io.h"
#include "table/build.h"

namespace ept {

namespace {

struct TBuildOptions {
  std::string list;
  std::string table;
  TPick pick = TPick::kFirst;
};

// LIST with its extension replaced by "hp".
std::string DefaultTableName(const std::string& list) {
  return std::filesystem::path(list).replace_extension("hp").string();
}

void RunBuild(const TBuildOptions& options, TCommandContext& context) {
  const std::string table = options.table.empty() ? DefaultTableName(options.list) : options.table;
  EntryLines list;
  try {
    list = ReadEntryLines(ReadFileBytes(options.list));
  } catch (const Exception& e) {
    return context.Fail(e.what());
  }

  TCliBuildHost host(options.pick, context.out);
  TCrcTables crcTables;
  THPStream stream;
  try {
    BuildTableObject(list.lines, host, crcTables, stream);
  } catch (const Exception& e) {
    if (e.lineNo() < 0) return context.Fail(options.list + ": " + e.what());
    const int fileLine = list.fileLineNumbers[static_cast<size_t>(e.lineNo())];
    return context.Fail(options.list + ":" + std::to_string(fileLine) + ": " + e.reason());
  }
  try {
    stream.SaveToHPFile(table);
  } catch (const Exception& e) {
    return context.Fail(e.what());
  }
}

}  // namespace

void AddBuildCommand(CLI::App& app, TCommandContext& context) {
  auto options = std::make_shared<TBuildOptions>();
  CLI::App* build = app.add_subcommand("build", "Build an entry point table from a list");
  build->add_option("LIST", options->list, "Entry point list: its lines that begin with \"=\"")
      ->required();
  build->add_option("-o,--output", options->table,
                    "Table file to write (default: LIST with the extension \"hp\")");
  const std::map<std::string, TPick> picks{{"first", TPick::kFirst}, {"last", TPick::kLast}};
  build
      ->add_option("--pick", options->pick,
                   "Where names share an address, the name the address keeps: the first or the "
                   "last in address-index order")
      ->transform(CLI::CheckedTransformer(picks, CLI::ignore_case))
      ->default_str("first");
  build->callback([options, &context] { RunBuild(*options, context); });
}

}  // namespace ept
