#pragma once

// Runs a program as a user runs it, for tests of the real binaries: its output collected, its
// exit status and its peak memory measured, optionally as another user.

#include <string>
#include <vector>

namespace ept {

struct TProcessResult {
  int exitCode = -1;  // -1 when a signal ended it
  int signal = 0;
  std::string out;
  std::string err;
  long peakKilobytes = 0;  // the largest resident set
};

struct TProcessOptions {
  std::vector<std::string> environment;  // NAME=VALUE, over this process's environment
  int uid = -1;                          // run as this user (and group), when >= 0
};

/// Runs `argv` (argv[0] the program's path) to its end. Throws std::runtime_error when it
/// cannot be started.
TProcessResult RunProcess(const std::vector<std::string>& argv,
                          const TProcessOptions& options = {});

/// A user that permission bits apply to: this process's own when it is not root, otherwise
/// "nobody" (65534), if this process may become it; -1 when neither works.
int UnprivilegedUid();

}  // namespace ept
