#pragma once

// A table file read back into the window: what `eptable check` and `eptable dump` read.

#include <string>

#include "table/crc_tables.h"
#include "table/summary.h"
#include "table/table_reader.h"

namespace ept {

struct TOpenedTable {
  ept::TEntryTable table;
  std::string list;            // the entry point list, as `eptable dump` writes it
  ept::TBuildSummary summary;  // the figures the build of the table reported
};

/// Reads and checks the table file `fileName`, and makes its list and its summary. Throws
/// ept::Exception naming the file: a file that cannot be read, a broken table (the rule and the
/// place), a name that no list line can carry, a table of no entries.
TOpenedTable OpenTableFile(const std::string& fileName);

/// Empties `crcTables` and files an entry for every record of `opened`, crc list by crc list in
/// the table's stored order; an entry's lineNo is its line in `opened.list`.
void FillCrcTables(const TOpenedTable& opened, ept::TCrcTables& crcTables);

}  // namespace ept
