// eptable run in process: RunEptable with string streams for standard input, output and error.
// The commands come from the command table itself (DefineCommands), so a command added there is
// held to every test here, and fails the first one until it has cases of its own.

#include "cli/eptable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "tests/support/temp_dir.h"

namespace ept {
namespace {

// What one in-process run of eptable left behind; the tests compare these three fields with the
// expected texts of a case.
struct TRan {
  // RunEptable returns 0, 1 or 2, so -1 cannot be mistaken for the status of a run that took
  // place.
  int status = -1;
  std::string out;
  std::string err;
};

// Standard output that takes nothing: every write fails, as on a full disk.
class TRefusingBuffer : public std::streambuf {
 protected:
  // The buffer sets up no put area, so a single character put to the stream lands here, and the
  // end-of-file value makes the stream set badbit.
  int_type overflow(int_type) override { return traits_type::eof(); }
  // Blocks of characters come this way. Reporting 0 taken for a non-empty block marks the stream
  // as failed, as a short write would.
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// eptable `args`, with `input` as its standard input; with `refuseOutput`, every write to
// standard output fails.
TRan Eptable(const std::vector<std::string>& args, const std::string& input = "",
             bool refuseOutput = false) {
  // The array holds pointers into the strings of `args`, which the caller keeps alive until
  // RunEptable has returned. The first element is the program name, as in main.
  std::vector<const char*> argv{"eptable"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  // The closing null pointer follows the convention of main's argv and is not counted in argc: for
  // {"check", "-"} the vector has 4 elements and argc is 3.
  argv.push_back(nullptr);
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  // Declared before the stream that points to it, so that it is destroyed after that stream.
  TRefusingBuffer refusing;
  std::ostream refused(&refusing);
  TRan ran;
  ran.status = RunEptable(static_cast<int>(argv.size() - 1), argv.data(), in,
                          refuseOutput ? refused : static_cast<std::ostream&>(out), err);
  // With refuseOutput this stays empty, because `out` was never handed to RunEptable; such a run
  // can be judged by its status and messages alone.
  ran.out = out.str();
  ran.err = err.str();
  return ran;
}

// The command line as text for SCOPED_TRACE, so that a failure inside a loop names its row.
// Arguments are not quoted: an empty one shows as a bare trailing space.
std::string Shown(const std::vector<std::string>& args) {
  std::string text = "eptable";
  for (const std::string& arg : args) text += " " + arg;
  return text;
}

// One command as the parser knows it; the tests loop over these rows instead of a command list of
// their own.
struct TCommandRow {
  std::string name;
  std::string help;
  int arguments = 0;  // how many arguments it requires
};

// The commands of the command table, in the order --help lists them.
std::vector<TCommandRow> TableCommands() {
  // DefineCommands needs a context, and the context needs streams. Nothing is parsed here, so no
  // command runs. They are declared before `app` and so outlive whatever references to the context
  // the commands hold.
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  TCommandContext context{in, out, err};
  CLI::App app("", "eptable");
  DefineCommands(app, context);
  std::vector<TCommandRow> commands;
  // The empty filter asks CLI11 for all defined subcommands. The overload without an argument
  // returns those met while parsing, which would be none here.
  for (const CLI::App* command : app.get_subcommands({})) {
    // The initializer leaves out `arguments`, which therefore starts at its default of 0 and is
    // counted up below.
    TCommandRow row{command->get_name(), command->get_description()};
    for (const CLI::Option* option : command->get_options()) {
      // Counts arguments, not values: getadr requires TABLE and NAME and gets 2, although NAME
      // accepts several names. Options such as --output are not positional and are passed over.
      if (option->get_positional() && option->get_required()) ++row.arguments;
    }
    commands.push_back(row);
  }
  return commands;
}

// Last line of the usage errors that the parser finds. Usage errors with a text of their own, such
// as build reading standard input without -o, end without it, as their rows in kCases show.
constexpr char kMore[] = "Run with --help for more information.\n";
// The list as it reads when no command is given, joined with "or". The message for an unknown
// command joins it with "and", so its row spells the names out; a new command changes both.
constexpr char kCommandList[] =
    "build, check, dump, getnam, getadr, names, stats, import, symbols or diff";

// DUP and xDUP share address 03188, so four entries give three distinct addresses. That lets the
// cases tell a full dump from the survivors, and getnam's single answer from getadr's two. Lines
// end in CR LF, as do the lists that dump and import write.
constexpr char kListText[] =
    "* four entries, two at one address\r\n=DUP EQU #03188\r\n=SWAP EQU #03223\r\n"
    "=xDUP EQU #03188\r\n=DROP EQU #03244\r\n";
// The summary build writes to standard error when -q is absent. The one discarded entry is the
// comment line of kListText, as its four other lines all reach the table. The stats case expects
// the same text without this first line.
constexpr char kSummary[] =
    "There is 1 entry discarded\n4 : entries\n32 : bytes of data table\n544 : bytes of index\n"
    "03188 : min entry\n03244 : max entry\n0.03125 : mean number of entry in each crc table\n"
    "0.174676303554953 : stdev number of entry in each crc table\n";
// Ordered by the bytes of the names, neither by address nor as in kListText: xDUP comes last
// because lower case letters sort after upper case ones. Both names at 03188 are present.
constexpr char kDump[] =
    "=DROP EQU #03244\r\n=DUP EQU #03188\r\n=SWAP EQU #03223\r\n=xDUP EQU #03188\r\n";

// What a case gets on standard input.
enum class TInput { kNothing, kList, kTable, kBadList, kTsv };

// One run and its expected result. The first argument is the command name by which the coverage
// test finds its rows; a row with no arguments, or whose first one begins with "-", belongs to
// eptable itself.
struct TCase {
  std::vector<std::string> args;  // "{d}" stands for the case's folder
  TInput input;
  // The coverage test takes 0 as a success and 1 as a failure; a row with 2 counts as neither.
  int status;
  std::string out;          // the whole of standard output ("{d}" as in args)
  std::string err;          // the whole of standard error ("{d}" as in args)
  bool outIsStart = false;  // `out` is only how standard output begins (a table's bytes)
};

// Each command's main paths and faults, with the exact texts a user sees. The folder holds
// l.a (kListText), t.hp (its table) and other.a (kListText without SWAP).
const TCase kCases[] = {
    // build
    {{"build", "-", "-o", "-", "-q"}, TInput::kList, 0, "HPHP48-X", "", true},
    {{"build", "-", "-o", "-", "--header", "49"}, TInput::kList, 0, "HPHP49-X", kSummary, true},
    {{"build", "{d}/l.a", "-o", "{d}/new.hp"}, TInput::kNothing, 0, kSummary, ""},
    {{"build", "-", "-o", "-", "-q"},
     TInput::kBadList,
     1,
     "",
     "eptable: standard input:2: zz is Not an hex value\n"
     "eptable: standard input:3: C at 100000: the address does not fit in 5 nibbles (00000 to "
     "FFFFF)\n"
     "eptable: use --skip-out-of-range to leave them out\n"},
    {{"build", "{d}/l.a", "-o", "{d}/l.a"},
     TInput::kNothing,
     1,
     "",
     "eptable: {d}/l.a: the table would replace its own input; give -o another file name\n"},
    {{"build", "-", "-q"},
     TInput::kList,
     2,
     "",
     "eptable: the list comes from standard input: name the table with -o\n"},
    {{"build", "-", "-o", "-", "--prefer", "-"},
     TInput::kList,
     2,
     "",
     "eptable: the list and the --prefer names cannot both come from standard input\n"},
    {{"build", "-", "-o", "-", "-q", "--skip-out-of-range"},
     TInput::kBadList,
     1,
     "",
     "eptable: warning: standard input:3: C at 100000: the address does not fit in 5 nibbles "
     "(00000 to FFFFF); line left out\n"
     "eptable: standard input:2: zz is Not an hex value\n"},
    // check
    {{"check", "-"},
     TInput::kTable,
     0,
     "standard input: sound HP 48 entry point table: 4 entries, 3 distinct addresses, 711 "
     "bytes\n",
     ""},
    {{"check", "-"},
     TInput::kList,
     1,
     "",
     "eptable: standard input: file byte 0: the file does not begin with \"HPHP48-X\" or "
     "\"HPHP49-X\": this looks like an entry point list, not a table: build a table of it first "
     "(rule file-header)\n"},
    {{"check", "{d}/absent.hp"},
     TInput::kNothing,
     1,
     "",
     "eptable: Cannot open file {d}/absent.hp: No such file or directory\n"},
    // dump
    {{"dump", "-"}, TInput::kTable, 0, kDump, ""},
    {{"dump", "{d}/t.hp", "-o", "{d}/d.a", "--survivors", "-"},
     TInput::kNothing,
     0,
     "=xDUP EQU #03188\r\n=SWAP EQU #03223\r\n=DROP EQU #03244\r\n",
     ""},
    {{"dump", "{d}/t.hp", "-o", "{d}/t.hp"},
     TInput::kNothing,
     1,
     "",
     "eptable: {d}/t.hp: the list would replace the table it is read from; give -o another "
     "file name\n"},
    {{"dump", "{d}/t.hp", "--survivors", "{d}/t.hp"},
     TInput::kNothing,
     1,
     "",
     "eptable: {d}/t.hp: the list would replace the table it is read from; give --survivors "
     "another file name\n"},
    {{"dump", "-", "-o", "-", "--survivors", "-"},
     TInput::kTable,
     2,
     "",
     "eptable: the list and the survivors cannot both go to standard output\n"},
    // getnam
    {{"getnam", "-", "03188", "#3223", "3244"}, TInput::kTable, 0, "xDUP\nSWAP\nDROP\n", ""},
    {{"getnam", "-", "03188", "77777", "XYZ", "3223"},
     TInput::kTable,
     1,
     "xDUP\nSWAP\n",
     "eptable: standard input: no entry at address 77777\n"
     "eptable: XYZ is not an address: give one to five hexadecimal digits\n"},
    {{"getnam", "-", "0"},
     TInput::kList,
     1,
     "",
     "eptable: standard input: file byte 0: the file does not begin with \"HPHP48-X\" or "
     "\"HPHP49-X\": this looks like an entry point list, not a table: build a table of it first "
     "(rule file-header)\n"},
    {{"getnam", "-"}, TInput::kTable, 2, "", std::string("eptable: ADDR is required\n") + kMore},
    // getadr
    {{"getadr", "-", "SWAP", "DUP", "xDUP"}, TInput::kTable, 0, "03223\n03188\n03188\n", ""},
    {{"getadr", "-", "DUP", "NOPE", "SWAP"},
     TInput::kTable,
     1,
     "03188\n03223\n",
     "eptable: standard input: no entry named NOPE\n"},
    {{"getadr", "-", "-DUP"},
     TInput::kTable,
     2,
     "",
     std::string("eptable: NAME is required\n") + kMore},
    // names
    {{"names", "-"}, TInput::kTable, 0, "DROP\nDUP\nSWAP\nxDUP\n", ""},
    {{"names", "-", "D"}, TInput::kTable, 0, "DROP\nDUP\n", ""},
    {{"names", "-", "Q"},
     TInput::kTable,
     1,
     "",
     "eptable: standard input: no name begins with \"Q\"\n"},
    // stats
    {{"stats", "-"},
     TInput::kTable,
     0,
     std::string(kSummary).substr(std::string(kSummary).find('\n') + 1),
     ""},
    {{"stats", "-"},
     TInput::kNothing,
     1,
     "",
     "eptable: standard input: file byte 0: the file does not begin with \"HPHP48-X\" or "
     "\"HPHP49-X\": the file is empty (rule file-header)\n"},
    // import
    {{"import", "-"},
     TInput::kTsv,
     0,
     "=DUP EQU #03188\r\n=SWAP EQU #03223\r\n",
     "standard input: read as a tab-separated table (tsv), recognised from its content\n"
     "2 entries written to standard output, 1 pointer (values of 6 digits or more) left out "
     "(--keep-pointers keeps them)\n"},
    {{"import", "-"},
     TInput::kTable,
     1,
     "",
     "eptable: standard input: no line begins with \"=\": this looks like an entry point table "
     "(an HP 48 object file), not a list: open it as a table\n"},
    {{"import", "{d}/l.a", "-o", "{d}/l.a"},
     TInput::kNothing,
     1,
     "",
     "eptable: {d}/l.a: the list would replace the file it is read from; give -o another file "
     "name\n"},
    // symbols
    {{"symbols", "-", "-o", "-"},
     TInput::kTable,
     0,
     "Saturn3",
     "4 symbols at 3 addresses written to standard output (512 bytes)\n",
     true},
    {{"symbols", "-", "-o", "-", "--pick", "last", "--skip-pointers"},
     TInput::kTable,
     0,
     "Saturn3",
     "eptable: warning: standard input is a table: --pick and --skip-pointers apply to a list "
     "only, and the table is read as it stands\n"
     "4 symbols at 3 addresses written to standard output (512 bytes)\n",
     true},
    {{"symbols", "{d}/l.a", "-o", "{d}/l.a"},
     TInput::kNothing,
     1,
     "",
     "eptable: {d}/l.a: the symbol file would replace its own input; give -o another file "
     "name\n"},
    {{"symbols", "-"},
     TInput::kTable,
     2,
     "",
     "eptable: the input comes from standard input: name the symbol file with -o\n"},
    // diff: 0 the same, 1 different, 2 trouble
    {{"diff", "-", "{d}/l.a"}, TInput::kTable, 0, "0 added, 0 removed, 0 moved\n", ""},
    {{"diff", "{d}/l.a", "{d}/other.a"},
     TInput::kNothing,
     1,
     "- SWAP 03223\n0 added, 1 removed, 0 moved\n",
     ""},
    {{"diff", "{d}/l.a", "{d}/other.a", "--format", "tsv"},
     TInput::kNothing,
     1,
     "-\tSWAP\t03223\n# 0 added, 1 removed, 0 moved\n",
     ""},
    {{"diff", "{d}/l.a", "{d}/t.hp", "--pick", "last"},
     TInput::kNothing,
     2,
     "",
     std::string("eptable: The following arguments were not expected: last --pick\n") + kMore},
    {{"diff", "-", "-"},
     TInput::kTable,
     2,
     "",
     "eptable: A and B cannot both come from standard input\n"},
    {{"diff", "{d}/l.a", "{d}/absent.a"},
     TInput::kNothing,
     2,
     "",
     "eptable: Cannot open file {d}/absent.a: No such file or directory\n"},
    // eptable's own
    {{"--version"},
     TInput::kNothing,
     0,
     "eptable 1.0.0\nCopyright (c) the eptable authors, under the MIT licence (the file "
     "LICENSE).\nIt contains CLI11 and other code under their own licences: see "
     "THIRD-PARTY-NOTICES.\n",
     ""},
    {{},
     TInput::kNothing,
     2,
     "",
     std::string("eptable: name a command: ") + kCommandList + "\n" + kMore},
};

// Bad usage that the parser finds: exit status 2, nothing on standard output, and what to give
// instead.
const std::pair<std::vector<std::string>, std::string> kUsageCases[] = {
    {{"build", "l.a", "--pick", "1"}, "eptable: --pick: first or last, not '1'\n"},
    {{"build", "l.a", "--pick", "middle"}, "eptable: --pick: first or last, not 'middle'\n"},
    {{"build", "l.a", "--header", "50"}, "eptable: --header: 48 or 49, not '50'\n"},
    {{"build", "l.a", "--header", "048"}, "eptable: --header: 48 or 49, not '048'\n"},
    {{"import", "l.a", "--format", "csv"}, "eptable: --format: sasm or tsv, not 'csv'\n"},
    {{"diff", "a.a", "b.a", "--format", "html"}, "eptable: --format: text or tsv, not 'html'\n"},
    {{"chek", "t.hp"}, "eptable: unknown command 'chek': did you mean 'check'?\n"},
    {{"bulid", "l.a"}, "eptable: unknown command 'bulid': did you mean 'build'?\n"},
    {{"Dump", "t.hp"}, "eptable: unknown command 'Dump': did you mean 'dump'?\n"},
    {{"getaddr", "t.hp", "X"}, "eptable: unknown command 'getaddr': did you mean 'getadr'?\n"},
    {{"get", "t.hp"}, "eptable: unknown command 'get': did you mean 'getnam' or 'getadr'?\n"},
    {{"--", "build"}, std::string("eptable: name a command: ") + kCommandList + "\n"},
    // A command's arguments are its own: another command's name among them is none, nor is
    // eptable's own option.
    {{"build", "l.a", "check"}, "eptable: The following argument was not expected: check\n"},
    {{"check", "t.hp", "build"}, "eptable: The following argument was not expected: build\n"},
    {{"build", "--version"}, "eptable: LIST is required\n"},
    {{"frobnicate", "t.hp"},
     "eptable: unknown command 'frobnicate': the commands are build, check, dump, getnam, "
     "getadr, names, stats, import, symbols and diff\n"},
    {{"build", "l.a", "-o", ""},
     "eptable: --output: an empty name names no file: give a file name, or \"-\" for standard "
     "input "
     "or output\n"},
    {{"check", ""},
     "eptable: TABLE: an empty name names no file: give a file name, or \"-\" for standard "
     "input or output\n"},
};

// Puts the real folder in place of each "{d}", in arguments and expected texts alike, since the
// folder is not known when the case table is written.
std::string Replaced(std::string text, const std::string& folder) {
  for (size_t at = text.find("{d}"); at != std::string::npos; at = text.find("{d}", at)) {
    text.replace(at, 3, folder);
    // Continues after the inserted text, so a folder whose own name held "{d}" could not make the
    // loop endless. With folder "/tmp/x", "{d}/l.a" becomes "/tmp/x/l.a" and the search resumes at
    // index 6.
    at += folder.size();
  }
  return text;
}

// Gives each test its own folder with l.a, other.a and t.hp. Within one test all rows share that
// folder, so a row must not change these three files: the rows that name an input as the output
// expect a refusal, and later rows still read the file.
class EptableTest : public testing::Test {
 protected:
  void SetUp() override {
    Write("l.a", kListText);
    std::string other = kListText;
    // Cuts from "=SWAP" up to the start of the next entry, "=xDUP", and so takes the whole SWAP
    // line with its line end. The diff rows rely on it: one entry removed, none added or moved.
    other.erase(other.find("=SWAP"), other.find("=xDUP") - other.find("=SWAP"));
    Write("other.a", other);
    // The table comes from eptable's own build command, so a broken build fails every test of this
    // fixture, here, before its body starts.
    const TRan built = Eptable({"build", "-", "-o", "-", "-q"}, kListText);
    // A fatal failure in SetUp makes gtest skip the test body, which would otherwise run its rows
    // on an empty table.
    ASSERT_EQ(built.status, 0) << built.err;
    table_ = built.out;
    Write("t.hp", table_);
  }

  // Binary mode keeps the CR LF line ends and the table bytes as they are on every platform. The
  // stream is a temporary, so the file is closed at the end of the statement, before any command
  // reads it.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_.Path(name), std::ios::binary) << bytes;
  }

  // Turns the input kind of a case into bytes. The cases are constants, while the table exists
  // only once SetUp has built it, so they name a kind instead of holding the text.
  std::string InputOf(TInput input) const {
    switch (input) {
      case TInput::kNothing:
        return "";
      case TInput::kList:
        return kListText;
      case TInput::kTable:
        return table_;
      case TInput::kBadList:
        return "=A EQU #1\n=B EQU #zz\n=C EQU #100000\n";
      case TInput::kTsv:
        // Holds a comment line, a row with a third column and a value of six digits. Import keeps
        // DUP and SWAP and leaves PTR out as a pointer, hence "2 entries" and "1 pointer" in its
        // case.
        return "# addr\tname\n03188\tDUP\n03223\tSWAP\tnote\n123456\tPTR\n";
    }
    // Each enumerator returns above; this serves a value outside the enumeration.
    return "";
  }

  // Fills in the folder in the arguments only. The expected texts still contain "{d}", and a
  // caller that compares them must pass them through Replaced itself.
  TRan RunCase(const TCase& c, bool refuseOutput = false) const {
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(Replaced(arg, dir_.path().string()));
    return Eptable(args, InputOf(c.input), refuseOutput);
  }

  TTempDir dir_{"eptable_test"};
  // The same bytes as t.hp, kept in memory to serve as standard input for the kTable cases.
  std::string table_;
};

// Checks both directions: every command in the command table has a row with status 0 and one with
// status 1, and every command named in a row exists. The second half catches rows left behind when
// a command is renamed or removed.
TEST_F(EptableTest, EveryCommandOfTheTableHasCasesOfSuccessAndOfFailure) {
  std::set<std::string> commands;
  for (const TCommandRow& row : TableCommands()) {
    const std::string& name = row.name;
    commands.insert(name);
    bool succeeds = false;
    bool fails = false;
    for (const TCase& c : kCases) {
      // The test for no arguments must come first, because args[0] does not exist in the row that
      // names no command.
      if (c.args.empty() || c.args[0] != name) continue;
      succeeds = succeeds || c.status == 0;
      // For diff, status 1 means that the lists differ, so its rows with differences meet this
      // condition, while its rows of trouble, with status 2, do not.
      fails = fails || c.status == 1;
    }
    EXPECT_TRUE(succeeds) << name << " has no case that succeeds";
    EXPECT_TRUE(fails) << name << " has no case that fails";
  }
  for (const TCase& c : kCases) {
    // Passes over eptable's own rows: no arguments at all, or an option such as --version in place
    // of a command.
    if (c.args.empty() || c.args[0].starts_with('-')) continue;
    EXPECT_TRUE(commands.contains(c.args[0])) << "no command " << c.args[0] << " in the table";
  }
}

// Uses EXPECT throughout, so one wrong row does not hide the rows after it.
TEST_F(EptableTest, EachCaseGivesItsStatusOutputAndMessages) {
  const std::string folder = dir_.path().string();
  for (const TCase& c : kCases) {
    SCOPED_TRACE(Shown(c.args));
    const TRan ran = RunCase(c);
    EXPECT_EQ(ran.status, c.status);
    const std::string out = Replaced(c.out, folder);
    // Tables and symbol files are binary, so their rows give just the opening bytes, such as
    // "HPHP48-X". Standard error is compared whole in either case.
    if (c.outIsStart) {
      EXPECT_TRUE(ran.out.starts_with(out)) << ran.out.substr(0, 40);
    } else {
      EXPECT_EQ(ran.out, out);
    }
    EXPECT_EQ(ran.err, Replaced(c.err, folder));
  }
}

// Repeats the successful rows with an output stream that refuses every write. Rows that fail
// anyway are left out, since their status would not show whether the write error was noticed.
TEST_F(EptableTest, AFailedWriteToStandardOutputFailsTheCommand) {
  for (const TCase& c : kCases) {
    if (c.status != 0) continue;
    SCOPED_TRACE(Shown(c.args));
    const TRan ran = RunCase(c, true);
    // Goes by the expected output: a build into {d}/new.hp writes its summary to standard error
    // and nothing to standard output, so it must still return 0.
    if (c.out.empty()) {
      // Nothing was to go there: nothing failed.
      EXPECT_EQ(ran.status, 0) << ran.err;
      continue;
    }
    // For diff, 1 already means "different", so trouble must be 2. Reading args[0] is valid here
    // because the row without arguments has status 2 and was skipped above.
    EXPECT_EQ(ran.status, c.args[0] == "diff" ? 2 : 1);
    // Searched for rather than compared whole, because standard error may hold other text as well,
    // such as the build summary when -q is absent.
    EXPECT_NE(ran.err.find("eptable: Cannot write standard output: Input/output error"),
              std::string::npos)
        << ran.err;
  }
}

// Runs without the fixture, so l.a and t.hp are never created: the expected messages are about the
// arguments, which shows that parsing stops the run before a file is opened.
TEST(EptableUsageTest, BadUsageSaysWhatToGive) {
  for (const auto& [args, err] : kUsageCases) {
    SCOPED_TRACE(Shown(args));
    const TRan ran = Eptable(args);
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "");
    // The rows of kUsageCases leave out the closing help line, which is added here for all of
    // them.
    EXPECT_EQ(ran.err, err + kMore);
  }
}

TEST(EptableUsageTest, EveryCommandRefusesMissingArgumentsUnknownOptionsAndMisspellings) {
  for (const TCommandRow& row : TableCommands()) {
    const std::string& name = row.name;
    SCOPED_TRACE(name);
    // The name alone. This holds every command to at least one required argument; one that could
    // run without any would fail here.
    const TRan bare = Eptable({name});
    EXPECT_EQ(bare.status, 2);
    EXPECT_EQ(bare.out, "");
    EXPECT_TRUE(bare.err.starts_with("eptable: ") &&
                bare.err.find(" is required\n") != std::string::npos && bare.err.ends_with(kMore))
        << bare.err;

    // Every argument given, and an option no command has.
    std::vector<std::string> args(static_cast<size_t>(row.arguments) + 1, "t.hp");
    // The vector was filled with one "t.hp" more than the command requires, and the name takes the
    // first place: getadr becomes getadr t.hp t.hp --no-such-option. With the required arguments
    // present, the unknown option is the one thing left to report.
    args[0] = name;
    args.push_back("--no-such-option");
    const TRan unknown = Eptable(args);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, std::string("eptable: The following argument was not expected: "
                                       "--no-such-option\n") +
                               kMore);

    // Two letters swapped: one step from the command, which the message offers.
    std::string misspelt = name;
    // Needs a name of three letters or more whose second and third letters differ, or the
    // "misspelling" would be the command itself. For example, build becomes biuld and diff becomes
    // dfif.
    std::swap(misspelt[1], misspelt[2]);
    const TRan typo = Eptable({misspelt, "t.hp"});
    EXPECT_EQ(typo.status, 2);
    // The message may offer several commands, as it does for "get", so the right name may stand
    // anywhere in it. The quotes keep a longer name from matching.
    EXPECT_TRUE(
        typo.err.starts_with("eptable: unknown command '" + misspelt + "': did you mean ") &&
        typo.err.find("'" + name + "'") != std::string::npos)
        << typo.err;
  }
}

TEST(EptableUsageTest, EveryHelpNamesValuesByWhatTheyAreAndSaysWhereADashNameGoes) {
  const std::vector<TCommandRow> commands = TableCommands();
  const TRan top = Eptable({"--help"});
  EXPECT_EQ(top.status, 0);
  EXPECT_EQ(top.err, "");
  // Starts at the heading, so that a name mentioned earlier in the help does not count as listed.
  // Without the heading, find gives npos and substr throws, which gtest reports as a failure.
  const std::string listing = top.out.substr(top.out.find("\nCommands:\n"));
  for (const TCommandRow& row : commands) {
    // The line break and indent tie the match to the start of a listing line, and the space after
    // the name rules out a longer name that begins the same way.
    EXPECT_NE(listing.find("\n  " + row.name + " "), std::string::npos) << row.name;
  }
  EXPECT_NE(top.out.find("Exit status: 0 done; 1 bad input"), std::string::npos);

  std::vector<std::vector<std::string>> helps{{"--help"}};
  for (const TCommandRow& row : commands) helps.push_back({row.name, "--help"});
  for (const std::vector<std::string>& args : helps) {
    SCOPED_TRACE(Shown(args));
    const TRan ran = Eptable(args);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "");
    // The one-element row is eptable's own --help; the others have the command name first, which
    // must appear in their usage line.
    const std::string usage =
        args.size() == 1 ? "Usage: eptable [OPTIONS] COMMAND" : "Usage: eptable " + args[0] + " ";
    EXPECT_NE(ran.out.find(usage), std::string::npos) << ran.out;
    // Wording and type names that CLI11 puts into help by default, and the brace that opens its
    // value sets. Finding one means an option or heading still lacks a readable name of its own.
    for (const char* word : {"TEXT", "INT", "ENUM", "{", "SUBCOMMAND", "Subcommands"}) {
      EXPECT_EQ(ran.out.find(word), std::string::npos) << word;
    }
    // Every help must carry this example, because a name such as -ROLL is otherwise read as an
    // option; the getadr row with "-DUP" shows the resulting error.
    EXPECT_NE(ran.out.find("goes after \"--\":\n  eptable getadr t.hp -- -ROLL\n"),
              std::string::npos);
  }
  const TRan build = Eptable({"build", "--help"});
  // The trailing space ends each placeholder, so "48|49" followed directly by more text would not
  // match.
  for (const char* option : {"--pick first|last ", "--header 48|49 ", "-o,--output FILE "}) {
    EXPECT_NE(build.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace ept
