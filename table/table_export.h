#pragma once

// What a table read back (table/table_reader.h) gives to its users: the entry point list that
// builds it again, the names its address index keeps, and the build summary's figures.

#include <string>
#include <string_view>
#include <vector>

#include "table/summary.h"
#include "table/table_reader.h"

namespace ept {

/// Why no entry point list line can carry the name `name`, or "" when one can. A line's first
/// word is its name, so a name that holds a blank (a byte of code 32 or less) cannot stand in
/// one: "the name A B holds the byte 32, a blank, which no entry point list line can carry".
std::string ListNameFault(std::string_view name);

/// A record that no list line can carry, and why (ListNameFault of its name).
struct TUnlistableRecord {
  int record = 0;  // index in database order
  std::string reason;
};

/// Every record of `table` that no list line can carry, in database order. The table stays
/// sound and the calculator reads it; only its list (EntryListOfTable) cannot be written.
std::vector<TUnlistableRecord> UnlistableRecords(const TEntryTable& table);

/// The list line of a record: "=NAME EQU #ADDR", the address in upper-case hexadecimal. A
/// name that begins with "^" gets the address word that the caret rule turns back into the
/// record's address (as #12005 for #00125, up to seven digits); every other address has
/// five.
/// Throws Exception with ListNameFault when no list line can carry the name.
std::string EntryLineOfRecord(const TTableRecord& record);

/// The entry point list of the table: one line per record, in database order, each ending in
/// CR LF. Throws as EntryLineOfRecord, naming the record.
std::string EntryListOfTable(const TEntryTable& table);

/// The names that the address index keeps, one for each distinct address, in address order.
std::vector<std::string> SurvivorNames(const TEntryTable& table);

/// The list lines (as EntryLineOfRecord) of the records that the address index keeps, one for
/// each distinct address, in address order, each ending in CR LF. Throws as EntryListOfTable.
std::string SurvivorList(const TEntryTable& table);

/// The seven figures that the build of this table reported: the database size from the
/// records, the spread from the crc lists, the lowest and highest address from the address
/// index. Throws Exception for a table of no entries, which has no lowest address.
TBuildSummary SummarizeTable(const TEntryTable& table);

}  // namespace ept
