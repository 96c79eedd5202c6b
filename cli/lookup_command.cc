#include <memory>
#include <vector>

#include "cli/cli_io.h"
#include "cli/command_files.h"
#include "cli/commands.h"
#include "io/file_io.h"
#include "table/table_session.h"

namespace ept {

namespace {

// getnam and getadr: one look-up a value, in the order given, each answer on a line of its own.
struct TLookupCommand {
  const char* name;
  const char* help;
  const char* values;  // the argument's name
  const char* valuesHelp;
  TLookup (*lookUp)(const TTableSession& session, const std::string& value);
};

constexpr TLookupCommand kLookups[] = {
    {"getnam", "The name the table gives each address, as GETNAM finds it, one a line", "ADDR",
     "Addresses: 1 to 5 hexadecimal digits, \"#\" before them allowed",
     [](const TTableSession& session, const std::string& text) { return session.GetNam(text); }},
    {"getadr", "The address of each name, found through its crc list, one a line", "NAME",
     "Names, byte for byte (a name that begins with \"-\" goes after \"--\")",
     [](const TTableSession& session, const std::string& name) {
       return session.GetAdr(EntryNameOfArgument(name));
     }},
};

struct TLookupOptions {
  std::string table;
  std::vector<std::string> values;
};

void RunLookups(const TLookupCommand& command, const TLookupOptions& options,
                TCommandContext& context) {
  TTableSession session;
  if (!OpenTableFor(session, options.table, context)) return;
  for (const std::string& value : options.values) {
    const TLookup found = command.lookUp(session, value);
    if (found.answer) {
      context.out << *found.answer << '\n';
    } else {
      // A miss about the table (no such entry) names it; a value that is no address does not.
      context.Fail(found.missNamesTable ? DisplayName(options.table, false) + ": " + found.miss
                                        : found.miss);
    }
  }
}

}  // namespace

void AddLookupCommands(CLI::App& app, TCommandContext& context) {
  for (const TLookupCommand& command : kLookups) {
    auto options = std::make_shared<TLookupOptions>();
    CLI::App* lookup = app.add_subcommand(command.name, command.help);
    AddTableArgument(*lookup, options->table);
    lookup->add_option(command.values, options->values, command.valuesHelp)->required();
    lookup->callback([&command, options, &context] { RunLookups(command, *options, context); });
  }
}

}  // namespace ept
