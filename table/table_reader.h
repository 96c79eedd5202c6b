#pragma once

// Reads an entry point table file back and checks every rule of its layout (table/layout.h),
// then answers look-ups the way code on the calculator does: an address through a binary
// search of the address index, a name through the crc list of its hash.
//
// The reader trusts nothing in the file: every field is range-checked before it is used, so
// arbitrary bytes give either a table or a TableError, never a read outside the bytes given.
// The rules are checked in this order, which is also the order in which each part of the
// table becomes readable; the first rule broken is the one reported:
//
//   file header, prolog, length field against the file size, padding nibble, entry count,
//   database offset, crc table pointers (with the end slot of each crc list), the records
//   and their name order, the end mark, the address index, the crc lists' entries, and last
//   that every record is reached from one crc list slot.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/exception.h"
#include "table/layout.h"

namespace ept {

/// The rules of the layout, each named by TableRuleName.
enum class TTableRule {
  kFileHeader,       // "HPHP48-X" or "HPHP49-X"
  kProlog,           // 0x02BEE
  kLength,           // the length field matches the file size
  kPadding,          // an odd number of nibbles leaves the last high half 0
  kEntryCount,       // N leaves room for the slots, the records and the end mark
  kDatabaseOffset,   // DatabaseOffset(N)
  kCrcPointer,       // pointer k designates the first slot of crc list k
  kCrcListEnd,       // every crc list has its end slot; the lists end where the database begins
  kRecord,           // every record lies inside the body and has a name of at most 33 bytes
  kDatabaseOrder,    // records in name order
  kEndMark,          // seven 0 nibbles right after the last record, and the body ends there
  kAddressTarget,    // an address index slot designates a record
  kAddressOrder,     // address index slots in non-decreasing address order
  kAddressDistinct,  // each distinct address has one slot before the fill slots
  kCrcTarget,        // a crc list slot designates a record
  kCrcHash,          // the record's name hashes to the list it stands in
  kCrcOrder,         // crc list entries in (name length, name) order
  kCrcReach,         // every record is reached from exactly one crc list slot
};

/// The short name of a rule, as messages give it: "file-header", "crc-order", ...
std::string_view TableRuleName(TTableRule rule);

/// A table file that breaks a rule of the layout. The message names the rule and the place.
class TableError : public Exception {
 public:
  /// `position` is a body position in nibbles (the prolog stands at kPrologAt, the length
  /// field at kLengthAt, the file header at kFileHeaderPosition).
  TableError(TTableRule rule, std::int64_t position, const std::string& what);

  static constexpr std::int64_t kFileHeaderPosition = -26;

  TTableRule rule() const { return rule_; }
  std::int64_t position() const { return position_; }

 private:
  TTableRule rule_;
  std::int64_t position_;
};

/// One database record.
struct TTableRecord {
  std::int32_t adr = 0;
  std::string name;          // the name's bytes
  std::int32_t dataPos = 0;  // body position of the name-length field
};

/// A sound entry point table, decoded.
struct TEntryTable {
  int model = 48;                     // 48 for "HPHP48-X", 49 for "HPHP49-X"
  std::vector<TTableRecord> records;  // database order (by name)
  /// Address index slot i designates records[addressIndex[i]].
  std::vector<int> addressIndex;
  /// Crc list k, as record indexes, in its stored order.
  std::array<std::vector<int>, kCrcListCount> crcLists;
  int distinctAddresses = 0;       // S: the slots before the fill slots
  std::int32_t dataStart = 0;      // body position of the database: DatabaseAt(N)
  std::int32_t bodyNibbles = 0;    // TableBodyNibbles(N, name bytes)
  std::int32_t objectNibbles = 0;  // bodyNibbles + 10
  std::int64_t fileBytes = 0;

  int entryCount() const { return static_cast<int>(records.size()); }
};

/// Decodes the bytes of an entry point table file and checks every rule of the layout.
/// Throws TableError naming the first rule broken.
TEntryTable ReadEntryTable(std::string_view fileBytes);

/// What a check says of a sound table: "sound HP 48 entry point table: N entries, D distinct
/// addresses, B bytes".
std::string SoundTableText(const TEntryTable& table);

/// GETNAM: the record that the address index gives for `adr`, found by binary search over the
/// slots: the first slot with that address (the survivor of the address). nullopt when no
/// slot holds the address.
std::optional<int> FindByAddress(const TEntryTable& table, std::int32_t adr);

/// The record of `name`, found in the crc list of its hash: the first entry of that list with
/// exactly these bytes. nullopt when there is none.
std::optional<int> FindByName(const TEntryTable& table, std::string_view name);

}  // namespace ept
