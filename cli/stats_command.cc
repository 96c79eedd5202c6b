#include <memory>

#include "cli/command_files.h"
#include "cli/commands.h"
#include "model/entry_list_text.h"
#include "model/exception.h"
#include "table/table_session.h"

namespace ept {

namespace {

void RunStats(const std::string& name, TCommandContext& context) {
  TTableSession session;
  if (!OpenTableFor(session, name, context)) return;
  TBuildSummary summary;
  try {
    summary = session.TableSummary();
  } catch (const Exception& e) {
    return FailInTable(e, name, context);
  }
  for (const std::string& line : SplitPaneLines(summary.Text('.'))) context.out << line << '\n';
}

}  // namespace

void AddStatsCommand(CLI::App& app, TCommandContext& context) {
  auto table = std::make_shared<std::string>();
  CLI::App* stats =
      app.add_subcommand("stats", "The build summary's seven lines, computed from a table file");
  AddTableArgument(*stats, *table);
  stats->callback([table, &context] { RunStats(*table, context); });
}

}  // namespace ept
