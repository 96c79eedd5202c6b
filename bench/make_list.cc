// Prints a made-up entry point list: ept_make_list ENTRIES [MEAN_NAME_LENGTH [SEED]].

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/list_generator.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: ept_make_list ENTRIES [MEAN_NAME_LENGTH [SEED]]\n");
    return 2;
  }
  ept::TListShape shape;
  shape.entries = std::atoi(argv[1]);
  if (argc > 2) shape.meanNameLength = std::atoi(argv[2]);
  if (argc > 3) shape.seed = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
  const std::string text = ept::GenerateListFile(shape);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
