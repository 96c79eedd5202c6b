#pragma once

#include <istream>
#include <ostream>

namespace ept {

/// The eptable command line: parses the arguments, runs the command and reports on `out` and
/// `err`; "-" as a file name reads `in` or writes `out`. Returns the exit status: 0 done, 1 bad
/// input, a miss or a file error (standard output too: a failed write to `out` ends in "Cannot
/// write standard output" and 1), 2 bad usage.
int RunEptable(int argc, const char* const* argv, std::istream& in, std::ostream& out,
               std::ostream& err);

}  // namespace ept
