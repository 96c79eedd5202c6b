#pragma once

#include <ostream>

namespace ept {

/// The eptable command line: parses the arguments, runs the command and reports on `out` and
/// `err`. Returns the exit status: 0 done, 1 bad input or a file error, 2 bad usage.
int RunEptable(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace ept
