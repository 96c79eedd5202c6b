// The real eptable under bad input and failing file systems: every case ends with a table or
// with one clear message, never with a crash; memory stays in proportion to the input; and a
// failed save leaves the table that was there before exactly as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/file_io.h"
#include "table/table_reader.h"
#include "tests/run_process.h"

namespace ept {
namespace {

namespace fs = std::filesystem;

class RobustnessTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("ept_robust_" + std::to_string(::getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // Open to all, so that the tests that run eptable as another user can work here.
    fs::permissions(dir_, fs::perms::all);
  }
  void TearDown() override {
    std::error_code ignored;
    for (const auto& e : fs::recursive_directory_iterator(dir_, ignored)) {
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Writes a file in pieces, so that a large input never sits in this process's memory (a
  // child starts with this process's pages, and its peak memory would count them).
  std::string MakeFile(const std::string& name,
                       const std::function<void(std::FILE*)>& write) const {
    const std::string path = Path(name);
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

  fs::path dir_;
};

// One line of standard error, "eptable: " and a message that names `file`.
void ExpectOneMessageNaming(const TProcessResult& r, const std::string& file) {
  EXPECT_EQ(r.err.rfind("eptable: ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
}

// Inputs far outside what a list holds.
TEST_F(RobustnessTest, HugeAndStrangeListsGiveATableOrOneMessage) {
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
       1, "The entry point list is empty"},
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
      ExpectOneMessageNaming(r, list);
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(table));
    }
#ifndef EPT_SANITIZED  // the sanitizers' own memory would swamp the figure
    const long inputKilobytes = static_cast<long>(fs::file_size(list) / 1024);
    EXPECT_LE(r.peakKilobytes, 64 * 1024 + 8 * inputKilobytes) << "input " << inputKilobytes;
#endif
  }
}

// A previous table of the target's name, which a failed save must leave alone.
constexpr char kOldTable[] = "HPHP48-X the table that was there before";

TEST_F(RobustnessTest, AFailedSaveNamesTheFileAndKeepsThePreviousTable) {
  const std::string list = MakeFile("list.a", [](std::FILE* f) {
    for (int i = 0; i < 2000; ++i) std::fprintf(f, "=NAME%d EQU #%05X\n", i, 7 * i);
  });
  struct Case {
    const char* name;
    const char* fault;  // EPT_FAULT for the shim
    const char* message;
  };
  static const Case kCases[] = {
      {"the disk fills up", "enospc", "Cannot write file "},
      {"the disk fails to flush", "fsync", "Cannot write file "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string table = Path("old.hp");
    WriteFileReplacing(table, kOldTable);
    const TProcessResult r = Eptable(
        {"build", list, "-o", table},
        {{std::string("LD_PRELOAD=") + EPT_FAULT_SHIM, std::string("EPT_FAULT=") + c.fault}});
    ASSERT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 1);
    ExpectOneMessageNaming(r, table);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(table), kOldTable);
    // No half-written file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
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
    ExpectOneMessageNaming(r, table);
    EXPECT_NE(r.err.find("Cannot create file " + table), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(table), kOldTable);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("ro")), fs::directory_iterator()), 1);
}

TEST_F(RobustnessTest, ATargetThatIsNoFileOrLiesInNoFolderIsRefused) {
  const std::string list = MakeFile("list.a", [](std::FILE* f) { std::fputs("=A X #1\n", f); });
  // A link to /dev/full: the save must not put a file in the place of the device (or the link).
  fs::create_symlink("/dev/full", Path("full"));
  ::mkfifo(Path("fifo").c_str(), 0666);
  for (const std::string& table :
       {Path("no such folder/t.hp"), Path("full"), Path("fifo"), dir_.string()}) {
    SCOPED_TRACE(table);
    const TProcessResult r = Eptable({"build", list, "-o", table});
    ASSERT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 1);
    ExpectOneMessageNaming(r, table);
    EXPECT_NE(r.err.find("Cannot create file " + table), std::string::npos) << r.err;
  }
  EXPECT_TRUE(fs::is_symlink(Path("full")));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_fifo(Path("fifo")));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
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
