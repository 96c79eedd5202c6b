#pragma once

// An independent reader of entry point table files for tests and fuzzing. It checks every
// field of the file against the table layout and only then hands out what it read; the two
// look-ups work on the raw nibbles the way code on the calculator does.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ept {

struct TDecodedRecord {
  std::int32_t adr = 0;
  std::string name;
  std::int32_t dataPos = 0;  // body position of the name-length field
};

struct TDecodedTable {
  std::vector<std::uint8_t> body;              // the body's nibbles: body position i is body[i]
  std::vector<TDecodedRecord> records;         // the database, in file order
  std::vector<int> addressIndex;               // the record each address index slot designates
  int distinctAddresses = 0;                   // S: the slots before the fill slots
  std::array<std::vector<int>, 128> crcLists;  // the records of each crc list, in list order
};

/// Reads a table file (header "HPHP48-X" or "HPHP49-X", then the packed nibbles). Returns the
/// table when every field is as the builder writes it; otherwise nothing, with the first fault
/// found in `*why` when `why` is given.
std::optional<TDecodedTable> DecodeTable(std::string_view file, std::string* why = nullptr);

/// Binary search over the address index: the name the table gives to `adr`, if any.
/// REQUIRES: `table` came from DecodeTable.
std::optional<std::string> LookupName(const TDecodedTable& table, std::int32_t adr);

/// Walk of the crc list of `name`: the address of the first entry of that name, if any.
/// REQUIRES: `table` came from DecodeTable.
std::optional<std::int32_t> LookupAddress(const TDecodedTable& table, std::string_view name);

}  // namespace ept
