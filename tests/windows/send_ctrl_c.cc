// A Windows program that presses Ctrl-C for a command while the command has a file pending: it
// runs the command in a console of its own, with standard output a pipe that it never reads (a
// command that writes much there waits), waits until a new file appears in FOLDER, then sends
// CTRL_C_EVENT to the console and waits for the command to end. Prints "ended <exit code>" and
// exits with 0 once the command ended after the event; exits with 1 when it ended before a file
// appeared or did not end, with 3 when the event could not be sent.
// Usage: send_ctrl_c FOLDER COMMAND [ARGUMENT...]
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The files and folders in `folder`.
int CountEntries(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    ++count;
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  return count;
}

// `argument` as the command line parser of the C runtime reads it back.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

BOOL WINAPI Outlive(DWORD) { return TRUE; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: send_ctrl_c FOLDER COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  const std::wstring folder = argv[1];
  std::wstring commandLine;
  for (int i = 2; i < argc; ++i) commandLine += (i > 2 ? L" " : L"") + Quoted(argv[i]);

  // A console of its own (the standard handles stay the caller's), which the command shares.
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  ::FreeConsole();
  if (!::AllocConsole() || !::SetConsoleCtrlHandler(Outlive, TRUE)) {
    std::fprintf(stderr, "send_ctrl_c: no console (error %lu)\n", ::GetLastError());
    return 3;
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE pipeRead = nullptr;
  HANDLE pipeWrite = nullptr;
  if (!::CreatePipe(&pipeRead, &pipeWrite, &inherit, 0)) return 3;
  ::SetHandleInformation(pipeRead, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(in, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  ::SetHandleInformation(err, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);

  const int before = CountEntries(folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = pipeWrite;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
    std::fprintf(stderr, "send_ctrl_c: cannot run the command (error %lu)\n", ::GetLastError());
    return 3;
  }
  ::CloseHandle(pipeWrite);

  for (int waited = 0; CountEntries(folder) <= before; waited += 10) {
    if (::WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0 || waited > 60000) {
      std::fputs("send_ctrl_c: no new file appeared while the command ran\n", stderr);
      ::TerminateProcess(process.hProcess, 1);
      return 1;
    }
  }
  if (!::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
    std::fprintf(stderr, "send_ctrl_c: cannot send Ctrl-C (error %lu)\n", ::GetLastError());
    ::TerminateProcess(process.hProcess, 1);
    return 3;
  }
  if (::WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
    std::fputs("send_ctrl_c: the command did not end after Ctrl-C\n", stderr);
    ::TerminateProcess(process.hProcess, 1);
    return 1;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  std::printf("ended %#lx\n", code);
  return 0;
}
