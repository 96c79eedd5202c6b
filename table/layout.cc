#include "table/layout.h"

namespace ept {

std::int32_t WriteTableBody(THPStream& stream, const std::vector<Tentry*>& byName,
                            const std::vector<Tentry*>& byAdr, const TCrcTables& crcTables,
                            TBuildHost& host) {
  const std::int32_t n = static_cast<std::int32_t>(byName.size());

  host.ShowStep("write header");
  stream.Write5(n);
  stream.Write5(10 * n + 1285);
  for (int k = 0; k < TCrcTables::kCount; ++k) stream.WriteNibbles(5, 0);

  host.ShowStep("write dummy pointers");
  for (std::int32_t k = 0; k < 2 * n + TCrcTables::kCount; ++k) stream.WriteNibbles(5, 0);
  const std::int32_t dataStart = stream.Position();

  host.ShowStep("write database");
  for (Tentry* e : byName) {
    stream.Write5(e->adr);
    e->dataPos = stream.Position();
    stream.WriteNibbles(2, e->name.length());
    for (int b = 0; b < e->name.length(); ++b) stream.WriteNibbles(2, e->name[b]);
  }
  stream.WriteNibbles(7, 0);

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
