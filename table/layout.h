#pragma once

// The entry point table: one HP 48 object that code on the calculator searches by address
// (the address index) and by name (128 crc lists, one per value of crc = byte sum AND 0x7F).
//
// Sizes and positions are in nibbles; fields of 5 nibbles hold unsigned values least
// significant nibble first. Positions are body positions: 0 is the first nibble after the
// length field. N is the number of entries, Σ the sum of their name lengths.
//
//   position          size      content
//   -10               5         prolog 0x02BEE
//   -5                5         length: body length + 5 (this field and the body)
//   0                 5         N
//   5                 5         10N + 1285: distance from this field to the database
//   10                640       128 slots; slot k (at 10 + 5k) holds the distance from itself
//                               to the first slot of crc list k
//   650               5N        address index: slot i (at 650 + 5i) holds the distance from
//                               its END (655 + 5i) to the record it designates; slots in
//                               non-decreasing address order, one per distinct address, then
//                               fill slots that repeat the highest address
//   5N + 650          5N + 640  crc lists 0..127 back to back: per list one slot per entry in
//                               (name length, name) order, holding the distance from itself to
//                               the record, then an end slot holding 0
//   10N + 1290        7N + 2Σ   database, in name order: per entry its address (5), its name
//                               length (2) and its name (2 a byte, low nibble first). Slots
//                               designate the name-length field, the entry's dataPos.
//   17N + 2Σ + 1290   7         end mark: seven 0 nibbles
//
// The body is 17N + 2Σ + 1297 nibbles, the object 17N + 2Σ + 1307.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/name_order.h"
#include "model/tentry.h"
#include "nibble/hpstream.h"
#include "table/crc_tables.h"

namespace ept {

// The numbers of the layout above, named once for the writer and the reader.
inline constexpr std::int32_t kEntryTableProlog = 0x02BEE;
/// The prolog and the length field, in front of body position 0.
inline constexpr std::int32_t kWrapNibbles = 10;
/// Counts, addresses and distances: the entry count, the database offset and every slot.
inline constexpr std::int32_t kFieldNibbles = 5;
inline constexpr int kCrcListCount = kNameHashCount;
inline constexpr int kMaxNameBytes = TShortName::kMaxLength;
/// A record: its address, the name length, then two nibbles a name byte.
inline constexpr std::int32_t kRecordNameLengthAt = kFieldNibbles;
inline constexpr std::int32_t kNameLengthNibbles = 2;
inline constexpr std::int32_t kEndMarkNibbles = 7;

/// Body positions of the fields in front of the address index.
inline constexpr std::int32_t kPrologAt = -kWrapNibbles;
inline constexpr std::int32_t kLengthAt = kPrologAt + kFieldNibbles;
inline constexpr std::int32_t kEntryCountAt = 0;
inline constexpr std::int32_t kDatabaseOffsetAt = kEntryCountAt + kFieldNibbles;
/// Body position of crc table pointer k.
constexpr std::int32_t CrcPointerAt(int k) {
  return kDatabaseOffsetAt + kFieldNibbles + kFieldNibbles * k;
}
/// The entry count, the database offset and the crc table pointers: 650.
inline constexpr std::int32_t kHeaderNibbles = CrcPointerAt(kCrcListCount);
/// Body position of address index slot i.
constexpr std::int64_t AddressSlotAt(std::int64_t i) { return kHeaderNibbles + kFieldNibbles * i; }
/// Body position of the first crc list for `n` entries: 5N + 650.
constexpr std::int64_t CrcListsAt(std::int64_t n) { return AddressSlotAt(n); }
/// Body position of the database for `n` entries (dataStart): 10N + 1290.
constexpr std::int64_t DatabaseAt(std::int64_t n) {
  return CrcListsAt(n) + kFieldNibbles * (n + kCrcListCount);
}
/// The database offset field's value, its distance to the database: 10N + 1285.
constexpr std::int64_t DatabaseOffset(std::int64_t n) { return DatabaseAt(n) - kFieldNibbles; }
/// The body of `n` entries whose names hold `nameBytes` bytes in all: 17N + 2Σ + 1297.
constexpr std::int64_t TableBodyNibbles(std::int64_t n, std::int64_t nameBytes) {
  return DatabaseAt(n) + (kRecordNameLengthAt + kNameLengthNibbles) * n + 2 * nameBytes +
         kEndMarkNibbles;
}
/// The body of a table of no entries: 1297.
inline constexpr std::int64_t kEmptyBodyNibbles = TableBodyNibbles(0, 0);
/// The length field's value for a body: the body and the length field itself.
constexpr std::int64_t LengthFieldValue(std::int64_t bodyNibbles) {
  return bodyNibbles + kFieldNibbles;
}
/// The number of nibbles of the whole object: 17N + 2Σ + 1307.
constexpr std::int64_t TableObjectNibbles(std::int64_t n, std::int64_t nameBytes) {
  return TableBodyNibbles(n, nameBytes) + kWrapNibbles;
}
/// The summary's "bytes of index": (10N + 1049) div 2. It is not the size of the part before
/// the database (10N + 1290 nibbles), but the figure the summary has always shown.
constexpr std::int32_t SummaryIndexBytes(std::int32_t n) { return (10 * n + 1049) / 2; }

/// Every field is at most 5 nibbles wide, so the object must stay below this size.
inline constexpr std::int64_t kMaxObjectNibbles = std::int64_t{1} << (4 * kFieldNibbles);
/// Every address of a table lies in 0..kMaxAddress, the highest value of a 5-nibble field.
static_assert(kMaxAddress == (std::int32_t{1} << (4 * kFieldNibbles)) - 1);

/// Where the records of a table's entries lie, by the entries' places in the one array that holds
/// them all, so that the writer asks no entry for it.
struct TRecordPlaces {
  const Tentry* first = nullptr;      // entry 0 of the array
  std::vector<std::int32_t> dataPos;  // of entry `first + i`: its record's name-length field
  std::int64_t end = DatabaseAt(0);   // the body position after the last record
  std::int64_t nameBytes = 0;         // the sum of the name lengths

  std::int32_t Of(const Tentry* e) const { return dataPos[static_cast<std::size_t>(e - first)]; }
};

/// Places the records of the entries of `byName`, in that order, one after another in the
/// database: each takes 7 nibbles and two a byte of its name. `nameLengths[i]` is the name length
/// of entry `first + i`, so that no entry is read. REQUIRES: every entry of `byName` lies in the
/// array that begins at `first`, of as many entries as `nameLengths` holds.
TRecordPlaces PlaceRecords(const std::vector<Tentry*>& byName, const Tentry* first,
                           const std::vector<std::uint8_t>& nameLengths);

/// The HP 48 binary object file of the table: `header`, then the whole object as laid out above,
/// written into one THPStream, its index and its database in parts, at once with `parallel`.
/// `byName` is in name order with its records placed at `places` by PlaceRecords, `byAdr` as
/// ResolveSharedAddresses leaves it, and every crc table sorted by (length, name); each entry's
/// dataPos is set as its record is written. REQUIRES: byName and byAdr hold the same N entries as
/// the crc tables; the object stays below kMaxObjectNibbles.
std::string WriteTableImage(std::string_view header, const std::vector<Tentry*>& byName,
                            const std::vector<Tentry*>& byAdr, const TCrcTables& crcTables,
                            const TRecordPlaces& places, bool parallel = false);

}  // namespace ept
