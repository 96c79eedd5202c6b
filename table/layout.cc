#include "table/layout.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "model/task_group.h"

namespace ept {

namespace {

// The records are written in name order, each entry far from the last: the one kAhead places
// on is asked for while this one is written. The slots ask no entry: their records' places are
// in TRecordPlaces.
constexpr size_t kAhead = 8;

// The parts of each kind (slots, records) that a long table is written in at once.
constexpr int kParts = 6;

// The record writer reads each entry and sets its dataPos.
inline void PrefetchToWrite(Tentry* e) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(e, 1);
#else
  (void)e;
#endif
}

}  // namespace

TRecordPlaces PlaceRecords(const std::vector<Tentry*>& byName, const Tentry* first,
                           const std::vector<std::uint8_t>& nameLengths) {
  TRecordPlaces places;
  places.first = first;
  places.dataPos.resize(nameLengths.size());
  std::int64_t nameBytes = 0;
  std::int32_t record =
      static_cast<std::int32_t>(DatabaseAt(static_cast<std::int64_t>(byName.size())));
  for (const Tentry* const e : byName) {
    const size_t i = static_cast<size_t>(e - first);
    assert(i < nameLengths.size());
    places.dataPos[i] = record + kRecordNameLengthAt;
    const std::int32_t length = nameLengths[i];
    record += kRecordNameLengthAt + kNameLengthNibbles + 2 * length;
    nameBytes += length;
  }
  places.end = record;
  places.nameBytes = nameBytes;
  return places;
}

std::string WriteTableImage(std::string_view header, const std::vector<Tentry*>& byName,
                            const std::vector<Tentry*>& byAdr, const TCrcTables& crcTables,
                            const TRecordPlaces& places, bool parallel) {
  const std::int32_t n = static_cast<std::int32_t>(byName.size());
  // The body ends with the last record and the end mark.
  const std::int64_t bodyNibbles = places.end + kEndMarkNibbles;
  THPStream stream(header, bodyNibbles + kWrapNibbles);
  // The stream counts positions from the prolog, kWrapNibbles before body position 0.
  const auto objectAt = [](std::int64_t bodyAt) { return bodyAt + kWrapNibbles; };

  stream.Write5(kEntryTableProlog);
  stream.Write5(static_cast<std::int32_t>(LengthFieldValue(bodyNibbles)));
  stream.Write5(n);
  stream.Write5(static_cast<std::int32_t>(DatabaseOffset(n)));
  // Where crc list k's first slot is, counted in slots from the first crc list's.
  std::array<std::int64_t, kCrcListCount + 1> listFirst{};
  std::int64_t list = CrcListsAt(n);
  for (int k = 0; k < kCrcListCount; ++k) {
    stream.Write5(static_cast<std::int32_t>(list - CrcPointerAt(k)));
    list += kFieldNibbles * static_cast<std::int64_t>(crcTables[k].size() + 1);
    listFirst[static_cast<size_t>(k) + 1] =
        listFirst[static_cast<size_t>(k)] + static_cast<std::int64_t>(crcTables[k].size()) + 1;
  }
  stream.LeaveToParts(objectAt(bodyNibbles));

  // The rest is written in parts, each from an even position on, so that each fills whole
  // bytes of its own: the slots (the address index, then the crc lists, 5 nibbles each, the
  // first at an even position) from an even slot on, and the records from one that begins at
  // an even position; with `parallel`, several of each at once.
  const std::int64_t slotCount = 2 * static_cast<std::int64_t>(n) + kCrcListCount;
  const int pieces = parallel ? kParts : 1;
  TTaskGroup parts(parallel);

  // Slots s0..s1-1.
  const auto writeSlots = [&](std::int64_t s0, std::int64_t s1) {
    THPStreamPart part(stream, objectAt(AddressSlotAt(s0)));
    std::int64_t s = s0;
    for (; s < s1 && s < n; ++s) {
      // Measured from the slot's end.
      part.Write5(static_cast<std::int32_t>(places.Of(byAdr[static_cast<size_t>(s)]) -
                                            (AddressSlotAt(s) + kFieldNibbles)));
    }
    if (s >= s1) return;
    // The crc list slot s - n, in list k at place j; the place after a list's last entry is
    // its end slot.
    std::int64_t c = s - n;
    size_t k = static_cast<size_t>(std::upper_bound(listFirst.begin(), listFirst.end(), c) -
                                   listFirst.begin() - 1);
    for (; s < s1; ++k) {
      const std::vector<Tentry*>& entries = crcTables[static_cast<int>(k)];
      for (size_t j = static_cast<size_t>(c - listFirst[k]); j < entries.size() && s < s1;
           ++j, ++s, ++c) {
        part.Write5(static_cast<std::int32_t>(places.Of(entries[j]) - AddressSlotAt(s)));
      }
      if (s < s1) {
        part.Write5(0);  // the end slot
        ++s;
        ++c;
      }
    }
  };
  // Records r0..r1-1, and the end mark after the last.
  const auto writeRecords = [&](size_t r0, size_t r1) {
    THPStreamPart part(stream, objectAt(places.Of(byName[r0]) - kRecordNameLengthAt));
    for (size_t k = r0; k < r1; ++k) {
      Tentry* const e = byName[k];
      if (k + kAhead < r1) PrefetchToWrite(byName[k + kAhead]);
      e->dataPos = places.Of(e);
      const std::uint32_t length = static_cast<std::uint32_t>(e->name.length());
      part.WriteNibbles(
          kFieldNibbles + kNameLengthNibbles,
          (static_cast<std::uint32_t>(e->adr) & kMaxAddress) | length << 4 * kFieldNibbles);
      // The name's bytes past its length are there to read too.
      part.WriteBytes(e->name.data(), length, TShortName::kMaxLength);
    }
    if (r1 == byName.size()) part.WriteNibbles(kEndMarkNibbles, 0);
  };

  if (n == 0) {
    parts.Add([&] {
      THPStreamPart part(stream, objectAt(DatabaseAt(0)));
      part.WriteNibbles(kEndMarkNibbles, 0);
    });
  }
  // The records first: writing one takes longer than writing a slot, as each reads its entry,
  // far from the last one, and tells it its place; the slots' parts then fill the threads that
  // end their records first.
  size_t r0 = 0;
  const size_t recordPieces = static_cast<size_t>(pieces);
  for (size_t piece = 1; piece <= recordPieces && r0 < byName.size(); ++piece) {
    size_t r1 = piece == recordPieces ? byName.size() : byName.size() * piece / recordPieces;
    // The next part begins with a record at an even position.
    while (r1 < byName.size() && objectAt(places.Of(byName[r1]) - kRecordNameLengthAt) % 2 != 0) {
      ++r1;
    }
    if (r1 > r0) parts.Add([&writeRecords, r0, r1] { writeRecords(r0, r1); });
    r0 = std::max(r0, r1);
  }
  std::int64_t s0 = 0;
  for (int piece = 1; piece <= pieces; ++piece) {
    const std::int64_t s1 = piece == pieces ? slotCount : (slotCount * piece / pieces) & ~1;
    if (s1 > s0) parts.Add([&writeSlots, s0, s1] { writeSlots(s0, s1); });
    s0 = std::max(s0, s1);
  }
  parts.Wait();
  return stream.TakeHPFileImage();
}

}  // namespace ept
