// Prints a made-up entry point list:
//   ept_make_list ENTRIES [MEAN_NAME_LENGTH [SEED [SHARED_PERCENT [DUPLICATE_PERCENT]]]]
// SHARED_PERCENT of the entries take the address of an earlier one (default 4),
// DUPLICATE_PERCENT repeat the name of an earlier one (default 0). A SHARED_PERCENT of 0 also
// keeps chance from giving two entries one address, so such a list has no shared address.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/list_generator.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 6) {
    std::fprintf(stderr,
                 "usage: ept_make_list ENTRIES [MEAN_NAME_LENGTH [SEED [SHARED_PERCENT "
                 "[DUPLICATE_PERCENT]]]]\n");
    return 2;
  }
  ept::TListShape shape;
  shape.entries = std::atoi(argv[1]);
  if (argc > 2) shape.meanNameLength = std::atoi(argv[2]);
  if (argc > 3) shape.seed = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
  if (argc > 4) {
    shape.sharedPercent = std::atoi(argv[4]);
    shape.distinctAddresses = shape.sharedPercent == 0;
  }
  if (argc > 5) shape.duplicatePercent = std::atoi(argv[5]);
  const std::string text = ept::GenerateListFile(shape);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
