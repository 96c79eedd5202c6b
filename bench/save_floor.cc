// What a build costs beyond its own work: reads the list and saves a file of the table's size
// the way eptable saves a table (a new file, fsync, rename over the old one), building nothing.
// bench/compare.sh times it beside sort and eptable, so that the share of sort's time left to
// the build itself can be read off.
//   ept_save_floor LIST TABLE BYTES

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "io/file_io.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: ept_save_floor LIST TABLE BYTES\n");
    return 2;
  }
  try {
    const std::string list = ept::ReadFileBytes(argv[1]);
    // Made from the list, so that the read is not dropped.
    const std::string table(std::strtoul(argv[3], nullptr, 10), list.empty() ? '\0' : list[0]);
    ept::WriteFileReplacing(argv[2], table);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ept_save_floor: %s\n", e.what());
    return 1;
  }
  return 0;
}
