#include <iostream>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "cli/eptable.h"
#include "cli/standard_output.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // A build holds a few MB in buffers of some hundred KB each. Above the default threshold
  // every one is a mapping of its own, whose pages fault in when touched and go back to the
  // system when freed, so that the next buffer faults them in again, and the last ones are
  // unmapped at exit. From the heap, freed buffers are reused and nothing is given back.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_TOP_PAD, 8 << 20);
#endif
  ept::TStandardOutput out;
  int status = ept::RunEptable(argc, argv, std::cin, out, std::cerr);
  // A write error that shows only on closing is reported here; an earlier one already was.
  if (out.error() == 0 && out.Close() != 0) {
    std::cerr << "eptable: " << ept::StandardOutputFault(out) << '\n';
    status = 1;
  }
  return status;
}
