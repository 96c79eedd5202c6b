#pragma once

// The files that the commands take and write, added to a command and refused in one way for all
// of them: the file arguments, the table that check, dump, getnam, getadr, names and stats read,
// and the output that -o names.

#include <CLI/CLI.hpp>
#include <initializer_list>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "io/file_io.h"
#include "model/default_name.h"
#include "model/exception.h"
#include "table/table_session.h"

namespace ept {

/// Adds the required argument `name` to `command`: a file name, "-" for standard input, never
/// empty (FileNameValidator).
/// REQUIRES: `file` outlives the parse.
CLI::Option* AddFileArgument(CLI::App& command, const std::string& name, std::string& file,
                             const std::string& help);

/// Adds the argument TABLE, "Table file (\"-\": standard input)", as AddFileArgument does.
CLI::Option* AddTableArgument(CLI::App& command, std::string& table);

/// Reads the table file `name` ("-": the command's standard input) into `session`, for a
/// command that reads a table. Returns false after the fault was reported through `context`
/// (status 1): a file that cannot be read ("Cannot open file t.hp: <why>") or that is no sound
/// table, named with the first rule it breaks ("t.hp: body nibble 5: ... (rule ...)").
bool OpenTableFor(TTableSession& session, const std::string& name, TCommandContext& context);

/// Reports `fault`, found in the table opened from `name` (a dump of a name with a blank, the
/// summary of a table of no entries), named after the file.
void FailInTable(const Exception& fault, const std::string& name, TCommandContext& context);

/// Adds the option "-o,--output FILE" to `command`, a file to write ("-": standard output),
/// never empty (FileNameValidator). `names` gives another option that writes a file
/// ("--survivors").
/// REQUIRES: `output` outlives the parse.
CLI::Option* AddOutputOption(CLI::App& command, std::string& output, const std::string& help,
                             const std::string& names = "-o,--output");

/// How the messages of a command speak of what it writes and of what it reads.
struct TOutputWords {
  std::string what;    // what it writes: "the table", "the list", "the symbol file"
  std::string input;   // its input, as the usage faults name it: "the list", "the input"
  std::string source;  // what the output may not replace: "its own input", "the table it is
                       // read from"
};

/// The file that a command writes: `given` (its -o), or else its input `input` with the
/// extension of `kind` beside it. Returns nullopt after bad usage (status 2) where no name can
/// be made: an input from standard input ("<input> comes from standard input: name <what> with
/// -o") or from a pipe or a device ("<input> <name> is a pipe or a device, not a file: name
/// <what> with -o").
std::optional<std::string> OutputName(const std::string& given, const std::string& input,
                                      TWrittenFile kind, const TOutputWords& words,
                                      TCommandContext& context);

/// Refuses (status 1) to write `output` where it is one of `inputs` (an empty one skipped) by
/// any name: "<output>: <what> would replace <source>; give <option> another file name", or
/// for an output that the command named itself (`defaulted`), "...; name it with -o". Returns
/// whether `output` may be written.
bool KeepsInputs(const std::string& output, std::initializer_list<std::string> inputs,
                 const TOutputWords& words, TCommandContext& context, bool defaulted = false,
                 const std::string& option = "-o");

/// Makes the pending file of the output file `output` in `pending` (TPendingFile(output)) before
/// any work is done or reported, for SaveOutput to write into, or refuses (status 1, with the
/// message of the file layer) an output that cannot be written now. Standard output is not
/// looked at and gets no pending file. Returns whether `output` can be written.
bool PrepareOutput(const std::string& output, std::optional<TPendingFile>& pending,
                   TCommandContext& context);

}  // namespace ept
