#pragma once

// What changed between two ROMs' entry points: the names one adds, the names it removes and the
// names that moved to another address.

#include <cstdint>
#include <string>
#include <vector>

#include "table/table_reader.h"

namespace ept {

/// One difference: a name added at an address, removed from one, or moved from one to another.
struct TEntryChange {
  enum class TKind { kAdded, kRemoved, kMoved };
  TKind kind = TKind::kAdded;
  std::string name;
  std::int32_t from = 0;  // kRemoved, kMoved: the address in the first table
  std::int32_t to = 0;    // kAdded, kMoved: the address in the second table
};

struct TEntryDiff {
  std::vector<TEntryChange> changes;  // by name (byte order), then by address
  int added = 0;
  int removed = 0;
  int moved = 0;

  bool empty() const { return changes.empty(); }
};

/// The differences from table `a` to table `b`, over every record (name and address; a record
/// repeated at the same address counts once). For a name at other addresses in the two, its
/// addresses found in one table only are paired in address order, each pair one move; those
/// left over are added or removed.
TEntryDiff DiffTables(const TEntryTable& a, const TEntryTable& b);

/// One line a change, "+ NAME ADDR", "- NAME ADDR" or "> NAME FROM TO" (addresses as five
/// upper-case hexadecimal digits), then "N added, N removed, N moved"; lines end in LF.
std::string DiffText(const TEntryDiff& diff);

/// The same, for scripts: the fields separated by tabs, and the counts on a last line that
/// begins with "#".
std::string DiffTsv(const TEntryDiff& diff);

}  // namespace ept
