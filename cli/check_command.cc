#include <memory>
#include <vector>

#include "cli/cli_io.h"
#include "cli/command_files.h"
#include "cli/commands.h"
#include "model/exception.h"
#include "model/number_format.h"
#include "table/table_export.h"
#include "table/table_session.h"

namespace ept {

namespace {

// Warns of each record whose name no list line can carry, then of their count: the calculator
// uses the table, but dump refuses it.
void WarnUnlistableRecords(const TEntryTable& table, const std::string& shown,
                           TCommandContext& context) {
  const std::vector<TUnlistableRecord> faults = UnlistableRecords(table);
  if (faults.empty()) return;
  context.out.flush();
  for (const TUnlistableRecord& fault : faults) {
    context.err << "eptable: warning: " << shown << ": record " << fault.record << ": "
                << fault.reason << '\n';
  }
  context.err << "eptable: warning: " << shown << ": " << faults.size() << " of "
              << CountText(table.entryCount(), "record", "records") << " "
              << (faults.size() == 1 ? "has a name" : "have names")
              << " that no list line can carry: the calculator can use the table, but dump "
                 "cannot write it back as a list\n";
}

void RunCheck(const std::string& name, TCommandContext& context) {
  TTableSession session;
  if (!OpenTableFor(session, name, context)) return;
  context.out << DisplayName(name, false) << ": " << session.TableCheckText() << '\n';
  WarnUnlistableRecords(session.Table(), DisplayName(name, false), context);
}

}  // namespace

void AddCheckCommand(CLI::App& app, TCommandContext& context) {
  auto table = std::make_shared<std::string>();
  CLI::App* check = app.add_subcommand(
      "check",
      "Check every rule of a table's layout; name the first one broken. A sound table passes "
      "(exit status 0), with a warning for each record whose name no list line can carry "
      "(a blank in it), which dump refuses");
  AddTableArgument(*check, *table);
  check->callback([table, &context] { RunCheck(*table, context); });
}

}  // namespace ept
