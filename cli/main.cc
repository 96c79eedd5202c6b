#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/eptable.h"
#include "cli/process_memory.h"
#include "cli/standard_output.h"
#include "io/file_io.h"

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
  int status = 1;
  try {
    status =
        ept::RunEptable(static_cast<int>(arguments.size()), pointers.data(), std::cin, out, err);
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
  return status;
}
