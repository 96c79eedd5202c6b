#pragma once

#include <istream>
#include <ostream>

namespace ept {

/// The eptable command line: parses the arguments, runs the command and reports on `out` and
/// `err`; "-" as a file name reads `in` or writes `out`. Returns the exit status: 0 done, 1 bad
/// input, a miss or a file error, 2 bad usage.
int RunEptable(int argc, const char* const* argv, std::istream& in, std::ostream& out,
               std::ostream& err);

/// RunEptable with standard input as `in`.
int RunEptable(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace ept
