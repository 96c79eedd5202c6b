#include <filesystem>
#include <memory>

#include "cli/cli_io.h"
#include "cli/commands.h"
#include "cli/list_or_table.h"
#include "io/file_io.h"
#include "model/default_name.h"
#include "model/exception.h"
#include "model/number_format.h"
#include "table/symbol_file.h"

namespace ept {

namespace {

struct TSymbolsOptions {
  std::string input;
  std::string output;
  TListOptions list;
};

void RunSymbols(const TSymbolsOptions& options, TCommandContext& context) {
  if (options.input == kStdio && options.output.empty()) {
    return context.UsageError("the input comes from standard input: name the symbol file with -o");
  }
  if (options.output.empty() && IsPipeOrDevice(options.input)) {
    return context.UsageError("the input " + options.input +
                              " is a pipe or a device, not a file: name the symbol file with -o");
  }
  const std::string output = options.output.empty()
                                 ? DefaultFileName(options.input, TWrittenFile::kSymbols)
                                 : options.output;
  for (const std::string& input : {options.input, options.list.prefer}) {
    if (input.empty() || !WouldReplace(output, input)) continue;
    return context.Fail(output + ": the symbol file would replace its own input; " +
                        (options.output.empty() ? "name it with -o" : "give -o another file name"));
  }
  // A symbol file that cannot be written is refused before any work is done or reported; an
  // input that is not there is the fault to name first.
  if (output != kStdio &&
      (options.input == kStdio || IdentifyFile(options.input).kind != TFileKind::kNone)) {
    try {
      CheckFileWritable(output);
    } catch (const Exception& e) {
      return context.Fail(e.what());
    }
  }
  std::map<std::pair<std::string, std::int32_t>, int> fileLines;
  const std::optional<TEntryTable> table =
      ReadListOrTable(options.input, options.list, context, &fileLines);
  if (!table) return;
  TSymbolFile file;
  try {
    file = WriteSymbolFile(SymbolsOfTable(*table));
  } catch (const Exception& e) {
    return context.Fail(DisplayName(options.input, false) + ": " + e.what());
  }
  for (const TSymbolFault& fault : file.leftOut) {
    // A list names the line of the entry; a table has none.
    const auto line = fileLines.find({fault.symbol.name, fault.symbol.value});
    context.err << "eptable: warning: " << DisplayName(options.input, false)
                << (line == fileLines.end() ? "" : ":" + std::to_string(line->second)) << ": "
                << (fault.symbol.name.empty() ? "the entry" : QuotedText(fault.symbol.name))
                << " at " << FormatHex5(fault.symbol.value) << ": " << fault.reason
                << "; symbol left out\n";
  }
  // A symbol file on standard output, by any of its names, leaves the report to standard error.
  const bool fileOnStandardOutput = GoesToStandardOutput(output);
  context.SaveOutput(output, file.bytes, fileOnStandardOutput, "the symbol file " + output,
                     CountText(file.symbols, "symbol", "symbols") + " at " +
                         CountText(file.addresses, "address", "addresses") + " written to " +
                         DisplayName(output, true) + " (" +
                         CountText(static_cast<std::int64_t>(file.bytes.size()), "byte", "bytes") +
                         ")\n");
}

}  // namespace

void AddSymbolsCommand(CLI::App& app, TCommandContext& context) {
  auto options = std::make_shared<TSymbolsOptions>();
  CLI::App* symbols = app.add_subcommand(
      "symbols",
      "Write a debugger symbol file (a Saturn3 object of resolved symbols) of a list or a "
      "table: every name, by address; where names share an address, the one the table keeps "
      "(the one getnam gives) last, which the debugger shows");
  symbols
      ->add_option("INPUT", options->input,
                   "Entry point list or table file (\"-\": standard input)")
      ->required()
      ->check(FileNameValidator());
  symbols
      ->add_option("-o,--output", options->output,
                   "Symbol file to write (default: INPUT with the extension \"o\"; \"-\": "
                   "standard output; required when INPUT is \"-\", a pipe or a device); checked "
                   "before the work")
      ->check(FileNameValidator());
  AddListOptions(*symbols, options->list);
  symbols->callback([options, &context] { RunSymbols(*options, context); });
}

}  // namespace ept
