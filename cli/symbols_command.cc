#include <filesystem>
#include <memory>
#include <optional>

#include "cli/cli_io.h"
#include "cli/command_files.h"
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

// What symbols writes, as its messages call it.
const TOutputWords kSymbolWords{"the symbol file", "the input", "its own input"};

void RunSymbols(const TSymbolsOptions& options, TCommandContext& context) {
  const std::optional<std::string> named =
      OutputName(options.output, options.input, TWrittenFile::kSymbols, kSymbolWords, context);
  if (!named) return;
  const std::string& output = *named;
  if (!KeepsInputs(output, {options.input, options.list.prefer}, kSymbolWords, context,
                   options.output.empty())) {
    return;
  }
  // A symbol file that cannot be written is refused before any work is done or reported; an
  // input that is not there is the fault to name first.
  std::optional<TPendingFile> symbolFile;
  if ((options.input == kStdio || IdentifyFile(options.input).kind != TFileKind::kNone) &&
      !PrepareOutput(output, symbolFile, context)) {
    return;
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
                         ")\n",
                     symbolFile);
}

}  // namespace

void AddSymbolsCommand(CLI::App& app, TCommandContext& context) {
  auto options = std::make_shared<TSymbolsOptions>();
  CLI::App* symbols = app.add_subcommand(
      "symbols",
      "Write a debugger symbol file (a Saturn3 object of resolved symbols) of a list or a "
      "table: every name, by address; where names share an address, the one the table keeps "
      "(the one getnam gives) last, which the debugger shows");
  AddFileArgument(*symbols, "INPUT", options->input,
                  "Entry point list or table file (\"-\": standard input)");
  AddOutputOption(*symbols, options->output,
                  "Symbol file to write (default: INPUT with the extension \"o\"; \"-\": "
                  "standard output; required when INPUT is \"-\", a pipe or a device); checked "
                  "before the work");
  AddListOptions(*symbols, options->list);
  symbols->callback([options, &context] { RunSymbols(*options, context); });
}

}  // namespace ept
