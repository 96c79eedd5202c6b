#include "tests/run_process.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace ept {

namespace {

std::string ReadAll(int fd) {
  std::string text;
  char buffer[1 << 14];
  ::lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

// An unnamed temporary file for a child's output: a pipe could fill up and stall the child.
int TemporaryFile() {
  char name[] = "/tmp/ept_output_XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) throw std::runtime_error("cannot make a temporary file");
  ::unlink(name);
  return fd;
}

}  // namespace

TProcessResult RunProcess(const std::vector<std::string>& argv, const TProcessOptions& options) {
  std::vector<std::string> environment = options.environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view variable(*e);
    const auto sameName = [&](const std::string& o) {
      const size_t end = o.find('=');
      return variable.substr(0, end + 1) == std::string_view(o).substr(0, end + 1);
    };
    if (std::none_of(options.environment.begin(), options.environment.end(), sameName)) {
      environment.emplace_back(variable);
    }
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  const int out = TemporaryFile();
  const int err = TemporaryFile();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) {
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (options.uid >= 0 && static_cast<uid_t>(options.uid) != ::getuid()) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(options.uid) != 0 ||
          ::setuid(options.uid) != 0) {
        std::perror("cannot change the user");
        ::_exit(125);
      }
    }
    ::execve(args[0], args.data(), envp.data());
    std::perror("cannot start the program");
    ::_exit(126);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  TProcessResult result;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.peakKilobytes = usage.ru_maxrss;
  result.out = ReadAll(out);
  result.err = ReadAll(err);
  ::close(out);
  ::close(err);
  return result;
}

int UnprivilegedUid() {
  if (::getuid() != 0) return static_cast<int>(::getuid());
  constexpr int kNobody = 65534;
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 ? 0 : 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kNobody : -1;
}

}  // namespace ept
