#include "cli/list_or_table.h"

#include "cli/cli_io.h"
#include "cli/reported_lines.h"
#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/tentry.h"
#include "nibble/hpstream.h"
#include "table/crc_tables.h"
#include "table/session.h"
#include "table/table_session.h"

namespace ept {

std::vector<std::string> TListOptions::Given() const {
  std::vector<std::string> given;
  if (pickGiven) given.push_back("--pick");
  if (!prefer.empty()) given.push_back("--prefer");
  if (skipOutOfRange) given.push_back("--skip-out-of-range");
  if (skipPointers) given.push_back("--skip-pointers");
  return given;
}

void AddPickOption(CLI::App& command, TPick& pick, const std::string& help, bool* given) {
  TakesOneOf(command.add_option_function<std::string>(
                 "--pick",
                 [&pick, given](const std::string& word) {
                   pick = word == "last" ? TPick::kLast : TPick::kFirst;
                   if (given != nullptr) *given = true;
                 },
                 help),
             {"first", "last"});
}

void AddListOptions(CLI::App& command, TListOptions& options, bool choices) {
  command.add_flag("--skip-out-of-range", options.skipOutOfRange,
                   "A list: leave out, with a warning, the lines whose address does not fit in 5 "
                   "nibbles");
  command.add_flag("--skip-pointers", options.skipPointers,
                   std::string("A list: leave out, with a warning, ") + kSkipPointersLines);
  if (!choices) return;
  AddPickOption(command, options.pick,
                "A list: where names share an address, the name the address keeps, as build takes "
                "it: the first (the default) or the last in address-index order",
                &options.pickGiven);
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

void ReportByteOrderMark(const std::string& fileName, TCommandContext& context) {
  context.err << "eptable: warning: " << fileName << ": " << kByteOrderMarkNotice << "\n";
}

void ReportConversion(const TSession& session, const std::string& fileName,
                      TCommandContext& context) {
  if (session.ListByteOrderMark()) ReportByteOrderMark(fileName, context);
  const std::optional<TImportResult>& conversion = session.Conversion();
  if (!conversion) return;
  ReportImportNotes(*conversion, fileName, context);
  context.err << "eptable: " << fileName << ": " << ImportSummaryText(*conversion) << "\n";
}

void ReportPreferencesByteOrderMark(const TSession& session, const std::string& preferName,
                                    TCommandContext& context) {
  if (session.PreferencesByteOrderMark()) ReportByteOrderMark(preferName, context);
}

bool LeaveOutLines(TSession& session, bool skipPointers, bool skipOutOfRange,
                   const std::string& listName, TCommandContext& context) {
  const bool hadLines = session.KeptLineCount() > 0;
  for (const TReportedLine& fault : session.LeaveOutLines(skipPointers, skipOutOfRange)) {
    context.err << "eptable: warning: " << fault.Text() << "; line left out\n";
  }
  if (hadLines && session.KeptLineCount() == 0) {
    const std::string options = skipPointers && skipOutOfRange
                                    ? "--skip-pointers and --skip-out-of-range"
                                    : (skipPointers ? "--skip-pointers" : "--skip-out-of-range");
    context.Fail(listName + ": " + options +
                 " left out every entry line: there is no entry to put in a table");
    return false;
  }
  return true;
}

void ReportPointerWarning(const TSessionBuild& build, const std::string& listName,
                          TCommandContext& context) {
  if (build.pointerWarning.empty()) return;
  context.err << "eptable: warning: " << listName << ": " << build.pointerWarning
              << "; --skip-pointers leaves them out\n";
}

namespace {

// The table that the list `bytes` builds, as `eptable build` with the same options would save
// it, read back; nullopt after a fault reported through `context`.
std::optional<TEntryTable> TableOfList(
    std::string bytes, const std::string& fileName, const TListOptions& options,
    TCommandContext& context, std::map<std::pair<std::string, std::int32_t>, int>* fileLines) {
  TSession session;
  if (const TOpenedFile& opened = session.LoadList(std::move(bytes), fileName); opened.Refused()) {
    context.Fail(fileName + ": " + opened.text);
    return std::nullopt;
  }
  ReportConversion(session, fileName, context);
  session.SetRule({options.pick, false});
  const std::string preferName = DisplayName(options.prefer, false);
  try {
    if (!options.prefer.empty()) {
      session.SetPreferences(ReadInputBytes(options.prefer, context.in), preferName);
    }
  } catch (const Exception& e) {
    context.Fail(e.what());
    return std::nullopt;
  }
  ReportPreferencesByteOrderMark(session, preferName, context);
  if (!LeaveOutLines(session, options.skipPointers, options.skipOutOfRange, fileName, context)) {
    return std::nullopt;
  }
  TTableSession table;
  try {
    const TSessionBuild build = session.Build(kHP48Header);
    if (!build.ok()) {
      ReportBadLines(build.badLines, context);
      return std::nullopt;
    }
    ReportPointerWarning(build, fileName, context);
    table.OpenTable(build.tableFile);
    if (fileLines != nullptr) {
      // The build's entries, which the table holds, each with the index of its line among the
      // kept lines; where several give one entry, the first line, whose file line is the least.
      const std::vector<int>& lines = session.FileLines();
      const std::vector<int>& keptIndexes = session.KeptLineIndexes();
      const TCrcTables& entries = session.CrcTables();
      for (int k = 0; k < TCrcTables::kCount; ++k) {
        for (const Tentry* e : entries[k]) {
          const int line = lines[static_cast<size_t>(keptIndexes[static_cast<size_t>(e->lineNo)])];
          const auto [at, added] = fileLines->try_emplace({e->name.str(), e->adr}, line);
          if (!added && line < at->second) at->second = line;
        }
      }
    }
  } catch (const Exception& e) {
    context.Fail(fileName + ": " + e.what());
    return std::nullopt;
  }
  return table.Table();
}

}  // namespace

std::optional<TEntryTable> ReadListOrTable(
    const std::string& name, const TListOptions& options, TCommandContext& context,
    std::map<std::pair<std::string, std::int32_t>, int>* fileLines) {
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
  TTableSession table;
  try {
    table.OpenTable(bytes);
  } catch (const TableError& e) {
    // A file without a table's header is a list; any other broken rule is a broken table.
    if (e.rule() == TTableRule::kFileHeader) {
      return TableOfList(std::move(bytes), fileName, options, context, fileLines);
    }
    context.Fail(fileName + ": " + e.what());
    return std::nullopt;
  }
  if (const std::vector<std::string> given = options.Given(); !given.empty()) {
    context.err << "eptable: warning: " << fileName
                << " is a table: " << Alternatives(given, "", " and ")
                << (given.size() == 1 ? " applies" : " apply")
                << " to a list only, and the table is read as it stands\n";
  }
  return table.Table();
}

}  // namespace ept
