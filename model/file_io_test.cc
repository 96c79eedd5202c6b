#include "model/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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

TEST_F(FileIoTest, LongestNameThatFitsTheFolderCanBeWritten) {
  const std::string path = Path(std::string(255, 'n'));
  WriteFileReplacing(path, "x");
  EXPECT_EQ(ReadFileBytes(path), "x");
  EXPECT_EQ(FilesInDir(), 1);
}

TEST_F(FileIoTest, MissingFolderCannotBeCreated) {
  const std::string path = Path("no/such/folder/t.hp");
  EXPECT_EQ(ErrorOf([&] { WriteFileReplacing(path, "x"); }), "Cannot create file " + path);
}

TEST_F(FileIoTest, FolderAsTargetIsRefusedAndKept) {
  fs::create_directory(Path("sub"));
  EXPECT_EQ(ErrorOf([&] { WriteFileReplacing(Path("sub"), "x"); }),
            "Cannot create file " + Path("sub"));
  EXPECT_TRUE(fs::is_directory(Path("sub")));
}

TEST_F(FileIoTest, ReadErrorsNameTheFile) {
  const std::string missing = Path("missing.a");
  EXPECT_EQ(ErrorOf([&] { ReadFileBytes(missing); }),
            "Cannot open file " + missing + ": No such file or directory");
  EXPECT_EQ(ErrorOf([&] { ReadFileBytes(dir_.string()); }),
            "Cannot open file " + dir_.string() + ": Is a directory");
}

}  // namespace
}  // namespace ept
