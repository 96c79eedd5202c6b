#include <memory>

#include "cli/cli_io.h"
#include "cli/commands.h"
#include "model/entry_list_text.h"
#include "model/exception.h"
#include "table/session.h"

namespace ept {

namespace {

void RunStats(const std::string& name, TCommandContext& context) {
  try {
    TSession session;
    OpenTableFile(session, name, context.in);
    TBuildSummary summary;
    try {
      summary = session.TableSummary();
    } catch (const Exception& e) {
      throw e.InFile(DisplayName(name, false));
    }
    for (const std::string& line : SplitPaneLines(summary.Text('.'))) context.out << line << '\n';
  } catch (const Exception& e) {
    context.Fail(e.what());
  }
}

}  // namespace

void AddStatsCommand(CLI::App& app, TCommandContext& context) {
  auto table = std::make_shared<std::string>();
  CLI::App* stats =
      app.add_subcommand("stats", "The build summary's seven lines, computed from a table file");
  stats->add_option("TABLE", *table, "Table file (\"-\": standard input)")
      ->required()
      ->check(FileNameValidator());
  stats->callback([table, &context] { RunStats(*table, context); });
}

}  // namespace ept
