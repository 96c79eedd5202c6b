#pragma once

// The input of the commands that take an entry point list or a table alike: a list is built in
// memory, with the choices `eptable build` takes, and read back as its table file would be.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "cli/commands.h"
#include "table/preferred_names.h"
#include "table/session.h"
#include "table/table_reader.h"

namespace ept {

struct TListOptions {
  TPick pick = TPick::kFirst;
  bool pickGiven = false;
  std::string prefer;  // file of preferred names, "" for none
  bool skipOutOfRange = false;
  bool skipPointers = false;

  /// The options given that apply to a list only, as the command line spells them.
  std::vector<std::string> Given() const;
};

/// Adds --pick first|last with `help`: where names share an address, the name that the address
/// keeps. Sets `pick`, and `given` (where there is one) once the option is given.
/// REQUIRES: `pick` and `given` outlive the parse.
void AddPickOption(CLI::App& command, TPick& pick, const std::string& help, bool* given = nullptr);

/// Adds --skip-out-of-range, --skip-pointers and, with `choices`, --pick and --prefer, as build
/// takes them, for a list input.
/// REQUIRES: `options` outlives the parse.
void AddListOptions(CLI::App& command, TListOptions& options, bool choices = true);

/// What --skip-pointers leaves out, in its help here and in build's.
inline constexpr char kSkipPointersLines[] =
    "the lines whose address word holds 6 or more digits (library or flash pointers such as "
    "#0000B1, not ROM addresses) on a name that does not begin with \"^\"";

/// Says on standard error that the byte order mark at the start of the file `fileName` was
/// skipped: "eptable: warning: <file>: the byte order mark at the start was skipped".
void ReportByteOrderMark(const std::string& fileName, TCommandContext& context);

/// Says on standard error that the preference file's byte order mark was skipped, if it had one.
void ReportPreferencesByteOrderMark(const TSession& session, const std::string& preferName,
                                    TCommandContext& context);

/// With --skip-pointers, then --skip-out-of-range, leaves those lines out of the session's
/// builds, with a warning for each. Fails the command and returns false when that leaves out
/// every line.
bool LeaveOutLines(TSession& session, bool skipPointers, bool skipOutOfRange,
                   const std::string& listName, TCommandContext& context);

/// The build's warning of values of 6 or more digits read as addresses, once, if any.
void ReportPointerWarning(const TSessionBuild& build, const std::string& listName,
                          TCommandContext& context);

/// A warning for each line that the import left out or changed, naming the file and the line.
void ReportImportNotes(const TImportResult& result, const std::string& fileName,
                       TCommandContext& context);

/// Says on standard error what the session's last load did to the file: that its byte order
/// mark was skipped, and where it converted a tab-separated table or a symbol file, that it did,
/// with a warning for each line the conversion left out or changed.
void ReportConversion(const TSession& session, const std::string& fileName,
                      TCommandContext& context);

/// The table of the file `name` ("-": standard input): read as a table when it begins with a
/// table file's header, otherwise built from its entry lines. Reports a fault (naming the file
/// and, for a list, the line) through `context` and returns nullopt; warns of each line left
/// out by --skip-out-of-range and of list options given with a table.
/// Where `fileLines` is given and the file is a list, it gets the file line of each entry the
/// table holds, by name and address (the first line, where several give the same entry).
std::optional<TEntryTable> ReadListOrTable(
    const std::string& name, const TListOptions& options, TCommandContext& context,
    std::map<std::pair<std::string, std::int32_t>, int>* fileLines = nullptr);

}  // namespace ept
