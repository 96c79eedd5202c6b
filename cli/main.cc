#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cli/eptable.h"
#include "cli/process_memory.h"
#include "cli/standard_output.h"
#include "io/file_io.h"

// The sanitizers check for leaks as the process exits normally.
#if defined(__SANITIZE_ADDRESS__)
#define EPT_NORMAL_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EPT_NORMAL_EXIT 1
#endif
#endif

int main(int argc, char** argv) {
  ept::PrepareStandardStreams();
  ept::RemovePendingFilesOnSignals();
  ept::PrepareBuildMemory();
  const std::vector<std::string> arguments = ept::ProgramArguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  pointers.push_back(nullptr);
  ept::TStandardOutput out;
  ept::TStandardOutput err(ept::TStandardStream::kError);
  // What the command built, held until the process ends, whose end does not free it (see there).
  std::vector<std::shared_ptr<const void>> kept;
  int status = 1;
  try {
    status = ept::RunEptable(static_cast<int>(arguments.size()), pointers.data(), std::cin, out,
                             err, &kept);
  } catch (const std::bad_alloc&) {
    // The readers refuse by name what cannot fit; this is the work past them running out.
    out.flush();
    err << "eptable: " << std::strerror(ENOMEM) << '\n';
    return 1;
  }
  // A write error that shows only on closing is reported here; an earlier one already was.
  if (out.error() == 0 && out.Close() != 0) {
    err << "eptable: " << ept::StandardOutputFault(out) << '\n';
    status = 1;
  }
#ifdef EPT_NORMAL_EXIT
  return status;
#else
  // Every output is written by now (standard error after each message). The process ends
  // without the destructors of what the command built and of the program's static objects:
  // the system takes the memory back at once, sooner than they would give it back piece by piece.
  err.flush();
  std::cout.flush();
  std::cerr.flush();
  std::_Exit(status);
#endif
}
