#include "cli/list_or_table.h"

#include "cli/bad_lines.h"
#include "cli/cli_io.h"
#include "model/exception.h"
#include "nibble/hpstream.h"
#include "table/session.h"

namespace ept {

void AddListOptions(CLI::App& command, TListOptions& options, bool choices) {
  command.add_flag("--skip-out-of-range", options.skipOutOfRange,
                   "A list: leave out, with a warning, the lines whose address does not fit in 5 "
                   "nibbles");
  if (!choices) return;
  const std::vector<std::string> picks{"first", "last"};
  command
      .add_option_function<std::string>(
          "--pick",
          [&options](const std::string& pick) {
            options.pick = pick == "last" ? TPick::kLast : TPick::kFirst;
          },
          "A list: where names share an address, the name the address keeps, as build takes "
          "it: the first (the default) or the last in address-index order")
      ->check(WordChoice(picks))
      ->type_name(WordsTypeName(picks));
  command
      .add_option("--prefer", options.prefer,
                  "A list: file of names to keep where names share an address, as build takes it")
      ->check(FileNameValidator());
}

void ReportImportNotes(const TImportResult& result, const std::string& fileName,
                       TCommandContext& context) {
  for (const TImportNote& note : result.notes) {
    context.err << "eptable: warning: " << fileName << ":" << note.fileLine << ": " << note.reason
                << (note.leftOut ? "; line left out" : "") << "\n";
  }
}

void ReportConversion(const TSession& session, const std::string& fileName,
                      TCommandContext& context) {
  const std::optional<TImportResult>& conversion = session.Conversion();
  if (!conversion) return;
  ReportImportNotes(*conversion, fileName, context);
  context.err << "eptable: " << fileName << ": " << ImportSummaryText(*conversion) << "\n";
}

namespace {

// The table that the list `bytes` builds, as `eptable build` with the same options would save
// it, read back; nullopt after a fault reported through `context`.
std::optional<TEntryTable> TableOfList(TSession& session, std::string bytes,
                                       const std::string& fileName, const TListOptions& options,
                                       TCommandContext& context) {
  if (const TOpenedFile& opened = session.LoadList(std::move(bytes), fileName); opened.Refused()) {
    context.Fail(fileName + ": " + opened.text);
    return std::nullopt;
  }
  ReportConversion(session, fileName, context);
  session.SetRule({options.pick, false});
  try {
    if (!options.prefer.empty()) {
      session.SetPreferences(ReadInputBytes(options.prefer, context.in),
                             DisplayName(options.prefer, false));
    }
  } catch (const Exception& e) {
    context.Fail(e.what());
    return std::nullopt;
  }
  if (options.skipOutOfRange) {
    const bool hadLines = session.KeptLineCount() > 0;
    for (const TListFault& fault : session.LeaveOutOutOfRange()) {
      context.err << "eptable: warning: " << fault.Text() << "; line left out\n";
    }
    if (hadLines && session.KeptLineCount() == 0) {
      context.Fail(fileName +
                   ": --skip-out-of-range left out every entry line: there is no entry to put in "
                   "a table");
      return std::nullopt;
    }
  }
  try {
    const TSessionBuild build = session.Build(kHP48Header);
    if (!build.ok()) {
      ReportBadLines(build.badLines, context);
      return std::nullopt;
    }
    session.OpenTable(build.tableFile);
  } catch (const Exception& e) {
    context.Fail(fileName + ": " + e.what());
    return std::nullopt;
  }
  return session.Table();
}

}  // namespace

std::optional<TEntryTable> ReadListOrTable(const std::string& name, const TListOptions& options,
                                           TCommandContext& context) {
  const std::string fileName = DisplayName(name, false);
  if (name == kStdio && options.prefer == kStdio) {
    context.UsageError("the input and the --prefer names cannot both come from standard input");
    return std::nullopt;
  }
  std::string bytes;
  try {
    bytes = ReadListOrTableBytes(name, context.in);
  } catch (const Exception& e) {
    context.Fail(e.what());
    return std::nullopt;
  }
  TSession session;
  try {
    session.OpenTable(bytes);
  } catch (const TableError& e) {
    // A file without a table's header is a list; any other broken rule is a broken table.
    if (e.rule() == TTableRule::kFileHeader) {
      return TableOfList(session, std::move(bytes), fileName, options, context);
    }
    context.Fail(fileName + ": " + e.what());
    return std::nullopt;
  }
  if (!options.prefer.empty() || options.skipOutOfRange) {
    context.err << "eptable: warning: " << fileName
                << " is a table: --prefer and --skip-out-of-range apply to a list only\n";
  }
  return session.Table();
}

}  // namespace ept
