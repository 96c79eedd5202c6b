#include <memory>
#include <vector>

#include "cli/cli_io.h"
#include "cli/commands.h"
#include "io/file_io.h"
#include "model/exception.h"
#include "table/session.h"

namespace ept {

namespace {

struct TGetadrOptions {
  std::string table;
  std::vector<std::string> names;
};

void RunGetadr(const TGetadrOptions& options, TCommandContext& context) {
  TSession session;
  try {
    OpenTableFile(session, options.table, context.in);
  } catch (const Exception& e) {
    return context.Fail(e.what());
  }
  for (const std::string& name : options.names) {
    const TLookup adr = session.GetAdr(EntryNameOfArgument(name));
    if (!adr.answer) {
      context.Fail(MissText(options.table, adr));
      continue;
    }
    context.out << *adr.answer << '\n';
  }
}

}  // namespace

void AddGetadrCommand(CLI::App& app, TCommandContext& context) {
  auto options = std::make_shared<TGetadrOptions>();
  CLI::App* getadr = app.add_subcommand(
      "getadr", "The address of each name, found through its crc list, one a line");
  getadr->add_option("TABLE", options->table, "Table file (\"-\": standard input)")
      ->required()
      ->check(FileNameValidator());
  getadr
      ->add_option("NAME", options->names,
                   "Names, byte for byte (a name that begins with \"-\" goes after \"--\")")
      ->required();
  getadr->callback([options, &context] { RunGetadr(*options, context); });
}

}  // namespace ept
