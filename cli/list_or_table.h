#pragma once

// The input of the commands that take an entry point list or a table alike: a list is built in
// memory, with the choices `eptable build` takes, and read back as its table file would be.

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "table/preferred_names.h"
#include "table/session.h"
#include "table/table_reader.h"

namespace ept {

struct TListOptions {
  TPick pick = TPick::kFirst;
  std::string prefer;  // file of preferred names, "" for none
  bool skipOutOfRange = false;
};

/// Adds --skip-out-of-range and, with `choices`, --pick and --prefer, as build takes them, for a
/// list input.
/// REQUIRES: `options` outlives the parse.
void AddListOptions(CLI::App& command, TListOptions& options, bool choices = true);

/// A warning for each line that the import left out or changed, naming the file and the line.
void ReportImportNotes(const TImportResult& result, const std::string& fileName,
                       TCommandContext& context);

/// Where the session's last load converted a tab-separated table, says so on standard error,
/// with a warning for each line the conversion left out or changed.
void ReportConversion(const TSession& session, const std::string& fileName,
                      TCommandContext& context);

/// The table of the file `name` ("-": standard input): read as a table when it begins with a
/// table file's header, otherwise built from its entry lines. Reports a fault (naming the file
/// and, for a list, the line) through `context` and returns nullopt; warns of each line left
/// out by --skip-out-of-range and of list options given with a table.
std::optional<TEntryTable> ReadListOrTable(const std::string& name, const TListOptions& options,
                                           TCommandContext& context);

}  // namespace ept
