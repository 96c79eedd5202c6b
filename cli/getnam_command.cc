#include <memory>
#include <vector>

#include "cli/cli_io.h"
#include "cli/commands.h"
#include "model/exception.h"
#include "table/session.h"

namespace ept {

namespace {

struct TGetnamOptions {
  std::string table;
  std::vector<std::string> addresses;
};

void RunGetnam(const TGetnamOptions& options, TCommandContext& context) {
  TSession session;
  try {
    OpenTableFile(session, options.table, context.in);
  } catch (const Exception& e) {
    return context.Fail(e.what());
  }
  for (const std::string& text : options.addresses) {
    const TLookup name = session.GetNam(text);
    if (!name.answer) {
      context.Fail(MissText(options.table, name));
      continue;
    }
    context.out << *name.answer << '\n';
  }
}

}  // namespace

void AddGetnamCommand(CLI::App& app, TCommandContext& context) {
  auto options = std::make_shared<TGetnamOptions>();
  CLI::App* getnam = app.add_subcommand(
      "getnam", "The name the table gives each address, as GETNAM finds it, one a line");
  getnam->add_option("TABLE", options->table, "Table file (\"-\": standard input)")
      ->required()
      ->check(FileNameValidator());
  getnam
      ->add_option("ADDR", options->addresses,
                   "Addresses: 1 to 5 hexadecimal digits, \"#\" "
                   "before them allowed")
      ->required();
  getnam->callback([options, &context] { RunGetnam(*options, context); });
}

}  // namespace ept
