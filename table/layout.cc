#include "table/layout.h"

#include <array>

namespace ept {

namespace {

// Appends the `count` lowest nibbles of `value` to `cells`, least significant first, as
// THPStream::WriteNibbles would store them.
std::uint8_t* PutNibbles(std::uint8_t* cells, int count, std::int64_t value) {
  for (int k = 0; k < count; ++k) {
    *cells++ = static_cast<std::uint8_t>(value & 15);
    value >>= 4;
  }
  return cells;
}

}  // namespace

std::int32_t WriteTableBody(THPStream& stream, const std::vector<Tentry*>& byName,
                            const std::vector<Tentry*>& byAdr, const TCrcTables& crcTables,
                            TBuildHost& host) {
  const std::int32_t n = static_cast<std::int32_t>(byName.size());

  host.ShowStep("write header");
  stream.Write5(n);
  stream.Write5(10 * n + 1285);
  for (int k = 0; k < TCrcTables::kCount; ++k) stream.WriteNibbles(5, 0);

  // The reserved slots, the database and the end mark are put together in memory and go to
  // the stream in one write: a nibble at a time, the database alone of the largest table
  // would take a million calls and as many steps of growth.
  host.ShowStep("write dummy pointers");
  std::int64_t nameBytes = 0;
  for (const Tentry* e : byName) nameBytes += e->name.length();
  const std::int32_t reserved = 5 * (2 * n + TCrcTables::kCount);
  std::vector<std::uint8_t> cells(static_cast<size_t>(reserved));
  cells.reserve(static_cast<size_t>(reserved + 7 * n + 2 * nameBytes + 7));
  const std::int32_t dataStart = stream.Position() + reserved;

  host.ShowStep("write database");
  std::array<std::uint8_t, 7 + 2 * TShortName::kMaxLength> record;
  for (Tentry* e : byName) {
    e->dataPos = dataStart + static_cast<std::int32_t>(cells.size() - reserved) + 5;
    std::uint8_t* end = PutNibbles(record.data(), 5, e->adr);
    end = PutNibbles(end, 2, e->name.length());
    for (int b = 0; b < e->name.length(); ++b) end = PutNibbles(end, 2, e->name[b]);
    cells.insert(cells.end(), record.data(), end);
  }
  cells.insert(cells.end(), 7, 0);  // the end mark
  stream.Write(cells.data(), static_cast<std::int32_t>(cells.size()));

  host.ShowStep("write adr index");
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t slot = kHeaderNibbles + 5 * i;
    stream.PokeNibbles(slot, 5, byAdr[i]->dataPos - slot - 5);
    host.PlotAddressSlot(i, n, byAdr[i]->adr);
  }

  host.ShowStep("write crc index");
  std::int32_t list = 5 * n + kHeaderNibbles;
  for (int k = 0; k < TCrcTables::kCount; ++k) {
    const std::int32_t pointer = 10 + 5 * k;
    stream.PokeNibbles(pointer, 5, list - pointer);
    const std::vector<Tentry*>& entries = crcTables[k];
    for (size_t j = 0; j < entries.size(); ++j) {
      const std::int32_t slot = list + 5 * static_cast<std::int32_t>(j);
      stream.PokeNibbles(slot, 5, entries[j]->dataPos - slot);
    }
    list += 5 * static_cast<std::int32_t>(entries.size()) + 5;
  }
  return dataStart;
}

void WrapTableObject(THPStream& stream) {
  stream.Insert5(kEntryTableProlog, 0);
  stream.Insert5(stream.Size(), 5);
}

}  // namespace ept
