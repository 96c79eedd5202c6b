#pragma once

// A failed check in a fuzz target: says which and stops, so the fuzzer keeps the input.

#include <cstdio>
#include <cstdlib>

#define EPT_FUZZ_CHECK(condition)                                                        \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)
