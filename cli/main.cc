#include <iostream>
#include <string>
#include <vector>

#include "cli/eptable.h"
#include "cli/process_memory.h"
#include "cli/standard_output.h"
#include "model/file_io.h"

int main(int argc, char** argv) {
  ept::PrepareStandardStreams();
  ept::PrepareBuildMemory();
  const std::vector<std::string> arguments = ept::ProgramArguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  pointers.push_back(nullptr);
  ept::TStandardOutput out;
  int status = ept::RunEptable(static_cast<int>(arguments.size()), pointers.data(), std::cin, out,
                               std::cerr);
  // A write error that shows only on closing is reported here; an earlier one already was.
  if (out.error() == 0 && out.Close() != 0) {
    std::cerr << "eptable: " << ept::StandardOutputFault(out) << '\n';
    status = 1;
  }
  return status;
}
