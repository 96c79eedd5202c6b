#pragma once

// Entry point lists made up for tests, benchmarks and fuzz seeds: names that look like the
// names of a real ROM list, addresses spread over the 20-bit space, some of them shared.

#include <cstdint>
#include <string>
#include <vector>

namespace ept {

struct TListShape {
  int entries = 1000;
  int meanNameLength = 8;          // names are this long, give or take 4 bytes (1 to 33)
  int sharedPercent = 4;           // how many entries take the address of an earlier one
  int duplicatePercent = 0;        // how many entries repeat the name of an earlier one
  bool caretNames = false;         // some names begin with "^" (their address is rearranged)
  bool anyNameBytes = false;       // some names of 0 or 33 bytes, some of any byte 33..255
  bool extremeAddresses = false;   // entry 1 at 00000, entries 2 and 3 at FFFFF
  bool distinctAddresses = false;  // an address not taken from an earlier entry is a new one
  std::uint32_t seed = 1;
};

/// The entry lines of a made-up list, "=NAME<tab>EQU<tab>#ADDR" with an occasional note after
/// the address. The same shape always gives the same lines.
std::vector<std::string> GenerateEntryLines(const TListShape& shape);

/// `n` addresses, 0 to n - 2, that drive a quicksort with its pivot in the middle deepest: the
/// pivot is the highest address left every time, so that each partition leaves all but one
/// element in its left part. The two lowest addresses are one: no part of the sort holds
/// distinct addresses only, and a sort that takes such a part's order at once still partitions
/// every part (n - 1 passes over n^2 / 2 elements in all).
std::vector<std::int32_t> AddressesThatDriveTheSortDeep(int n);

/// The entry lines of `n` entries with empty names at AddressesThatDriveTheSortDeep(n).
std::vector<std::string> ListThatDrivesTheSortDeep(int n);

/// A whole list file: a few comment lines, then the entry lines, each ending in LF.
std::string GenerateListFile(const TListShape& shape);

}  // namespace ept
