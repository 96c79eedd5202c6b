// The names that eptable.exe hands the system, run under Wine (scripts/test-windows). Wine takes
// a path of any length, so a table built there past MAX_PATH shows nothing; the names
// themselves show whether a path of 260 characters or more gets its "\\?\" form, which
// Windows needs for it.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "io/file_io.h"

namespace ept {
namespace {

constexpr wchar_t kLong[] = L"\\\\?\\";

std::wstring Wide(const std::string& utf8) {
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                        nullptr, nullptr);
  return text;
}

// `start` followed by folders of 50 letters and a last name, `length` characters in all.
std::string PathOf(const std::string& start, size_t length, char separator = '\\') {
  std::string path = start;
  while (length - Wide(path).size() > 60) path += std::string(50, 'a') + separator;
  path += std::string(length - Wide(path).size(), 'b');
  return path;
}

std::wstring CurrentFolder() {
  std::wstring folder(::GetCurrentDirectoryW(0, nullptr), L'\0');
  folder.resize(::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
  if (!folder.ends_with(L'\\')) folder += L'\\';
  return folder;
}

struct TNameCase {
  const char* what;
  std::string name;       // UTF-8, as eptable is given it
  std::wstring expected;  // what the system's calls get
};

TEST(SystemFileNameTest, APathOf260CharactersOrMoreTakesItsLongForm) {
  const std::string d259 = PathOf("C:\\", 259);
  const std::string d260 = PathOf("C:\\", 260);
  const std::string d300 = PathOf("C:\\", 300);
  const std::string unc300 = PathOf("\\\\server\\share\\", 300);
  const std::string slashes = PathOf("C:/", 300, '/');
  std::wstring backslashed = Wide(slashes);
  for (wchar_t& c : backslashed) c = c == L'/' ? L'\\' : c;
  const std::string beyond = PathOf("C:\\Zürich ü\\", 300);
  const std::string up = d300 + "\\..\\t.hp";
  const std::string relative = PathOf("", 300);
  const std::wstring cwd = CurrentFolder();

  const TNameCase cases[] = {
      {"a short drive path", "C:\\hp48\\t.hp", L"C:\\hp48\\t.hp"},
      {"259 characters", d259, Wide(d259)},
      {"260 characters", d260, kLong + Wide(d260)},
      {"300 characters", d300, kLong + Wide(d300)},
      {"letters beyond ASCII", beyond, kLong + Wide(beyond)},
      {"forward slashes", slashes, kLong + backslashed},
      {"\"..\" settled", up, kLong + Wide(d300.substr(0, d300.rfind('\\'))) + L"\\t.hp"},
      {"a network name", unc300, L"\\\\?\\UNC\\" + Wide(unc300.substr(2))},
      {"a short network name", "\\\\server\\share\\t.hp", L"\\\\server\\share\\t.hp"},
      {"a short relative name", "t.hp", L"t.hp"},
      {"a relative name whose full path is long", relative, kLong + cwd + Wide(relative)},
      {"a relative name just short enough", PathOf("", 259 - cwd.size()),
       Wide(PathOf("", 259 - cwd.size()))},
      {"already in the long form", "\\\\?\\" + d300, kLong + Wide(d300)},
      {"a short name in the long form", "\\\\?\\C:\\t.hp", L"\\\\?\\C:\\t.hp"},
      {"a device", "NUL", L"NUL"},
      {"a device by its system name", "\\\\.\\NUL", L"\\\\.\\NUL"},
      {"no UTF-8", "caf\xe9.hp", L""},
  };
  for (const TNameCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring got = SystemFileName(c.name);
    EXPECT_EQ(got, c.expected) << Utf8(got);
  }
}

TEST(SystemFileNameTest, ATemporaryFileBesideALongTargetTakesTheLongFormToo) {
  const std::string tag = ".ept.0123456789ab.tmp";
  // A target of 250 characters, whose temporary file beside it has 267.
  const std::string folder = PathOf("C:\\", 245) + "\\";
  const std::wstring target = SystemFileName(folder + "t.hp");
  ASSERT_EQ(target.size(), 250U);
  EXPECT_EQ(TemporaryNameBeside(target, Wide(tag)), kLong + Wide(folder + tag));
  EXPECT_EQ(TemporaryNameBeside(L"C:\\hp48\\t.hp", Wide(tag)), Wide("C:\\hp48\\" + tag));
  const std::wstring longTarget = SystemFileName(PathOf("C:\\", 300));
  EXPECT_EQ(TemporaryNameBeside(longTarget, Wide(tag)),
            longTarget.substr(0, longTarget.rfind(L'\\') + 1) + Wide(tag));
  EXPECT_EQ(TemporaryNameBeside(L"t.hp", Wide(tag)), Wide(tag));
}

}  // namespace
}  // namespace ept
