#include <memory>

#include "cli/cli_io.h"
#include "cli/command_files.h"
#include "cli/commands.h"
#include "cli/list_or_table.h"
#include "table/entry_diff.h"

namespace ept {

namespace {

// As diff(1) has it: 0 the same, 1 different, 2 trouble.
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

struct TDiffOptions {
  std::string a;
  std::string b;
  std::string format = "text";
  TListOptions list;
};

void RunDiff(const TDiffOptions& options, TCommandContext& context) {
  if (options.a == kStdio && options.b == kStdio) {
    return context.UsageError("A and B cannot both come from standard input");
  }
  const std::optional<TEntryTable> a = ReadListOrTable(options.a, options.list, context);
  const std::optional<TEntryTable> b =
      a ? ReadListOrTable(options.b, options.list, context) : std::nullopt;
  if (!a || !b) {
    context.status = kTrouble;
    return;
  }
  const TEntryDiff diff = DiffTables(*a, *b);
  context.out << (options.format == "tsv" ? DiffTsv(diff) : DiffText(diff));
  if (!context.CheckOutput()) {
    context.status = kTrouble;
    return;
  }
  if (!diff.empty()) context.status = kDifferent;
}

}  // namespace

void AddDiffCommand(CLI::App& app, TCommandContext& context) {
  auto options = std::make_shared<TDiffOptions>();
  CLI::App* diff = app.add_subcommand(
      "diff",
      "What B adds to A (+ NAME ADDR), removes (- NAME ADDR) and moves (> NAME FROM TO), by "
      "name, then the counts; exit status 0 the same, 1 different, 2 trouble");
  for (const auto& [name, file] : {std::pair{"A", &options->a}, std::pair{"B", &options->b}}) {
    AddFileArgument(*diff, name, *file, "Entry point list or table file (\"-\": standard input)");
  }
  TakesOneOf(diff->add_option("--format", options->format,
                              "text (the default): fields separated by one blank; tsv: by tabs, "
                              "the counts on a last line that begins with \"#\""),
             {"text", "tsv"});
  AddListOptions(*diff, options->list, false);
  diff->callback([options, &context] { RunDiff(*options, context); });
}

}  // namespace ept
