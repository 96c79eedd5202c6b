#include "table/layout.h"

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

std::int64_t PlaceRecords(const std::vector<Tentry*>& byName) {
  std::int64_t nameBytes = 0;
  std::int32_t record =
      static_cast<std::int32_t>(DatabaseAt(static_cast<std::int64_t>(byName.size())));
  for (size_t k = 0; k < byName.size(); ++k) {
    Tentry* const e = byName[k];
    if (k + kAhead < byName.size()) Prefetch(byName[k + kAhead]);
    e->dataPos = record + kRecordNameLengthAt;
    const std::int32_t length = e->name.length();
    record += kRecordNameLengthAt + kNameLengthNibbles + 2 * length;
    nameBytes += length;
  }
  return nameBytes;
}

std::string WriteTableImage(std::string_view header, const std::vector<Tentry*>& byName,
                            const std::vector<Tentry*>& byAdr, const TCrcTables& crcTables) {
  const std::int32_t n = static_cast<std::int32_t>(byName.size());
  // The body ends with the last record and the end mark.
  const std::int64_t bodyNibbles = n == 0 ? kEmptyBodyNibbles
                                          : byName.back()->dataPos + kNameLengthNibbles +
                                                2 * byName.back()->name.length() + kEndMarkNibbles;
  THPStream stream(header, bodyNibbles + kWrapNibbles);

  stream.Write5(kEntryTableProlog);
  stream.Write5(static_cast<std::int32_t>(LengthFieldValue(bodyNibbles)));
  stream.Write5(n);
  stream.Write5(static_cast<std::int32_t>(DatabaseOffset(n)));
  std::int64_t list = CrcListsAt(n);
  for (int k = 0; k < kCrcListCount; ++k) {
    stream.Write5(static_cast<std::int32_t>(list - CrcPointerAt(k)));
    list += kFieldNibbles * static_cast<std::int64_t>(crcTables[k].size() + 1);
  }

  for (std::int32_t i = 0; i < n; ++i) {
    if (static_cast<size_t>(i) + kAhead < byAdr.size())
      Prefetch(byAdr[static_cast<size_t>(i) + kAhead]);
    // Measured from the slot's end.
    const std::int64_t slotEnd = AddressSlotAt(i) + kFieldNibbles;
    stream.Write5(static_cast<std::int32_t>(byAdr[i]->dataPos - slotEnd));
  }

  std::int64_t slot = CrcListsAt(n);
  for (int k = 0; k < kCrcListCount; ++k) {
    const std::vector<Tentry*>& entries = crcTables[k];
    for (size_t j = 0; j < entries.size(); ++j) {
      if (j + kAhead < entries.size()) Prefetch(entries[j + kAhead]);
      stream.Write5(static_cast<std::int32_t>(entries[j]->dataPos - slot));
      slot += kFieldNibbles;
    }
    stream.Write5(0);  // the end slot
    slot += kFieldNibbles;
  }

  for (size_t k = 0; k < byName.size(); ++k) {
    const Tentry* const e = byName[k];
    if (k + kAhead < byName.size()) Prefetch(byName[k + kAhead]);
    const std::uint32_t length = static_cast<std::uint32_t>(e->name.length());
    stream.WriteNibbles(
        kFieldNibbles + kNameLengthNibbles,
        (static_cast<std::uint32_t>(e->adr) & kMaxAddress) | length << 4 * kFieldNibbles);
    stream.WriteBytes(e->name.data(), length);
  }
  stream.WriteNibbles(kEndMarkNibbles, 0);
  return stream.TakeHPFileImage();
}

}  // namespace ept
