#include <iostream>

#include "cli/eptable.h"

int main(int argc, char** argv) { return ept::RunEptable(argc, argv, std::cout, std::cerr); }
