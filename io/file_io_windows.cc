#include "io/file_io.h"

// Windows: names are UTF-8 inside the program and UTF-16 at the system, every call the wide
// one. A replacement is a new file beside the target, flushed and moved over it in one step.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <random>
#include <string>
#include <vector>

#include "model/exception.h"
#include "model/western_text.h"

namespace ept {

namespace {

// The system's reason for `error` (a GetLastError() code), in its own words, as UTF-8 and
// without the closing full stop, as the C library's reasons read on other systems.
std::string Why(DWORD error);

// A name whose full path is MAX_PATH (260) characters or more, in the form that the system's
// calls take at any length: "\\?\C:\...", or "\\?\UNC\server\share\..." for a network
// name. Such a name is given as a full path and is not normalised again, so "." and ".." and
// "/" are settled here, by GetFullPathNameW. Other names, device names among them, are left as
// they are, and so is a name that already has a "\\?\" or "\\.\" in front.
std::wstring LongForm(std::wstring wide) {
  if (wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) return wide;
  const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD n = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (n == 0 || n >= needed) return wide;
  full.resize(n);
  if (full.size() < MAX_PATH || full.starts_with(L"\\\\.\\")) return wide;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// The UTF-16 form of the UTF-8 `text`; empty for text that is no UTF-8.
std::wstring WideText(const std::string& text) {
  if (text.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                      static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), n);
  return wide;
}

}  // namespace

std::wstring SystemFileName(const std::string& fileName) {
  std::wstring wide = WideText(fileName);
  return wide.empty() ? wide : LongForm(std::move(wide));
}

namespace {

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string text(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                        nullptr, nullptr);
  return text;
}

std::string Why(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n > 0 && buffer != nullptr ? std::wstring(buffer, n) : std::wstring();
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() && (std::iswspace(text.back()) || text.back() == L'.')) text.pop_back();
  if (text.empty()) return "system error " + std::to_string(error);
  return Narrow(text);
}

// The wide form of `fileName` for the system's calls. A name that is no UTF-8 names no file:
// throws Exception("<what> <name>: <why>").
std::wstring WideName(const std::string& fileName, const char* what) {
  std::wstring wide = SystemFileName(fileName);
  if (wide.empty() || wide.find(L'\0') != std::wstring::npos) {
    throw Exception(std::string(what) + " " + fileName + ": " +
                    Why(fileName.empty() ? ERROR_INVALID_NAME : ERROR_NO_UNICODE_TRANSLATION));
  }
  return wide;
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

// Writes all of `bytes` to `handle`; returns 0 or the GetLastError() code of the failure.
DWORD WriteAll(HANDLE handle, std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(left, 1 << 24));
    DWORD written = 0;
    if (!::WriteFile(handle, data, chunk, &written, nullptr)) return ::GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    data += written;
    left -= written;
  }
  return 0;
}

// The part of `name` after its folder: what the system matches against its device names.
std::wstring BaseName(const std::wstring& name) {
  const size_t cut = name.find_last_of(L"\\/:");
  return cut == std::wstring::npos ? name : name.substr(cut + 1);
}

// Whether `name` is the console (CON, CONIN$, CONOUT$: in any case, with any extension and in
// any folder, as the system reads them) or a name in the device space (\\.\...). These the
// system opens only for use, not to be looked at; every other device (NUL, COM1) and a pipe
// show what they are once opened, as the system of the day reads their names.
bool IsDeviceOnlyName(const std::wstring& name) {
  if (name.rfind(L"\\\\.\\", 0) == 0 || name.rfind(L"//./", 0) == 0) return true;
  std::wstring base = BaseName(name);
  base = base.substr(0, base.find(L'.'));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  for (wchar_t& c : base) c = static_cast<wchar_t>(std::towupper(c));
  return base == L"CON" || base == L"CONIN$" || base == L"CONOUT$";
}

TFileIdentity IdentityOf(HANDLE handle) {
  TFileIdentity identity;
  const DWORD type = ::GetFileType(handle);
  if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
    identity.kind = TFileKind::kStream;
    return identity;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (type != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info)) {
    identity.kind = TFileKind::kOther;
    return identity;
  }
  identity.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TFileKind::kOther
                                                                          : TFileKind::kRegular;
  identity.known = true;
  identity.volume = info.dwVolumeSerialNumber;
  identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return identity;
}

// Opens `name` to look at it (no right to read or write asked for), through links; a folder
// too.
HANDLE OpenToLookAt(const std::wstring& name) {
  return ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

HANDLE OpenToWriteInto(const std::wstring& name) {
  return ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// The name the system gives the file that `handle` is open on, with links resolved; "" when
// it gives none.
std::wstring FinalName(HANDLE handle) {
  std::wstring name(MAX_PATH, L'\0');
  for (int tries = 0; tries < 2; ++tries) {
    const DWORD n =
        ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), 0);
    if (n == 0) return {};
    if (n < name.size()) {
      name.resize(n);
      return name;
    }
    name.resize(n + 1);
  }
  return {};
}

// How the bytes for a target get there.
enum class TWriteWay {
  kInPlace,  // written into the existing device, console or pipe
  kReplace,  // a new file moved over `file`, or made there
};

struct TTarget {
  TWriteWay way = TWriteWay::kReplace;
  std::wstring file;  // the file to write into, or to replace (through a link the linked one)
};

// Why a folder (or a device other than a stream) is neither read nor written as a file. The
// system's own word for it, ERROR_DIRECTORY, says "the directory name is invalid".
constexpr const char* kNotAFile = "It is a folder, not a file";

[[noreturn]] void CannotCreate(const std::string& fileName, DWORD error) {
  throw Exception("Cannot create file " + fileName + ": " + Why(error));
}

// How `fileName` is to be written, as TPendingFile describes. Throws
// Exception("Cannot create file <name>: <why>") for a target that may not be written that way.
TTarget ExamineTarget(const std::string& fileName) {
  TTarget target;
  target.file = WideName(fileName, "Cannot create file");
  if (IsDeviceOnlyName(target.file)) {
    target.way = TWriteWay::kInPlace;
    return target;
  }
  Handle existing(OpenToLookAt(target.file));
  if (!existing.valid()) {
    const DWORD error = ::GetLastError();
    // A file still to be made; any other fault shows when the new file is made beside it.
    if (error == ERROR_FILE_NOT_FOUND) return target;
    CannotCreate(fileName, error);
  }
  const TFileIdentity identity = IdentityOf(existing.get());
  if (identity.kind == TFileKind::kStream) {
    target.way = TWriteWay::kInPlace;
    return target;
  }
  if (identity.kind != TFileKind::kRegular) {
    const DWORD attributes = ::GetFileAttributesW(target.file.c_str());
    const bool folder =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    throw Exception("Cannot create file " + fileName + ": " +
                    (folder ? kNotAFile : "It is neither a file, a device nor a pipe"));
  }
  BY_HANDLE_FILE_INFORMATION info{};
  ::GetFileInformationByHandle(existing.get(), &info);
  // Replacing a file that may not be written would go round its protection.
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    throw Exception("Cannot create file " + fileName + ": " + Why(ERROR_ACCESS_DENIED) +
                    " (the file is read-only)");
  }
  // Through a link, the linked file is the one to replace, not the link.
  const DWORD attributes = ::GetFileAttributesW(target.file.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    const std::wstring linked = FinalName(existing.get());
    if (!linked.empty()) target.file = linked;
  }
  return target;
}

// The folder part of `file` with its separator ("" for a name in the current folder; "C:" for
// one in the current folder of drive C).
std::wstring FolderOf(const std::wstring& file) {
  const size_t cut = file.find_last_of(L"\\/:");
  return cut == std::wstring::npos ? std::wstring() : file.substr(0, cut + 1);
}

}  // namespace

std::wstring TemporaryNameBeside(const std::wstring& target, const std::wstring& tag) {
  return LongForm(FolderOf(target) + tag);
}

namespace {

// The temporary files that exist now, by name, for the console control handler to remove. The
// system runs the handler on a thread of its own while the program goes on, so a temporary file
// is made, renamed or removed together with its entry, under the lock: the handler never misses
// a file that exists nor removes one already renamed over its target. The handler keeps the lock
// until the process ends, so that no file is made or renamed once it has looked.
SRWLOCK pendingLock = SRWLOCK_INIT;

// Never destroyed: the handler may still read it while the program ends.
std::vector<std::wstring>& PendingNames() {
  static auto* names = new std::vector<std::wstring>;
  return *names;
}

class TPendingLock {
 public:
  TPendingLock() { ::AcquireSRWLockExclusive(&pendingLock); }
  TPendingLock(const TPendingLock&) = delete;
  TPendingLock& operator=(const TPendingLock&) = delete;
  ~TPendingLock() { ::ReleaseSRWLockExclusive(&pendingLock); }
};

void ForgetPendingName(const std::wstring& name) {
  std::vector<std::wstring>& names = PendingNames();
  const auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) names.erase(it);
}

// Makes a new file of a name of its own in the folder of `file`, so that the move that puts it
// in place stays within one volume, and enters it among the pending names. Returns the handle,
// open for writing, and sets `name`; on failure returns INVALID_HANDLE_VALUE with GetLastError()
// set. Others may delete the file while it is open: so may the console control handler, while
// the bytes are being written (the file goes once the process ends and the handle with it).
HANDLE CreateTemporaryBeside(const std::wstring& file, std::wstring& name) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  for (int tries = 0; tries < 100; ++tries) {
    wchar_t tag[32];
    std::swprintf(tag, 32, L".ept.%08x%04x.tmp", static_cast<unsigned>(random()),
                  (::GetCurrentProcessId() + counter++) & 0xffff);
    // Longer than the target's name: it may pass MAX_PATH where the target does not.
    name = TemporaryNameBeside(file, tag);
    const TPendingLock held;
    HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      PendingNames().push_back(name);
      return handle;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  name.clear();
  return INVALID_HANDLE_VALUE;
}

// Removes the temporary file `name` (closed, or open by this process) and its entry.
void RemoveTemporary(const std::wstring& name) {
  const TPendingLock held;
  ::DeleteFileW(name.c_str());
  ForgetPendingName(name);
}

// Moves the closed temporary file `name` over `target`; its entry goes once it has no name
// left. Returns 0 or the GetLastError() code of the failure, after which the file is still
// pending.
DWORD MoveTemporary(const std::wstring& name, const std::wstring& target) {
  const TPendingLock held;
  if (!::MoveFileExW(name.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return ::GetLastError();
  }
  ForgetPendingName(name);
  return 0;
}

// Ctrl-C, Ctrl-Break, the closing of the console, a log-off or a shutdown: removes every
// pending temporary file, then hands the event on to the system's own handler, which ends the
// process as it ends any other. The lock stays taken: the program, which may go on for the
// moment, makes and renames no file from now on.
BOOL WINAPI RemovePendingFilesAndEnd(DWORD /*event*/) {
  ::AcquireSRWLockExclusive(&pendingLock);
  for (const std::wstring& name : PendingNames()) ::DeleteFileW(name.c_str());
  return FALSE;
}

}  // namespace

void ReadFilePieces(const std::string& fileName,
                    const std::function<bool(std::string_view piece)>& take) {
  const std::wstring wide = WideName(fileName, "Cannot open file");
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
      !IsDeviceOnlyName(wide)) {
    throw Exception("Cannot open file " + fileName + ": " + kNotAFile);
  }
  Handle file(::CreateFileW(wide.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) throw Exception("Cannot open file " + fileName + ": " + Why(::GetLastError()));

  std::vector<char> buffer(1 << 16);
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;  // the writer is done
      throw Exception("Cannot read file " + fileName + ": " + Why(error));
    }
    if (n == 0 || !take(std::string_view(buffer.data(), n))) break;
  }
}

TPendingFile::TPendingFile(const std::string& fileName) : fileName_(fileName), target_(fileName) {
  const TTarget target = ExamineTarget(fileName);
  if (target.way == TWriteWay::kInPlace) {
    // Opened to see that it may be written, and again by Store(), which keeps it open.
    Handle device(OpenToWriteInto(target.file));
    if (!device.valid()) CannotCreate(fileName, ::GetLastError());
    return;
  }
  target_ = Narrow(target.file);

  // The new content goes to a file of its own beside the target.
  std::wstring temporary;
  temporaryFile_ = CreateTemporaryBeside(target.file, temporary);
  if (temporaryFile_ == INVALID_HANDLE_VALUE) {
    temporaryFile_ = nullptr;
    CannotCreate(fileName, ::GetLastError());
  }
  temporary_ = Narrow(temporary);
}

void TPendingFile::Store(std::string_view bytes) {
  // REQUIRES: not stored yet.
  assert(!stored_);
  stored_ = true;
  bytes_ = bytes;
  if (inPlace()) {
    // Written into as it is: a device or a pipe has no content to cut.
    Handle device(OpenToWriteInto(SystemFileName(target_)));
    if (!device.valid()) CannotCreate(fileName_, ::GetLastError());
    handle_ = device.release();
    return;
  }
  Handle file(temporaryFile_);
  temporaryFile_ = nullptr;
  DWORD error = WriteAll(file.get(), bytes);
  if (error == 0 && !::FlushFileBuffers(file.get())) error = ::GetLastError();
  if (!::CloseHandle(file.release()) && error == 0) error = ::GetLastError();
  if (error != 0) {
    RemoveTemporary(SystemFileName(temporary_));
    temporary_.clear();
    throw Exception("Cannot write file " + fileName_ + ": " + Why(error));
  }
  bytes_ = {};
}

TPendingFile::~TPendingFile() {
  if (handle_ != nullptr) ::CloseHandle(handle_);
  if (temporaryFile_ != nullptr) ::CloseHandle(temporaryFile_);
  if (!committed_ && !temporary_.empty()) RemoveTemporary(SystemFileName(temporary_));
}

void TPendingFile::Commit() {
  // REQUIRES: stored, and not committed yet.
  assert(stored_ && !committed_);
  DWORD error = 0;
  if (inPlace()) {
    error = WriteAll(handle_, bytes_);
    if (!::CloseHandle(handle_) && error == 0) error = ::GetLastError();
    handle_ = nullptr;
  } else {
    error = MoveTemporary(SystemFileName(temporary_), SystemFileName(target_));
  }
  if (error != 0) throw Exception("Cannot write file " + fileName_ + ": " + Why(error));
  committed_ = true;
}

TFileIdentity IdentifyFile(const std::string& fileName) {
  const std::wstring wide = SystemFileName(fileName);
  if (wide.empty()) return {};
  Handle file(OpenToLookAt(wide));
  if (!file.valid()) {
    // A device may refuse to be opened without a right to use it.
    if (IsDeviceOnlyName(wide)) return {.kind = TFileKind::kStream};
    return {};
  }
  return IdentityOf(file.get());
}

namespace {

// The system's handle of the standard stream; null when it has none.
HANDLE HandleOf(TStandardStream stream) {
  FILE* file = stream == TStandardStream::kInput    ? stdin
               : stream == TStandardStream::kOutput ? stdout
                                                    : stderr;
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(_fileno(file)));
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// `bytes` as text for a file or a pipe: each LF as CR LF, as a message line ends on Windows.
std::string WithCrLf(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16);
  for (const char c : bytes) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

}  // namespace

TFileIdentity IdentifyStandardStream(TStandardStream stream) {
  const HANDLE handle = HandleOf(stream);
  if (handle == nullptr) return {};
  return IdentityOf(handle);
}

bool IsSamePlace(const std::string& a, const std::string& b) {
  const auto full = [](const std::string& name) {
    const std::wstring wide = SystemFileName(name);
    std::wstring path(MAX_PATH, L'\0');
    for (int tries = 0; tries < 2 && !wide.empty(); ++tries) {
      const DWORD n =
          ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
      if (n == 0) break;
      if (n < path.size()) {
        path.resize(n);
        return path;
      }
      path.resize(n + 1);
    }
    return wide;
  };
  const std::wstring first = full(a);
  const std::wstring second = full(b);
  // File names on Windows are compared without regard to case.
  return ::CompareStringOrdinal(first.data(), static_cast<int>(first.size()), second.data(),
                                static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

std::filesystem::path PathOfName(const std::string& fileName) {
  return std::filesystem::path(SystemFileName(fileName));
}

std::string NameOfPath(const std::filesystem::path& path) { return Narrow(path.wstring()); }

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Narrow(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

void PrepareStandardStreams() {
  ::_setmode(_fileno(stdin), _O_BINARY);
  ::_setmode(_fileno(stdout), _O_BINARY);
}

int WriteStandardStream(TStandardStream stream, std::string_view bytes) {
  // REQUIRES: an output stream.
  assert(stream != TStandardStream::kInput);
  // Straight to the system, past the C library, which would lose the reason of a failure and
  // write a console in its code page.
  const HANDLE out = HandleOf(stream);
  if (out == nullptr) return EBADF;
  // A console shows characters, whatever its code page: names' bytes as the window shows them,
  // file names as given. Everything eptable writes to a console comes here, standard output
  // and standard error alike.
  DWORD mode = 0;
  if (::GetConsoleMode(out, &mode)) {
    const std::wstring text = WideText(Utf8ForDisplay(bytes));
    DWORD written = 0;
    return text.empty() || ::WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()),
                                           &written, nullptr)
               ? 0
               : EIO;
  }
  const std::string lines = stream == TStandardStream::kError ? WithCrLf(bytes) : std::string();
  switch (WriteAll(out, stream == TStandardStream::kError ? std::string_view(lines) : bytes)) {
    case 0:
      return 0;
    case ERROR_BROKEN_PIPE:  // the reader of the pipe went away
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    default:
      return EIO;
  }
}

int CloseStandardOutput() { return ::_close(_fileno(stdout)) == 0 ? 0 : errno; }

// Windows has no signal for a file size limit. Ctrl-C stays ignored where the program was
// started with it ignored: the system then calls no handler for it.
void RemovePendingFilesOnSignals() { ::SetConsoleCtrlHandler(RemovePendingFilesAndEnd, TRUE); }

std::string_view EarlyEndHelp() {
  return "A reader that stops before the end (eptable names t.hp | more, then q) ends eptable\n"
         "with \"Cannot write standard output: Broken pipe\" and status 1: Windows has no\n"
         "SIGPIPE. Ctrl-C, Ctrl-Break or closing the console while eptable saves leaves the\n"
         "target as it was and no temporary file beside it.";
}

std::string EntryNameOfArgument(const std::string& argument) {
  return WesternBytesOfUtf8(argument);
}

}  // namespace ept
