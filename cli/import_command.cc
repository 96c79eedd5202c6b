#include <memory>
#include <optional>

#include "cli/cli_io.h"
#include "cli/command_files.h"
#include "cli/commands.h"
#include "cli/list_or_table.h"
#include "io/file_io.h"
#include "model/exception.h"
#include "model/number_format.h"
#include "table/build.h"
#include "table/list_import.h"
#include "table/session.h"

namespace ept {

namespace {

struct TImportOptions {
  std::string file;
  std::string list = std::string(kStdio);
  std::string format;  // "", "sasm" or "tsv"
  bool keepPointers = false;
};

std::string FormatText(const TImportResult& result) {
  const std::string what = result.format == TImportFormat::kTsv ? "a tab-separated table (tsv)"
                           : result.format == TImportFormat::kSymbols
                               ? "a debugger symbol file (a Saturn3 object)"
                               : "an entry point list (sasm)";
  return what + (result.recognised ? ", recognised from its content" : ", as --format says");
}

// What import writes, as its messages call it.
const TOutputWords kListWords{"the list", "the file", "the file it is read from"};

void RunImport(const TImportOptions& options, TCommandContext& context) {
  const std::string fileName = DisplayName(options.file, false);
  if (!KeepsInputs(options.list, {options.file}, kListWords, context)) return;
  std::string bytes;
  try {
    // Its faults name the file; a symbol file is read whole, its NUL bytes ending no text.
    bytes = ReadListOrTableBytes(options.file, context.in);
  } catch (const Exception& e) {
    return context.Fail(e.what());
  }
  // A file that is no text of entries is named as every command names it; a text without an
  // entry line may still be a table of another form, which the import tells, and a list longer
  // than a table holds is written, with a warning that no build can make a table of it.
  TSession probe;
  if (const TOpenedFile& opened = probe.LoadList(bytes, fileName);
      opened.Refused() && opened.kind != TOpenedKind::kNoEntryLine &&
      opened.kind != TOpenedKind::kTooManyEntries) {
    return context.Fail(fileName + ": " + opened.text);
  }
  TImportResult result;
  try {
    const TImportFormat format = options.format == "tsv"    ? TImportFormat::kTsv
                                 : options.format == "sasm" ? TImportFormat::kSasm
                                                            : TImportFormat::kAuto;
    result = ImportEntryList(bytes, format, options.keepPointers);
  } catch (const Exception& e) {
    return context.Fail(fileName + ": " + e.what());
  }
  // A list that cannot be written is refused before the report says that it was.
  std::optional<TPendingFile> listFile;
  if (!PrepareOutput(options.list, listFile, context)) return;
  if (result.byteOrderMark) ReportByteOrderMark(fileName, context);
  if (options.keepPointers && result.format == TImportFormat::kSasm) {
    context.err << "eptable: warning: " << fileName
                << ": --keep-pointers applies to a tab-separated table or a symbol file only; an "
                   "entry point list keeps every value as it stands\n";
  }
  ReportImportNotes(result, fileName, context);
  if (result.entries == 0) {
    return context.Fail(fileName + ": read as " + FormatText(result) +
                        ", it gives no entry: nothing written");
  }
  if (const std::string over = TooManyEntriesText(result.entries); !over.empty()) {
    context.err << "eptable: warning: " << fileName << ": " << over
                << "; the list is written, but no build can make a table of it\n";
  }
  // The list on standard output, by any of its names, leaves the report to standard error.
  const bool listOnStandardOutput = GoesToStandardOutput(options.list);
  std::ostream& report = listOnStandardOutput ? context.err : context.out;
  report << fileName << ": read as " << FormatText(result) << "\n";
  std::string written = CountText(result.entries, "entry", "entries") + " written to " +
                        DisplayName(options.list, true);
  if (result.format != TImportFormat::kSasm) {
    written += ", " + CountText(result.pointersLeftOut, "pointer", "pointers") +
               " (values of 6 digits or more) left out";
    if (result.pointersLeftOut > 0) written += " (--keep-pointers keeps them)";
    if (options.keepPointers) {
      written += ", " + CountText(result.pointersKept, "pointer", "pointers") +
                 " kept: a build reads each as the 5-nibble address of its value";
    }
  }
  context.SaveOutput(options.list, result.list, listOnStandardOutput, "the list " + options.list,
                     written + "\n", listFile);
}

}  // namespace

void AddImportCommand(CLI::App& app, TCommandContext& context) {
  auto options = std::make_shared<TImportOptions>();
  CLI::App* import = app.add_subcommand(
      "import",
      "Write an entry point list from a tab-separated entry table or a debugger symbol file, or "
      "normalise a list, in the file's order");
  AddFileArgument(*import, "FILE", options->file,
                  "Tab-separated table (ADDR<TAB>NAME[<TAB>...]), debugger symbol file (a "
                  "Saturn3 object of resolved symbols, recognised by its content) or entry point "
                  "list (\"-\": standard input)");
  AddOutputOption(*import, options->list,
                  "List file to write, lines \"=NAME EQU #ADDR\" ending in CR LF (default and "
                  "\"-\": standard output); it may not be FILE itself");
  TakesOneOf(import->add_option(
                 "--format", options->format,
                 "sasm: \"=NAME EQU #ADDR\" lines, written with their notes left out and one "
                 "blank between words; tsv: ADDR<TAB>NAME lines, \"#\" lines skipped (default: "
                 "recognised from the content, and the command says which)"),
             {"sasm", "tsv"});
  import->add_flag(
      "--keep-pointers", options->keepPointers,
      "tsv and symbol files: keep, as written, the values of 6 digits or more (library or "
      "flash pointers, not ROM addresses), which are left out otherwise; a build reads each as "
      "the 5-nibble address of its value, with a warning");
  import->callback([options, &context] { RunImport(*options, context);
});
}  // namespace ept

}  // namespace ept
