#include "table/layout.h"

#include <array>

#include "nibble/nibble_field.h"

namespace ept {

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

}  // namespace ept
