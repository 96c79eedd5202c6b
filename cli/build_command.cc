#include <filesystem>
#include <map>
#include <memory>

#include "cli/cli_build_host.h"
#include "cli/cli_io.h"
#include "cli/commands.h"
#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/tentry.h"
#include "table/build.h"

namespace ept {

namespace {

struct TBuildOptions {
  std::string list;
  std::string table;
  TPick pick = TPick::kFirst;
  std::string prefer;
  bool skipOutOfRange = false;
  int header = 48;
  bool quiet = false;
};

// LIST with its extension replaced by "hp".
std::string DefaultTableName(const std::string& list) {
  return std::filesystem::path(list).replace_extension("hp").string();
}

// Leaves out the lines whose address does not fit in 5 nibbles, each with a warning. A line
// whose address is not hexadecimal stays, for the build to refuse.
void SkipOutOfRange(EntryLineViews& list, const std::string& listName, TCommandContext& context) {
  EntryLineViews kept;
  for (size_t i = 0; i < list.lines.size(); ++i) {
    bool fits = true;
    try {
      const Tentry entry(list.lines[i], static_cast<int>(i));
      if (!AddressFits(entry, list.lines[i])) {
        fits = false;
        context.err << "eptable: warning: " << listName << ":" << list.fileLineNumbers[i] << ": "
                    << AddressRangeFault(entry, list.lines[i]) << "; line left out\n";
      }
    } catch (const Exception&) {
    }
    if (!fits) continue;
    kept.lines.push_back(list.lines[i]);
    kept.fileLineNumbers.push_back(list.fileLineNumbers[i]);
  }
  list = std::move(kept);
}

void RunBuild(const TBuildOptions& options, TCommandContext& context) {
  if (options.list == kStdio && options.table.empty()) {
    return context.Fail("the list comes from standard input: name the table with -o");
  }
  if (options.list == kStdio && options.prefer == kStdio) {
    return context.Fail("the list and the --prefer names cannot both come from standard input");
  }
  const std::string table = options.table.empty() ? DefaultTableName(options.list) : options.table;
  const std::string listName = DisplayName(options.list, false);
  // A list named *.hp would be its own default table: saving would destroy the list.
  std::error_code unused;
  for (const std::string& input : {options.list, options.prefer}) {
    if (input.empty() || input == kStdio || table == kStdio) continue;
    if (std::filesystem::equivalent(input, table, unused)) {
      return context.Fail(table + ": the table would replace its own input; name it with -o");
    }
  }
  // The lines are views of the list's bytes.
  std::string listBytes;
  EntryLineViews list;
  TPreferredNames prefer;
  try {
    listBytes = ReadInputBytes(options.list, context.in);
    list = ScanEntryLines(listBytes);
    if (!options.prefer.empty()) {
      prefer = ReadPreferredNames(ReadInputBytes(options.prefer, context.in));
    }
  } catch (const Exception& e) {
    return context.Fail(e.what());
  }
  if (options.skipOutOfRange) SkipOutOfRange(list, listName, context);

  // A table on standard output leaves the reports to standard error.
  std::ostream& reports = table == kStdio ? context.err : context.out;
  TCliBuildHost host(options.pick, reports, std::move(prefer), options.quiet);
  TCrcTables crcTables;
  std::string image;
  try {
    image = BuildTableImage(list.lines, host, crcTables,
                            options.header == 49 ? kHP49Header : kHP48Header);
  } catch (const Exception& e) {
    if (e.lineNo() < 0) return context.Fail(listName + ": " + e.what());
    const int fileLine = list.fileLineNumbers[static_cast<size_t>(e.lineNo())];
    return context.Fail(listName + ":" + std::to_string(fileLine) + ": " + e.reason());
  }
  try {
    WriteOutputBytes(table, image, context.out);
  } catch (const Exception& e) {
    return context.Fail(e.what());
  }
}

}  // namespace

void AddBuildCommand(CLI::App& app, TCommandContext& context) {
  auto options = std::make_shared<TBuildOptions>();
  CLI::App* build = app.add_subcommand("build", "Build an entry point table from a list");
  build
      ->add_option("LIST", options->list,
                   "Entry point list: its lines that begin with \"=\" (\"-\": standard input)")
      ->required();
  build->add_option("-o,--output", options->table,
                    "Table file to write (default: LIST with the extension \"hp\"; \"-\": "
                    "standard output)");
  const std::map<std::string, TPick> picks{{"first", TPick::kFirst}, {"last", TPick::kLast}};
  build
      ->add_option("--pick", options->pick,
                   "Where names share an address, the name the address keeps: the first or the "
                   "last in address-index order")
      ->transform(CLI::CheckedTransformer(picks, CLI::ignore_case))
      ->default_str("first");
  build->add_option("--prefer", options->prefer,
                    "File of names, one a line: where names share an address, the first one "
                    "offered that the file lists is kept; otherwise --pick decides");
  build->add_flag("--skip-out-of-range", options->skipOutOfRange,
                  "Leave out, with a warning, the lines whose address does not fit in 5 nibbles");
  build
      ->add_option("--header", options->header,
                   "File header: 48 for \"HPHP48-X\", 49 for \"HPHP49-X\"")
      ->check(CLI::IsMember({48, 49}))
      ->default_str("48");
  build->add_flag("-q,--quiet", options->quiet,
                  "Report nothing on standard output (warnings and errors still go to standard "
                  "error)");
  build->callback([options, &context] { RunBuild(*options, context); });
}

}  // namespace ept
