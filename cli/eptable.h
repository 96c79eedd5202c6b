#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <vector>

namespace ept {

/// The eptable command line: parses the arguments, runs the command and reports on `out` and
/// `err`; "-" as a file name reads `in` or writes `out`. Returns the exit status: 0 done, 1 bad
/// input, a miss or a file error (standard output too: a failed write to `out` ends in "Cannot
/// write standard output" and 1), 2 bad usage. Where `keptToExit` is given, what the command
/// built is put there rather than freed, for a caller that ends the process next.
int RunEptable(int argc, const char* const* argv, std::istream& in, std::ostream& out,
               std::ostream& err, std::vector<std::shared_ptr<const void>>* keptToExit = nullptr);

}  // namespace ept
