#include "io/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "model/exception.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_dir.h"

namespace ept {
namespace {

namespace fs = std::filesystem;

class FileIoTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return temp_.Path(name); }
  int FilesInDir() const {
    return static_cast<int>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  TTempDir temp_{"ept_file_io"};
  const fs::path& dir_ = temp_.path();
};

TEST_F(FileIoTest, WritesAndReadsEveryByte) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  WriteFileReplacing(Path("all.bin"), bytes);
  EXPECT_EQ(ReadFileBytes(Path("all.bin")), bytes);
  EXPECT_EQ(FilesInDir(), 1);  // no temporary file left behind
}

TEST_F(FileIoTest, ReplacingKeepsTheExistingPermissionsAndLength) {
  const std::string path = Path("table.hp");
  WriteFileReplacing(path, std::string(1000, 'x'));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  WriteFileReplacing(path, "short");
  EXPECT_EQ(ReadFileBytes(path), "short");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(FileIoTest, NewFileGetsTheUmaskPermissions) {
  const mode_t old = ::umask(022);
  WriteFileReplacing(Path("new.hp"), "x");
  ::umask(old);
  struct stat info {};
  ASSERT_EQ(::stat(Path("new.hp").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(FileIoTest, ThroughALinkTheLinkedFileIsReplaced) {
  const std::string real = Path("real.hp");
  const std::string link = Path("link.hp");
  WriteFileReplacing(real, "old");
  fs::create_symlink(real, link);
  WriteFileReplacing(link, "new");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(real), "new");
  EXPECT_EQ(FilesInDir(), 2);
}

TEST_F(FileIoTest, ThroughALinkToNoFileTheFileIsMadeWhereTheLinkLeads) {
  fs::create_directory(Path("sub"));
  fs::create_symlink("made.hp", Path("sub/relative.hp"));  // read from the link's folder
  fs::create_symlink(Path("sub/relative.hp"), Path("chain.hp"));
  fs::create_symlink("no/such/t.hp", Path("nowhere.hp"));
  WriteFileReplacing(Path("chain.hp"), "new");
  EXPECT_TRUE(fs::is_symlink(Path("chain.hp")));
  EXPECT_TRUE(fs::is_symlink(Path("sub/relative.hp")));
  EXPECT_EQ(ReadFileBytes(Path("sub/made.hp")), "new");

  EXPECT_EQ(ErrorOf([&] { CheckFileWritable(Path("nowhere.hp")); }),
            "Cannot create file " + Path("nowhere.hp") + ": No such file or directory");
  EXPECT_EQ(ErrorOf([&] { WriteFileReplacing(Path("nowhere.hp"), "x"); }),
            "Cannot create file " + Path("nowhere.hp") + ": No such file or directory");
  EXPECT_TRUE(fs::is_symlink(Path("nowhere.hp")));
  EXPECT_EQ(FilesInDir(), 3);
}

TEST_F(FileIoTest, LongestNameThatFitsTheFolderCanBeWritten) {
  const std::string path = Path(std::string(255, 'n'));
  WriteFileReplacing(path, "x");
  EXPECT_EQ(ReadFileBytes(path), "x");
  EXPECT_EQ(FilesInDir(), 1);
}

// Each refusal says why, in the system's words, and leaves every name as it was: a loop of
// symbolic links is no place for a file, and the links stay links.
TEST_F(FileIoTest, TargetsThatCannotBeMadeAreRefusedWithTheReason) {
  fs::create_directory(Path("sub"));
  WriteFileReplacing(Path("file"), "x");
  fs::create_symlink("loop2", Path("loop1"));
  fs::create_symlink("loop1", Path("loop2"));
  fs::create_symlink("self", Path("self"));
  fs::create_symlink("loop1", Path("into-loop"));
  const struct {
    std::string target;
    std::string why;
  } cases[] = {
      {Path("no/such/folder/t.hp"), "No such file or directory"},
      {Path("sub"), "Is a directory"},
      {Path("file/t.hp"), "Not a directory"},
      {Path("loop1"), "Too many levels of symbolic links"},
      {Path("self"), "Too many levels of symbolic links"},
      {Path("into-loop"), "Too many levels of symbolic links"},
      {Path("loop1/t.hp"), "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    const std::string message = "Cannot create file " + c.target + ": " + c.why;
    EXPECT_EQ(ErrorOf([&] { WriteFileReplacing(c.target, "x"); }), message);
    EXPECT_EQ(ErrorOf([&] { CheckFileWritable(c.target); }), message);
    EXPECT_EQ(ErrorOf([&] { TPendingFile pending(c.target, "x"); }), message);
  }
  EXPECT_TRUE(fs::is_directory(Path("sub")));
  EXPECT_EQ(fs::read_symlink(Path("loop1")), "loop2");
  EXPECT_EQ(fs::read_symlink(Path("loop2")), "loop1");
  EXPECT_EQ(fs::read_symlink(Path("self")), "self");
  EXPECT_EQ(FilesInDir(), 6);
}

// Root replacing a user's file gives the new one back to the user; a hard link to the old
// file keeps the old content, as the name now leads to a new file.
TEST_F(FileIoTest, ReplacingKeepsTheOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const std::string path = Path("table.hp");
  WriteFileReplacing(path, "old");
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path.c_str(), 06755), 0);
  fs::create_hard_link(path, Path("other.hp"));
  WriteFileReplacing(path, "new");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 06755u);  // the change of owner cleared no bit
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(ReadFileBytes(Path("other.hp")), "old");
  // A new file is root's.
  WriteFileReplacing(Path("new.hp"), "x");
  ASSERT_EQ(::stat(Path("new.hp").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u);
}

TEST_F(FileIoTest, DevicesArePassedTheBytesAndNeverReplaced) {
  WriteFileReplacing("/dev/null", "table");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // Through a link, and with the device's own reason when it fails.
  fs::create_symlink("/dev/full", Path("full"));
  EXPECT_EQ(ErrorOf([&] { WriteFileReplacing(Path("full"), "table"); }),
            "Cannot write file " + Path("full") + ": No space left on device");
  EXPECT_TRUE(fs::is_symlink(Path("full")));
  EXPECT_EQ(FilesInDir(), 1);
}

TEST_F(FileIoTest, AFifoReceivesTheBytes) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::future<std::string> read =
      std::async(std::launch::async, [&] { return ReadFileBytes(fifo); });
  WriteFileReplacing(fifo, "the table");
  EXPECT_EQ(read.get(), "the table");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(FilesInDir(), 1);
}

// The check before a save says what the save would say, and leaves nothing behind.
TEST_F(FileIoTest, TheWritableCheckAgreesWithTheSave) {
  fs::create_directory(Path("sub"));
  WriteFileReplacing(Path("old.hp"), "old");
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_symlink(Path("old.hp"), Path("link.hp"));
  const struct {
    std::string target;
    bool writable;
  } cases[] = {
      {Path("new.hp"), true},        {Path("old.hp"), true}, {Path("link.hp"), true},
      {"/dev/null", true},           {Path("fifo"), true},   {"/dev/stdout", true},
      {Path("no/such/t.hp"), false}, {Path("sub"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf([&] { CheckFileWritable(c.target); }).rfind("Cannot create file ", 0),
              c.writable ? std::string::npos : 0u)
        << c.target;
  }
  EXPECT_EQ(FilesInDir(), 4);
  EXPECT_EQ(ReadFileBytes(Path("old.hp")), "old");
  EXPECT_TRUE(fs::is_symlink(Path("link.hp")));
}

TEST_F(FileIoTest, PendingFilesChangeNothingUntilCommitted) {
  const std::string a = Path("a.a");
  const std::string b = Path("b.a");
  WriteFileReplacing(a, "old a");
  {
    TPendingFile first(a, "new a");
    TPendingFile second(b, "new b");
    EXPECT_FALSE(first.inPlace());
    EXPECT_EQ(ReadFileBytes(a), "old a");
    EXPECT_FALSE(fs::exists(b));
  }  // dropped: their temporary files go with them
  EXPECT_EQ(ReadFileBytes(a), "old a");
  EXPECT_EQ(FilesInDir(), 1);

  TPendingFile first(a, "new a");
  TPendingFile second(b, "new b");
  CommitAll({&first, nullptr, &second});
  EXPECT_EQ(ReadFileBytes(a), "new a");
  EXPECT_EQ(ReadFileBytes(b), "new b");
  EXPECT_EQ(FilesInDir(), 2);
}

// A pending file made before its bytes are known holds its temporary file from then on, and
// nothing of it is left where it is dropped, before its bytes or after them.
TEST_F(FileIoTest, APendingFileMadeBeforeItsBytesHoldsItsPlaceUntilCommitted) {
  const std::string a = Path("a.hp");
  WriteFileReplacing(a, "old a");
  ASSERT_EQ(::chmod(a.c_str(), 0640), 0);
  {
    TPendingFile made(a);
    EXPECT_EQ(FilesInDir(), 2);  // the target and its temporary file
    EXPECT_FALSE(made.inPlace());
  }
  EXPECT_EQ(FilesInDir(), 1);
  {
    TPendingFile stored(a);
    stored.Store("new a");
    EXPECT_EQ(ReadFileBytes(a), "old a");
  }
  EXPECT_EQ(ReadFileBytes(a), "old a");
  EXPECT_EQ(FilesInDir(), 1);

  TPendingFile file(a);
  file.Store("new a");
  file.Commit();
  EXPECT_EQ(ReadFileBytes(a), "new a");
  struct stat info {};
  ASSERT_EQ(::stat(a.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesInDir(), 1);
}

// The temporary file waits beside the target while the bytes are made: should it be removed
// meanwhile, the save fails by name and the target stays as it was.
TEST_F(FileIoTest, ATemporaryFileRemovedBeforeTheCommitFailsTheSave) {
  const std::string a = Path("a.hp");
  WriteFileReplacing(a, "old a");
  for (const bool beforeTheBytes : {true, false}) {
    SCOPED_TRACE(beforeTheBytes ? "removed before the bytes" : "removed after the bytes");
    TPendingFile file(a);
    const auto removeTemporary = [&] {
      for (const auto& entry : fs::directory_iterator(dir_)) {
        if (entry.path().filename().string().rfind(".ept.", 0) == 0) fs::remove(entry.path());
      }
      ASSERT_EQ(FilesInDir(), 1);
    };
    if (beforeTheBytes) removeTemporary();
    file.Store("new a");
    if (!beforeTheBytes) removeTemporary();
    EXPECT_EQ(ErrorOf([&] { file.Commit(); }),
              "Cannot write file " + a + ": No such file or directory");
    EXPECT_EQ(ReadFileBytes(a), "old a");
    EXPECT_EQ(FilesInDir(), 1);
  }
}

TEST_F(FileIoTest, ADeviceThatFailsLeavesTheFilesCommittedWithItAsTheyWere) {
  const std::string a = Path("a.a");
  WriteFileReplacing(a, "old a");
  TPendingFile file(a, "new a");
  TPendingFile device("/dev/full", "new b");
  EXPECT_TRUE(device.inPlace());
  EXPECT_EQ(ErrorOf([&] {
              CommitAll({&file, &device});
            }),
            "Cannot write file /dev/full: No space left on device");
  EXPECT_EQ(ReadFileBytes(a), "old a");
}

TEST_F(FileIoTest, ANameOfAnOpenDescriptorIsWrittenThroughIt) {
  // A file opened for appending, then one without a name left: neither may be replaced.
  const std::string log = Path("log");
  WriteFileReplacing(log, "log\n");
  const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(appending, 0);
  WriteFileReplacing("/dev/fd/" + std::to_string(appending), "table");
  ::close(appending);
  EXPECT_EQ(ReadFileBytes(log), "log\ntable");

  const int nameless = ::open(Path("gone").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(nameless, 0);
  ASSERT_EQ(::unlink(Path("gone").c_str()), 0);
  WriteFileReplacing("/proc/self/fd/" + std::to_string(nameless), "table");
  char back[16] = {};
  EXPECT_EQ(::pread(nameless, back, sizeof back, 0), 5);
  ::close(nameless);
  EXPECT_EQ(std::string(back), "table");
  EXPECT_TRUE(fs::is_symlink("/dev/fd"));
  EXPECT_EQ(FilesInDir(), 1);
}

TEST_F(FileIoTest, ReadErrorsNameTheFile) {
  const std::string missing = Path("missing.a");
  EXPECT_EQ(ErrorOf([&] { ReadFileBytes(missing); }),
            "Cannot open file " + missing + ": No such file or directory");
  EXPECT_EQ(ErrorOf([&] { ReadFileBytes(dir_.string()); }),
            "Cannot open file " + dir_.string() + ": Is a directory");
}

// The handlers that remove pending files take the place of the default actions only: a signal
// that the program was started with ignored (nohup's SIGHUP, a shell's SIGPIPE) stays so, and
// the signals are not left held back.
TEST(PendingFileSignalsTest, ReplaceTheDefaultActionsAndKeepIgnoredSignalsIgnored) {
  struct sigaction hangUp {};
  struct sigaction user {};
  ASSERT_EQ(::sigaction(SIGHUP, nullptr, &hangUp), 0);
  ASSERT_EQ(::sigaction(SIGUSR1, nullptr, &user), 0);
  ::signal(SIGHUP, SIG_IGN);
  ::signal(SIGUSR1, SIG_DFL);
  sigset_t before;
  ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, nullptr, &before), 0);

  RemovePendingFilesOnSignals();

  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGHUP, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  ASSERT_EQ(::sigaction(SIGUSR1, nullptr, &now), 0);
  EXPECT_NE(now.sa_handler, SIG_DFL);
  EXPECT_NE(now.sa_handler, SIG_IGN);
  sigset_t after;
  ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, nullptr, &after), 0);
  for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGPIPE, SIGUSR1}) {
    EXPECT_EQ(sigismember(&after, signal), sigismember(&before, signal)) << signal;
  }
  ::sigaction(SIGHUP, &hangUp, nullptr);
  ::sigaction(SIGUSR1, &user, nullptr);
}

}  // namespace
}  // namespace ept
