#include <iostream>

#include "cli/eptable.h"
#include "cli/process_memory.h"
#include "cli/standard_output.h"

int main(int argc, char** argv) {
  ept::HoldClosedStandardDescriptors();
  ept::PrepareBuildMemory();
  ept::TStandardOutput out;
  int status = ept::RunEptable(argc, argv, std::cin, out, std::cerr);
  // A write error that shows only on closing is reported here; an earlier one already was.
  if (out.error() == 0 && out.Close() != 0) {
    std::cerr << "eptable: " << ept::StandardOutputFault(out) << '\n';
    status = 1;
  }
  return status;
}
