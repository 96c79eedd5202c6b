#include "cli/eptable.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/cli_io.h"
#include "cli/commands.h"
#include "cli/standard_output.h"
#include "io/file_io.h"
#include "model/exception.h"

namespace ept {

std::string Alternatives(const std::vector<std::string>& words, std::string_view quote,
                         std::string_view last) {
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? last : ", ";
    text += std::string(quote) + words[i] + std::string(quote);
  }
  return text;
}

namespace {

using TAddCommand = void (*)(CLI::App&, TCommandContext&);

// The commands, in the order --help lists them, each with the names of the commands that its
// adder adds (AddLookupCommands adds getnam and getadr).
struct TCommandAdder {
  std::string_view names[2];
  TAddCommand add;
};
constexpr TCommandAdder kCommands[] = {
    {{"build"}, AddBuildCommand},   {{"check"}, AddCheckCommand},
    {{"dump"}, AddDumpCommand},     {{"getnam", "getadr"}, AddLookupCommands},
    {{"names"}, AddNamesCommand},   {{"stats"}, AddStatsCommand},
    {{"import"}, AddImportCommand}, {{"symbols"}, AddSymbolsCommand},
    {{"diff"}, AddDiffCommand},
};

constexpr char kVersionText[] =
    "eptable " EPT_VERSION
    "\n"
    "Copyright (c) the eptable authors, under the MIT licence (the file LICENSE).\n"
    "It contains CLI11 and other code under their own licences: see THIRD-PARTY-NOTICES.";

constexpr char kDashFooter[] =
    "A name that begins with \"-\" (other than \"-\" itself) goes after \"--\":\n"
    "  eptable getadr t.hp -- -ROLL";

constexpr char kStatusFooter[] =
    "Exit status: 0 done; 1 bad input, a look-up that missed or a file error; 2 bad usage\n"
    "(diff: 0 the same, 1 different, 2 trouble).\n";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The steps from `a` to `b`, each one letter put in, taken out or changed, or two neighbours
// swapped: "chek" is one step from "check", "bulid" one from "build".
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The commands nearest to `word`: those at most two steps away (the nearest of them), failing
// that those that begin with it.
std::vector<std::string> NearestCommands(const std::string& word,
                                         const std::vector<std::string>& commands) {
  constexpr size_t kFarthest = 2;
  const std::string lower = Lower(word);
  size_t best = kFarthest + 1;
  std::vector<std::string> nearest;
  for (const std::string& command : commands) {
    const size_t distance = EditDistance(lower, command);
    if (distance < best) {
      nearest.clear();
      best = distance;
    }
    if (distance == best) nearest.push_back(command);
  }
  if (!nearest.empty()) return nearest;
  for (const std::string& command : commands) {
    if (command.starts_with(lower)) nearest.push_back(command);
  }
  return nearest;
}

std::vector<std::string> CommandNames() {
  std::vector<std::string> names;
  for (const TCommandAdder& command : kCommands) {
    for (const std::string_view name : command.names) {
      if (!name.empty()) names.emplace_back(name);
    }
  }
  return names;
}

// The adder of the command that the first argument names, or null: eptable's own options and
// the faults of usage need every command.
const TCommandAdder* NamedCommand(int argc, const char* const* argv) {
  if (argc < 2) return nullptr;
  for (const TCommandAdder& command : kCommands) {
    for (const std::string_view name : command.names) {
      if (!name.empty() && name == argv[1]) return &command;
    }
  }
  return nullptr;
}

// The first argument that is no option names the command (eptable's own options take no
// value). Returns why it names none, or "" when it does or when there is none.
std::string UnknownCommandFault(int argc, const char* const* argv,
                                const std::vector<std::string>& commands) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--") break;
    if (word.starts_with('-')) continue;
    if (std::find(commands.begin(), commands.end(), word) != commands.end()) return "";
    const std::vector<std::string> nearest = NearestCommands(word, commands);
    return "unknown command '" + word + "': " +
           (nearest.empty() ? "the commands are " + Alternatives(commands, "", " and ")
                            : "did you mean " + Alternatives(nearest, "'") + "?");
  }
  return "";
}

// The help names each option's value as what it is, not by the parser's types ("TEXT",
// "INT"): a positional by its own name alone, a file option as FILE.
void NameOptionValues(CLI::App& app) {
  for (CLI::App* command : app.get_subcommands({})) {
    command->group("Commands");
    for (CLI::Option* option : command->get_options()) {
      if (option->get_type_name() != "TEXT") continue;
      option->type_name(option->get_positional() ? "" : "FILE");
    }
  }
  const auto formatter = app.get_formatter();
  formatter->label("SUBCOMMAND", "COMMAND");
  formatter->label("Positionals", "Arguments");
}

}  // namespace

CLI::Option* TakesOneOf(CLI::Option* option, const std::vector<std::string>& words) {
  std::string typeName;
  for (const std::string& word : words) typeName += (typeName.empty() ? "" : "|") + word;
  return option
      ->check(CLI::Validator(
          [words](std::string& given) {
            for (const std::string& word : words) {
              if (Lower(given) == Lower(word)) {
                given = word;
                return std::string();
              }
            }
            return Alternatives(words) + ", not '" + given + "'";
          },
          ""))
      ->type_name(typeName);
}

bool TCommandContext::CheckOutput(const std::string& consequence) {
  if (outputFailed) return false;
  const std::string fault = StandardOutputFault(out);
  if (fault.empty()) return true;
  outputFailed = true;
  Fail(consequence.empty() ? fault : fault + "; " + consequence);
  return false;
}

void TCommandContext::SaveOutput(const std::string& file, std::string_view bytes,
                                 bool onStandardOutput, const std::string& what,
                                 const std::string& report, std::optional<TPendingFile>& pending) {
  std::ostream& reportTo = onStandardOutput ? err : out;
  if (file == kStdio) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!CheckOutput()) return;
    reportTo << report;
    return;
  }
  if (!onStandardOutput && !CheckOutput(what + " was not saved")) return;
  try {
    if (!pending) pending.emplace(file);
    pending->Store(bytes);
    if (!pending->inPlace()) {
      // The report first, so that a report that cannot be given leaves the target as it was.
      reportTo << report;
      if (!onStandardOutput && !CheckOutput(what + " was not saved")) return;
      pending->Commit();
      return;
    }
    pending->Commit();
  } catch (const Exception& e) {
    Fail(e.what());
    return;
  }
  reportTo << report;
}

const CLI::Validator& FileNameValidator() {
  static const CLI::Validator validator(
      [](const std::string& name) {
        return name.empty() ? std::string(
                                  "an empty name names no file: give a file name, or "
                                  "\"-\" for standard input or output")
                            : std::string();
      },
      "");
  return validator;
}

namespace {

// DefineCommands with every command, or with `only` alone.
void DefineCommandsOf(CLI::App& app, TCommandContext& context, const TCommandAdder* only) {
  app.set_version_flag("--version", kVersionText);
  app.require_subcommand(1);
  // Options are "-x" and "--name" on every system: on Windows too, "/work/l.a" is a file's
  // name, not an option (the commands inherit this when they are added).
  app.allow_windows_style_options(false);
  for (const TCommandAdder& command : kCommands) {
    if (only == nullptr || only == &command) command.add(app, context);
  }
  NameOptionValues(app);
}

}  // namespace

void DefineCommands(CLI::App& app, TCommandContext& context) {
  DefineCommandsOf(app, context, nullptr);
}

int RunEptable(int argc, const char* const* argv, std::istream& in, std::ostream& out,
               std::ostream& err, std::vector<std::shared_ptr<const void>>* keptToExit) {
  TCommandContext context{in, out, err};
  context.keptToExit = keptToExit;
  // The command table, a thousand small pieces, is left to the process's end too, where the
  // run ends with the process.
  const auto held = std::make_shared<CLI::App>(
      "HP 48 entry point tables: build them from entry point lists, check them, read them back "
      "and look names and addresses up in them.",
      "eptable");
  context.KeepToExit(held);
  CLI::App& app = *held;
  // A run that names its command first defines that command alone: defining the others, whose
  // options only --help and the faults of usage show, would take a good part of a short run.
  DefineCommandsOf(app, context, NamedCommand(argc, argv));
  const std::vector<std::string> commands = CommandNames();
  app.failure_message([&commands](const CLI::App* self, const CLI::Error& e) {
    std::string what = e.what();
    if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr && self->get_subcommands().empty()) {
      what = "name a command: " + Alternatives(commands);
    }
    return "eptable: " + what + "\nRun with --help for more information.\n";
  });
  // Without "--", a name that begins with "-" would be read as an option.
  for (CLI::App* command : app.get_subcommands({})) command->footer(kDashFooter);
  // What ends a run early differs between the systems: the file layer words it.
  app.footer(std::string(kDashFooter) + "\n\n" + kStatusFooter + std::string(EarlyEndHelp()));

  if (const std::string fault = UnknownCommandFault(argc, argv, commands); !fault.empty()) {
    context.UsageError(fault);
    context.err << "Run with --help for more information.\n";
    return context.status;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here too, and their text must reach standard output as well.
    const int code = app.exit(e, out, err);
    if (!context.CheckOutput()) return 1;
    return code == 0 ? 0 : 2;
  }
  context.CheckOutput();
  return context.status;
}

}  // namespace ept
