#include "table/layout.h"

#include <array>

#include "nibble/nibble_field.h"
#include "nibble/packed_nibble_writer.h"

namespace ept {

namespace {

// The entries are read in name, address and crc list order, each far from the last: the one
// kAhead places on is asked for while this one is written.
constexpr size_t kAhead = 8;

inline void Prefetch(const Tentry* e) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(e);
#else
  (void)e;
#endif
}

}  // namespace

std::int32_t WriteTableBody(THPStream& stream, const std::vector<Tentry*>& byName,
                            const std::vector<Tentry*>& byAdr, const TCrcTables& crcTables,
                            TBuildHost& host) {
  const std::int32_t n = static_cast<std::int32_t>(byName.size());

  host.ShowStep("write header");
  stream.Write5(n);
  stream.Write5(static_cast<std::int32_t>(DatabaseOffset(n)));
  for (int k = 0; k < kCrcListCount; ++k) stream.WriteNibbles(kFieldNibbles, 0);

  // The reserved slots, the database and the end mark are put together in memory and go to
  // the stream in one write: a nibble at a time, the database alone of the largest table
  // would take a million calls and as many steps of growth.
  host.ShowStep("write dummy pointers");
  std::int64_t nameBytes = 0;
  for (const Tentry* e : byName) nameBytes += e->name.length();
  const std::int32_t dataStart = static_cast<std::int32_t>(DatabaseAt(n));
  const std::int32_t reserved = dataStart - stream.Position();
  std::vector<std::uint8_t> cells(static_cast<size_t>(reserved));
  cells.reserve(static_cast<size_t>(TableBodyNibbles(n, nameBytes) - kHeaderNibbles));

  host.ShowStep("write database");
  std::array<std::uint8_t, kRecordNameLengthAt + kNameLengthNibbles + 2 * kMaxNameBytes> record;
  for (Tentry* e : byName) {
    e->dataPos =
        dataStart + static_cast<std::int32_t>(cells.size() - reserved) + kRecordNameLengthAt;
    std::uint8_t* end = WriteNibbleField(record.data(), kFieldNibbles, e->adr);
    end = WriteNibbleField(end, kNameLengthNibbles, e->name.length());
    for (int b = 0; b < e->name.length(); ++b) end = WriteNibbleField(end, 2, e->name[b]);
    cells.insert(cells.end(), record.data(), end);
  }
  cells.insert(cells.end(), kEndMarkNibbles, 0);
  stream.Write(cells.data(), static_cast<std::int32_t>(cells.size()));

  host.ShowStep("write adr index");
  for (std::int32_t i = 0; i < n; ++i) {
    // Measured from the slot's end.
    const std::int32_t slot = static_cast<std::int32_t>(AddressSlotAt(i));
    stream.PokeNibbles(slot, kFieldNibbles, byAdr[i]->dataPos - slot - kFieldNibbles);
    host.PlotAddressSlot(i, n, byAdr[i]->adr);
  }

  host.ShowStep("write crc index");
  std::int32_t list = static_cast<std::int32_t>(CrcListsAt(n));
  for (int k = 0; k < kCrcListCount; ++k) {
    const std::int32_t pointer = CrcPointerAt(k);
    stream.PokeNibbles(pointer, kFieldNibbles, list - pointer);
    const std::vector<Tentry*>& entries = crcTables[k];
    for (size_t j = 0; j < entries.size(); ++j) {
      const std::int32_t slot = list + kFieldNibbles * static_cast<std::int32_t>(j);
      stream.PokeNibbles(slot, kFieldNibbles, entries[j]->dataPos - slot);
    }
    list += kFieldNibbles * static_cast<std::int32_t>(entries.size() + 1);  // and the end slot
  }
  return dataStart;
}

void WrapTableObject(THPStream& stream) {
  stream.Insert5(kEntryTableProlog, 0);
  stream.Insert5(stream.Size(), kFieldNibbles);
}

std::string WriteTableImage(std::string_view header, const std::vector<Tentry*>& byName,
                            const std::vector<Tentry*>& byAdr, const TCrcTables& crcTables,
                            TBuildHost& host) {
  const std::int32_t n = static_cast<std::int32_t>(byName.size());
  std::int64_t nameBytes = 0;
  for (const Tentry* e : byName) nameBytes += e->name.length();
  const std::int64_t objectNibbles = TableObjectNibbles(n, nameBytes);
  // Body position 0 as a nibble of the image, past the header and the two leading fields.
  const std::int64_t body = 2 * static_cast<std::int64_t>(header.size()) + kWrapNibbles;
  const size_t imageSize = header.size() + static_cast<size_t>(objectNibbles + 1) / 2;
  // 8 bytes of room past the end for the writers' last word; dropped at the end.
  std::string image(imageSize + 8, '\0');
  image.replace(0, header.size(), header);
  auto* bytes = reinterpret_cast<unsigned char*>(image.data());

  host.ShowStep("write header");
  TPackedNibbleWriter front(bytes, body + kPrologAt);
  front.Put(kEntryTableProlog, kFieldNibbles);
  front.Put(static_cast<std::uint64_t>(LengthFieldValue(TableBodyNibbles(n, nameBytes))),
            kFieldNibbles);
  front.Put(static_cast<std::uint64_t>(n), kFieldNibbles);
  front.Put(static_cast<std::uint64_t>(DatabaseOffset(n)), kFieldNibbles);
  std::int64_t list = CrcListsAt(n);
  for (int k = 0; k < kCrcListCount; ++k) {
    front.Put(static_cast<std::uint64_t>(list - CrcPointerAt(k)), kFieldNibbles);
    list += kFieldNibbles * static_cast<std::int64_t>(crcTables[k].size() + 1);
  }
  front.Finish();

  // The slots and the end mark are the zeros the image was made of.
  host.ShowStep("write dummy pointers");
  const std::int32_t dataStart = static_cast<std::int32_t>(DatabaseAt(n));

  host.ShowStep("write database");
  TPackedNibbleWriter database(bytes, body + dataStart);
  std::int32_t record = dataStart;
  for (size_t k = 0; k < byName.size(); ++k) {
    Tentry* const e = byName[k];
    if (k + kAhead < byName.size()) Prefetch(byName[k + kAhead]);
    e->dataPos = record + kRecordNameLengthAt;
    const std::uint32_t length = static_cast<std::uint32_t>(e->name.length());
    database.Put((static_cast<std::uint32_t>(e->adr) & kMaxAddress) | length << 4 * kFieldNibbles,
                 kFieldNibbles + kNameLengthNibbles);
    database.PutBytes(e->name.data(), length);
    record += kRecordNameLengthAt + kNameLengthNibbles + 2 * static_cast<std::int32_t>(length);
  }
  database.Finish();

  host.ShowStep("write adr index");
  TPackedNibbleWriter index(bytes, body + kHeaderNibbles);
  for (std::int32_t i = 0; i < n; ++i) {
    if (static_cast<size_t>(i) + kAhead < byAdr.size())
      Prefetch(byAdr[static_cast<size_t>(i) + kAhead]);
    // Measured from the slot's end.
    const std::int64_t slotEnd = AddressSlotAt(i) + kFieldNibbles;
    index.Put(static_cast<std::uint64_t>(byAdr[i]->dataPos - slotEnd), kFieldNibbles);
    host.PlotAddressSlot(i, n, byAdr[i]->adr);
  }
  index.Finish();

  host.ShowStep("write crc index");
  TPackedNibbleWriter lists(bytes, body + CrcListsAt(n));
  std::int64_t slot = CrcListsAt(n);
  for (int k = 0; k < kCrcListCount; ++k) {
    const std::vector<Tentry*>& list = crcTables[k];
    for (size_t j = 0; j < list.size(); ++j) {
      const Tentry* const e = list[j];
      if (j + kAhead < list.size()) Prefetch(list[j + kAhead]);
      lists.Put(static_cast<std::uint64_t>(e->dataPos - slot), kFieldNibbles);
      slot += kFieldNibbles;
    }
    lists.Put(0, kFieldNibbles);  // the end slot
    slot += kFieldNibbles;
  }
  lists.Finish();

  image.resize(imageSize);
  return image;
}

}  // namespace ept
