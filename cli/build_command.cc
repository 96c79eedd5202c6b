#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "cli/cli_build_view.h"
#include "cli/cli_io.h"
#include "cli/command_files.h"
#include "cli/commands.h"
#include "cli/list_or_table.h"
#include "cli/reported_lines.h"
#include "io/file_io.h"
#include "model/default_name.h"
#include "model/exception.h"
#include "nibble/hpstream.h"
#include "table/preferred_names.h"
#include "table/session.h"

namespace ept {

namespace {

struct TBuildOptions {
  std::string list;
  std::string table;
  TPick pick = TPick::kFirst;
  std::string prefer;
  bool skipOutOfRange = false;
  bool skipPointers = false;
  int header = 48;
  bool quiet = false;
};

// What build writes, as its messages call it.
const TOutputWords kTableWords{"the table", "the list", "its own input"};

void RunBuild(const TBuildOptions& options, TCommandContext& context) {
  const std::optional<std::string> named =
      OutputName(options.table, options.list, TWrittenFile::kTable, kTableWords, context);
  if (!named) return;
  if (options.list == kStdio && options.prefer == kStdio) {
    return context.UsageError(
        "the list and the --prefer names cannot both come from standard input");
  }
  const std::string listName = DisplayName(options.list, false);
  const std::string& table = *named;
  // A list named *.hp would be its own default table: saving would destroy the list.
  if (!KeepsInputs(table, {options.list, options.prefer}, kTableWords, context,
                   options.table.empty())) {
    return;
  }
  // The list's entries and the built table, some MB in thousands of pieces, are left to the
  // process's end where it ends after the command.
  const auto held = std::make_shared<TSession>();
  context.KeepToExit(held);
  TSession& session = *held;
  std::string preferBytes;
  try {
    // Read whole where it is a symbol file, whose NUL bytes end no text.
    if (const TOpenedFile& opened =
            session.LoadList(ReadListOrTableBytes(options.list, context.in), listName);
        opened.Refused()) {
      return context.Fail(listName + ": " + opened.text);
    }
    ReportConversion(session, listName, context);
    if (!options.prefer.empty()) preferBytes = ReadInputBytes(options.prefer, context.in);
  } catch (const Exception& e) {
    return context.Fail(e.what());
  }
  // A target that cannot be written is refused before any work is done or reported; the table
  // goes into the temporary file made for it here.
  std::optional<TPendingFile> tableFile;
  if (!PrepareOutput(table, tableFile, context)) return;
  if (!options.prefer.empty()) {
    try {
      session.SetPreferences(std::move(preferBytes), DisplayName(options.prefer, false));
    } catch (const Exception& e) {
      return context.Fail(e.what());
    }
  }
  ReportPreferencesByteOrderMark(session, DisplayName(options.prefer, false), context);
  if (!LeaveOutLines(session, options.skipPointers, options.skipOutOfRange, listName, context)) {
    return;
  }
  session.SetRule({options.pick});

  // A table on standard output, by any of its names, leaves the reports to standard error.
  const bool tableOnStandardOutput = GoesToStandardOutput(table);
  TCliBuildView view(tableOnStandardOutput ? context.err : context.out, options.quiet);
  const auto heldBuild = std::make_shared<TSessionBuild>();
  context.KeepToExit(heldBuild);
  TSessionBuild& built = *heldBuild;
  try {
    built = session.Build(options.header == 49 ? kHP49Header : kHP48Header, &view);
  } catch (const Exception& e) {
    return context.Fail(listName + ": " + e.what());
  }
  if (!built.ok()) return ReportBadLines(built.badLines, context);
  ReportPointerWarning(built, listName, context);
  for (const TPreferenceFault& fault : session.UnmatchedPreferences()) {
    context.err << "eptable: warning: " << DisplayName(options.prefer, false) << ":"
                << fault.fileLine << ": " << fault.reason << "\n";
  }
  context.SaveOutput(table, built.tableFile, tableOnStandardOutput, "the table " + table, "",
                     tableFile);
}

}  // namespace

void AddBuildCommand(CLI::App& app, TCommandContext& context) {
  auto options = std::make_shared<TBuildOptions>();
  CLI::App* build = app.add_subcommand("build", "Build an entry point table from a list");
  AddFileArgument(*build, "LIST", options->list,
                  "Entry point list: its lines that begin with \"=\" (\"-\": standard input). "
                  "A tab-separated table or a debugger symbol file is converted first, as "
                  "import converts it. A list with lines that cannot be read builds no table: "
                  "the first 20 of them are named");
  AddOutputOption(*build, options->table,
                  "Table file to write (default: LIST with the extension \"hp\"; \"-\": "
                  "standard output; required when LIST is \"-\", a pipe or a device); checked "
                  "before the build; a device or a pipe is written into, a file replaced only "
                  "once the whole table is written");
  AddPickOption(*build, options->pick,
                "Where names share an address, the name the address keeps: the first (the "
                "default) or the last in address-index order");
  build
      ->add_option("--prefer", options->prefer,
                   "File of names, one a line: where names share an address, the first one "
                   "offered that the file lists is kept; otherwise --pick decides. A line that "
                   "matches no entry gets a warning")
      ->check(FileNameValidator());
  build->add_flag("--skip-out-of-range", options->skipOutOfRange,
                  "Leave out, with a warning, the lines whose address does not fit in 5 nibbles");
  build->add_flag("--skip-pointers", options->skipPointers,
                  std::string("Leave out, with a warning, ") + kSkipPointersLines);
  TakesOneOf(build->add_option("--header", options->header,
                               "File header: 48 (the default) for \"HPHP48-X\", 49 for "
                               "\"HPHP49-X\""),
             {"48", "49"});
  build->add_flag("-q,--quiet", options->quiet,
                  "Report nothing on standard output (warnings and errors still go to standard "
                  "error)");
  build->callback([options, &context] { RunBuild(*options, context); });
}

}  // namespace ept
