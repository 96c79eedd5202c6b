// The real eptable under bad input and failing file systems: every case ends with a table or
// with one clear message, never with a crash; memory stays in proportion to the input; and a
// failed save leaves the table that was there before exactly as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "io/file_io.h"
#include "table/table_reader.h"
#include "tests/run_process.h"
#include "tests/support/temp_dir.h"

namespace ept {
namespace {

namespace fs = std::filesystem;

class RobustnessTest : public testing::Test {
 protected:
  void SetUp() override {
    // Open to all, so that the tests that run eptable as another user can work here.
    fs::permissions(dir_, fs::perms::all);
  }
  void TearDown() override {
    // What a test made read-only must be writable again for the folder to go.
    std::error_code ignored;
    for (const auto& e : fs::recursive_directory_iterator(dir_, ignored)) {
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  std::string Path(const std::string& name) const { return temp_.Path(name); }
  int FilesIn(const fs::path& folder) const {
    return static_cast<int>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }

  // Writes a file in pieces, so that a large input never sits in this process's memory (a
  // child starts with this process's pages, and its peak memory would count them).
  std::string MakeFile(const std::string& name,
                       const std::function<void(std::FILE*)>& write) const {
    std::string path = Path(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    write(f);
    std::fclose(f);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    return path;
  }

  static TProcessResult Eptable(std::vector<std::string> args, TProcessOptions options = {}) {
    args.insert(args.begin(), EPT_EPTABLE);
    // The fault shim is preloaded before the sanitizers' runtime, which they must be told.
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                                  ":verify_asan_link_order=0");
    return RunProcess(args, options);
  }

  TTempDir temp_{"ept_robust"};
  const fs::path& dir_ = temp_.path();
};

// One line of standard error, "eptable: " and a message that names `file`.
void ExpectOneMessageNaming(const TProcessResult& r, const std::string& file) {
  EXPECT_EQ(r.err.rfind("eptable: ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
}

// What a refused list gives on standard error: "eptable: " lines that each name `file` (a bad
// line each, at most 20 of them, or one fault of the whole list), then maybe how many more lines
// cannot be read and how to leave out the ones out of range.
void ExpectMessagesNaming(const TProcessResult& r, const std::string& file) {
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.back(), '\n') << r.err;
  int naming = 0;
  size_t start = 0;
  for (size_t end = r.err.find('\n'); end != std::string::npos;
       start = end + 1, end = r.err.find('\n', start)) {
    const std::string line = r.err.substr(start, end - start);
    EXPECT_EQ(line.rfind("eptable: ", 0), 0u) << line;
    if (line.rfind("eptable: and ", 0) == 0 && line.ends_with(" that cannot be read")) continue;
    if (line == "eptable: use --skip-out-of-range to leave them out") continue;
    EXPECT_EQ(line.find(file), 9u) << line;
    ++naming;
  }
  EXPECT_GE(naming, 1);
  EXPECT_LE(naming, 20);
}

// Inputs far outside what a list holds.
TEST_F(RobustnessTest, HugeAndStrangeListsGiveATableOrMessagesNamingTheList) {
  struct Case {
    const char* name;
    std::function<void(std::FILE*)> write;
    int exitCode;
    const char* message;  // part of the message, for exit code 1
  };
  const std::vector<Case> cases = {
      {"a million lines",
       [](std::FILE* f) {
         for (int i = 0; i < 1000000; ++i) std::fprintf(f, "=N%07d\tEQU\t#%05X\n", i, i % 0xFFFFF);
       },
       1, "must stay below 1048576"},
      {"50 MB of random bytes",  // a NUL ends the text early
       [](std::FILE* f) {
         std::mt19937 random(1);
         std::vector<unsigned char> block(1 << 20);
         for (int mb = 0; mb < 50; ++mb) {
           for (unsigned char& b : block) b = static_cast<unsigned char>(random());
           std::fwrite(block.data(), 1, block.size(), f);
         }
       },
       1, "this looks like a binary file, not a list"},
      {"50 MB of random bytes without NUL",
       [](std::FILE* f) {
         std::mt19937 random(2);
         std::vector<unsigned char> block(1 << 20);
         for (int mb = 0; mb < 50; ++mb) {
           for (unsigned char& b : block) b = static_cast<unsigned char>(1 + random() % 255);
           std::fwrite(block.data(), 1, block.size(), f);
         }
       },
       1, "is Not an hex value"},
      {"one 10 MB line",
       [](std::FILE* f) {
         std::fputc('=', f);
         const std::string block(1 << 20, 'A');
         for (int mb = 0; mb < 10; ++mb) std::fwrite(block.data(), 1, block.size(), f);
         std::fputs(" EQU #12345\n", f);
       },
       0, ""},
      {"one 10 MB line without a blank",
       [](std::FILE* f) {
         const std::string block(1 << 20, '=');
         for (int mb = 0; mb < 10; ++mb) std::fwrite(block.data(), 1, block.size(), f);
       },
       0, ""},
      {"50,000 lines of \"=\"",
       [](std::FILE* f) {
         for (int i = 0; i < 50000; ++i) std::fputs("=\n", f);
       },
       0, ""},
      {"70,000 lines of \"=\"",
       [](std::FILE* f) {
         for (int i = 0; i < 70000; ++i) std::fputs("=\r\n", f);
       },
       1, "must stay below 1048576"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string list = MakeFile("list.a", c.write);
    const std::string table = Path("list.hp");
    fs::remove(table);
    const TProcessResult r = Eptable({"build", list, "-o", table});
    ASSERT_EQ(r.signal, 0) << r.err;
    ASSERT_EQ(r.exitCode, c.exitCode) << r.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(r.err, "");
      EXPECT_NO_THROW(ReadEntryTable(ReadFileBytes(table)));
    } else {
      ExpectMessagesNaming(r, list);
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(table));
    }
#ifndef EPT_SANITIZED  // the sanitizers' own memory would swamp the figure
    const long inputKilobytes = static_cast<long>(fs::file_size(list) / 1024);
    EXPECT_LE(r.peakKilobytes, 64L * 1024 + 8 * inputKilobytes) << "input " << inputKilobytes;
#endif
  }
}

// Inputs without end, or larger than the memory, under a limit of the address space as a user
// sets one: every command ends with one message that names its input, never with an abort.
// A list ends at its first NUL; a table file is read no further than the longest table.
TEST_F(RobustnessTest, InputsBeyondTheMemoryEndWithAMessageNamingTheFile) {
#ifdef EPT_SANITIZED
  GTEST_SKIP() << "the sanitizers' runtime reserves more address space than the limit allows";
#endif
  const std::string sparse = Path("sparse.a");
  MakeFile("sparse.a", [](std::FILE*) {});
  fs::resize_file(sparse, std::uintmax_t{3} << 30);  // 3 GB of holes: NUL bytes to a reader
  const std::string eptable = EPT_EPTABLE;
  const std::string tooLong = "the file is longer than 524296 bytes";
  // A reader of a list keeps the NUL bytes that end its text at once: a binary file.
  const std::string binary = "this looks like a binary file, not a list";
  struct Case {
    std::string command;  // for sh, after the limit
    std::string file;     // the input its message names
    std::string message;  // part of the message
  };
  const std::vector<Case> cases = {
      {"build /dev/zero -o " + Path("z.hp"), "/dev/zero", binary},
      {"build /dev/urandom -o " + Path("u.hp"), "/dev/urandom", ""},
      {"build " + sparse, sparse, binary},
      {"yes '=A X #1' | \"$0\" build - -o " + Path("y.hp"), "standard input",
       "The table of these 61605 entries"},
      {"yes '* a note, no entry' | \"$0\" build - -o " + Path("n.hp"), "Cannot read standard input",
       "Cannot allocate memory"},
      {"build /dev/zero --prefer /dev/zero -o " + Path("p.hp"), "/dev/zero", binary},
      {"check /dev/zero", "/dev/zero", tooLong},
      {"check " + sparse, sparse, tooLong},
      {"check - < /dev/zero", "standard input", tooLong},
      {"dump /dev/urandom", "/dev/urandom", tooLong},
      {"stats /dev/zero", "/dev/zero", tooLong},
      {"names /dev/zero", "/dev/zero", tooLong},
      {"getnam /dev/zero 0", "/dev/zero", tooLong},
      {"getadr /dev/zero X", "/dev/zero", tooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // A note without end fills the memory: a lower limit makes it quick.
    const char* limit = c.message == "Cannot allocate memory" ? "300000" : "2000000";
    const std::string script = std::string("ulimit -v ") + limit + "; " +
                               (c.command.find("\"$0\"") == std::string::npos ? "\"$0\" " : "") +
                               c.command;
    const TProcessResult r = RunProcess({"/bin/sh", "-c", script, eptable});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    ExpectOneMessageNaming(r, c.file);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(FilesIn(dir_), 1);  // no table, no temporary file
}

// A previous table of the target's name, which a failed save must leave alone.
constexpr char kOldTable[] = "HPHP48-X the table that was there before";

// On a disk that fills up or fails to flush, a failed command names the file, leaves its input
// and every file it was to replace as they were, and no half-written file beside them. Dump's
// two files change together or not at all.
TEST_F(RobustnessTest, AFailedSaveNamesTheFileAndKeepsThePreviousFiles) {
  const std::string list = MakeFile("list.a", [](std::FILE* f) {
    for (int i = 0; i < 2000; ++i) std::fprintf(f, "=NAME%d EQU #%05X\n", i, 7 * i);
  });
  const std::string table = Path("t.hp");
  ASSERT_EQ(Eptable({"build", list, "-o", table, "-q"}).exitCode, 0);
  const std::string old = Path("old.hp");
  const std::string dumped = Path("dumped.a");
  const std::string kept = Path("kept.a");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* fault;  // EPT_FAULT for the shim
    std::string file;   // the file the message names
  };
  const std::vector<Case> cases = {
      {"build, the disk fills up", {"build", list, "-o", old}, "enospc", old},
      {"build, the disk fails to flush", {"build", list, "-o", old}, "fsync", old},
      {"dump, the disk fills up",
       {"dump", table, "-o", dumped, "--survivors", kept},
       "enospc",
       dumped},
      {"dump, the disk fails to flush",
       {"dump", table, "-o", dumped, "--survivors", kept},
       "fsync",
       dumped},
      {"dump, the disk fills up at the second file",
       {"dump", table, "-o", dumped, "--survivors", kept},
       "enospc2",
       kept},
  };
  const std::string tableBytes = ReadFileBytes(table);
  const std::string listBytes = ReadFileBytes(list);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& previous : {old, dumped, kept}) WriteFileReplacing(previous, kOldTable);
    const TProcessResult r = Eptable(c.args, {{std::string("LD_PRELOAD=") + EPT_FAULT_SHIM,
                                               std::string("EPT_FAULT=") + c.fault}});
    ASSERT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 1);
    ExpectOneMessageNaming(r, c.file);
    EXPECT_NE(r.err.find("Cannot write file " + c.file + ": "), std::string::npos) << r.err;
    for (const std::string& previous : {old, dumped, kept}) {
      EXPECT_EQ(ReadFileBytes(previous), kOldTable) << previous;
    }
    EXPECT_EQ(ReadFileBytes(table), tableBytes);
    EXPECT_EQ(ReadFileBytes(list), listBytes);
    EXPECT_EQ(FilesIn(dir_), 5) << "a half-written file is left";
  }
}

TEST_F(RobustnessTest, ASaveWhereItMayNotWriteNamesTheFileAndKeepsThePreviousTable) {
  const int uid = UnprivilegedUid();
  if (uid < 0) GTEST_SKIP() << "running as root and cannot become another user";
  const std::string list = MakeFile("list.a", [](std::FILE* f) { std::fputs("=A X #1\n", f); });

  // A read-only folder.
  fs::create_directory(Path("ro"));
  const std::string inReadOnly = Path("ro/t.hp");
  WriteFileReplacing(inReadOnly, kOldTable);
  fs::permissions(inReadOnly, fs::perms::owner_read | fs::perms::others_read);
  fs::permissions(Path("ro"), fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  // A read-only file in a folder open to all.
  const std::string readOnlyFile = Path("read-only.hp");
  WriteFileReplacing(readOnlyFile, kOldTable);
  fs::permissions(readOnlyFile, fs::perms::owner_read | fs::perms::others_read);

  for (const std::string& table : {inReadOnly, readOnlyFile}) {
    SCOPED_TRACE(table);
    TProcessOptions asUser;
    asUser.uid = uid;
    const TProcessResult r = Eptable({"build", list, "-o", table}, asUser);
    ASSERT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "eptable: Cannot create file " + table + ": Permission denied\n");
    EXPECT_EQ(ReadFileBytes(table), kOldTable);
  }
  EXPECT_EQ(FilesIn(Path("ro")), 1);
}

// A device or a pipe is written into, never replaced by a file; a folder, or a place in no
// folder, is refused.
TEST_F(RobustnessTest, TargetsThatAreNoRegularFile) {
  const std::string list = MakeFile("list.a", [](std::FILE* f) { std::fputs("=A X #1\n", f); });
  ASSERT_EQ(Eptable({"build", list, "-o", Path("expected.hp"), "-q"}).exitCode, 0);
  const std::string expected = ReadFileBytes(Path("expected.hp"));
  fs::create_symlink("/dev/full", Path("full"));
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0666), 0);
  struct Case {
    std::string table;
    int exitCode;
    std::string message;  // all of standard error
  };
  const std::vector<Case> cases = {
      {Path("no such folder/t.hp"), 1,
       "eptable: Cannot create file " + Path("no such folder/t.hp") +
           ": No such file or directory\n"},
      {dir_.string(), 1, "eptable: Cannot create file " + dir_.string() + ": Is a directory\n"},
      {Path("full"), 1,
       "eptable: Cannot write file " + Path("full") + ": No space left on device\n"},
      {"/dev/null", 0, ""},
      {Path("fifo"), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // A FIFO is opened once a reader has come.
    std::future<std::string> reader;
    if (fs::is_fifo(c.table)) {
      reader = std::async(std::launch::async, [&] { return ReadFileBytes(c.table); });
    }
    const TProcessResult r = Eptable({"build", list, "-o", c.table, "-q"});
    ASSERT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.message);
    if (reader.valid()) {
      // Should eptable never have opened it, the reader is let go rather than left waiting.
      if (r.exitCode != 0) ::close(::open(c.table.c_str(), O_WRONLY | O_NONBLOCK));
      EXPECT_EQ(reader.get(), expected);
    }
  }
  EXPECT_TRUE(fs::is_symlink(Path("full")));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_fifo(Path("fifo")));
  EXPECT_EQ(FilesIn(dir_), 4);
}

// A list whose default table name is its own name, or a table named after the list, would
// put the table in the place of the list.
TEST_F(RobustnessTest, TheTableNeverReplacesItsOwnList) {
  const std::string text = "=A X #1\n";
  const std::string list = MakeFile("list.hp", [&](std::FILE* f) { std::fputs(text.c_str(), f); });
  fs::create_symlink(list, Path("link.hp"));
  const std::vector<std::vector<std::string>> commands = {
      {"build", list},
      {"build", Path("link.hp")},
      {"build", list, "-o", Path("./list.hp")},
      {"build", Path("other.a"), "--prefer", list, "-o", list},
  };
  MakeFile("other.a", [&](std::FILE* f) { std::fputs(text.c_str(), f); });
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command.back());
    const TProcessResult r = Eptable(command);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("the table would replace its own input"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(list), text);
  }
}

// The list goes away, or may no longer be read, after it was chosen.
TEST_F(RobustnessTest, AListThatCannotBeReadNamesTheFileAndWritesNothing) {
  const std::string table = Path("t.hp");
  const std::string gone = Path("gone.a");
  {
    const TProcessResult r = Eptable({"build", gone, "-o", table});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "eptable: Cannot open file " + gone + ": No such file or directory\n");
  }
  fs::create_directory(Path("folder.a"));
  {
    const TProcessResult r = Eptable({"build", Path("folder.a"), "-o", table});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "eptable: Cannot open file " + Path("folder.a") + ": Is a directory\n");
  }
  const std::string list = MakeFile("list.a", [](std::FILE* f) { std::fputs("=A X #1\n", f); });
  {
    const TProcessResult r =
        Eptable({"build", list, "-o", table},
                {{std::string("LD_PRELOAD=") + EPT_FAULT_SHIM, "EPT_FAULT=read"}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "eptable: Cannot read file " + list + ": Input/output error\n");
  }
  const int uid = UnprivilegedUid();
  if (uid >= 0) {
    fs::permissions(list, fs::perms::owner_write);
    TProcessOptions asUser;
    asUser.uid = uid;
    const TProcessResult r = Eptable({"build", list, "-o", table}, asUser);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "eptable: Cannot open file " + list + ": Permission denied\n");
  }
  EXPECT_FALSE(fs::exists(table));
}

}  // namespace
}  // namespace ept
