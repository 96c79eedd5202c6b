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

#include <cstdint>
#include <vector>

#include "model/tentry.h"
#include "nibble/hpstream.h"
#include "table/build_host.h"
#include "table/crc_tables.h"

namespace ept {

inline constexpr std::int32_t kEntryTableProlog = 0x02BEE;
inline constexpr std::int32_t kHeaderNibbles = 650;  // entry count, database offset, pointers
/// Every field is at most 5 nibbles wide, so the object must stay below this size.
inline constexpr std::int64_t kMaxObjectNibbles = 0x100000;
inline constexpr std::int32_t kMaxAddress = 0xFFFFF;

/// The number of nibbles of the whole object for `n` entries whose names hold `nameBytes`
/// bytes in all.
constexpr std::int64_t TableObjectNibbles(std::int64_t n, std::int64_t nameBytes) {
  return 17 * n + 2 * nameBytes + 1307;
}

/// Writes the table body into the empty `stream`: header, reserved slots, database and end
/// mark, then the address index and the crc lists in place. `byName` is in name order, `byAdr`
/// as ResolveSharedAddresses leaves it, and every crc table sorted by (length, name). Sets each
/// entry's dataPos. Reports "write header" and the later steps, and every address slot, to the
/// host. Returns dataStart, the position of the database.
/// REQUIRES: byName and byAdr hold the same N entries as the crc tables.
std::int32_t WriteTableBody(THPStream& stream, const std::vector<Tentry*>& byName,
                            const std::vector<Tentry*>& byAdr, const TCrcTables& crcTables,
                            TBuildHost& host);

/// Puts the prolog and the length field in front of a finished body.
void WrapTableObject(THPStream& stream);

}  // namespace ept
