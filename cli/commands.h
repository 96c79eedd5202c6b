#pragma once

// Each command of eptable registers itself on the application: its name, one line of help,
// its arguments and a handler that sets the exit status.

#include <CLI/CLI.hpp>
#include <istream>
#include <ostream>
#include <string>

namespace ept {

struct TCommandContext {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  int status = 0;

  /// Reports a fault on standard error as "eptable: <message>" and sets the status to 1.
  void Fail(const std::string& message) {
    err << "eptable: " << message << '\n';
    status = 1;
  }
};

void AddBuildCommand(CLI::App& app, TCommandContext& context);
void AddCheckCommand(CLI::App& app, TCommandContext& context);
void AddDumpCommand(CLI::App& app, TCommandContext& context);
void AddGetnamCommand(CLI::App& app, TCommandContext& context);
void AddGetadrCommand(CLI::App& app, TCommandContext& context);
void AddNamesCommand(CLI::App& app, TCommandContext& context);
void AddStatsCommand(CLI::App& app, TCommandContext& context);

}  // namespace ept
