#include <iostream>

#include "cli/eptable.h"

int main(int argc, char** argv) {
  return ept::RunEptable(argc, argv, std::cin, std::cout, std::cerr);
}
