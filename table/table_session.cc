/*
 * Keeps at most one table, parsed from a file's bytes, and answers look-ups, listings and dumps
 * from it. OpenTable fills table_; the other methods here reach it through OpenTableOrThrow, so a
 * call without a table throws instead of dereferencing null. ShowTable alone copies the table into
 * the inherited chart state, crcTables_ and slotAddresses_, which therefore keeps its earlier
 * contents until that call. A look-up that finds nothing does not throw but returns its reason in
 * miss.
 */
#include "table/table_session.h"

#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/name_order.h"
#include "model/number_format.h"
#include "table/table_export.h"

namespace ept {

TTableSession::TTableSession() = default;

TTableSession::~TTableSession() = default;

void TTableSession::OpenTable(std::string_view fileBytes) {
  // Emptied before the read, so that a throw from ReadEntryTable leaves no table open rather than
  // the earlier one.
  table_.reset();
  table_ = std::make_unique<TEntryTable>(ReadEntryTable(fileBytes));
}

const TEntryTable& TTableSession::OpenTableOrThrow() const {
  if (!table_) throw Exception("no table is open");
  return *table_;
}

std::string TTableSession::TableCheckText() const { return SoundTableText(OpenTableOrThrow()); }

void TTableSession::ShowTable() {
  const TEntryTable& table = OpenTableOrThrow();
  crcTables_->Clear();
  // Made list by list, so that filing them by crc keeps each list's stored order.
  Tentry* entries = crcTables_->MakeRoom(table.records.size());
  size_t made = 0;
  for (const std::vector<int>& list : table.crcLists) {
    for (const int record : list) {
      const TTableRecord& r = table.records[static_cast<size_t>(record)];
      // made runs on across the lists, so together they may hold no more indexes than there are
      // records, the room asked for above.
      Tentry& entry = entries[made++];
      entry.adr = r.adr;
      entry.name = TShortName(r.name);
      entry.crc = static_cast<std::uint8_t>(NameHash(entry.name.view()));
      entry.dataPos = r.dataPos;
      entry.lineNo = record;
    }
  }
  crcTables_->KeepMade(made);
  slotAddresses_.clear();
  slotAddresses_.reserve(table.addressIndex.size());
  for (const int record : table.addressIndex) {
    slotAddresses_.push_back(table.records[static_cast<size_t>(record)].adr);
  }
}

TBuildSummary TTableSession::TableSummary() const { return SummarizeTable(OpenTableOrThrow()); }

TLookup TTableSession::GetNam(std::string_view text) const {
  const TEntryTable& table = OpenTableOrThrow();
  TLookup lookup;
  const std::optional<std::int32_t> adr = ParseAddress(text);
  if (!adr) {
    // Text that is no address says nothing about the table, so missNamesTable stays false here,
    // unlike the miss below.
    lookup.miss = NotAnAddressText(text);
    return lookup;
  }
  if (const std::optional<int> record = FindByAddress(table, *adr)) {
    lookup.answer = table.records[static_cast<size_t>(*record)].name;
  } else {
    lookup.miss = "no entry at address " + FormatHex5(*adr);
    lookup.missNamesTable = true;
  }
  return lookup;
}

TLookup TTableSession::GetAdr(std::string_view name) const {
  const TEntryTable& table = OpenTableOrThrow();
  TLookup lookup;
  if (const std::optional<int> record = FindByName(table, name)) {
    lookup.answer = FormatHex5(table.records[static_cast<size_t>(*record)].adr);
  } else {
    lookup.miss = "no entry named " + QuotedText(name);
    lookup.missNamesTable = true;
  }
  return lookup;
}

TNameListing TTableSession::Names(std::string_view prefix, int limit) const {
  const TEntryTable& table = OpenTableOrThrow();
  TNameListing listing;
  for (const TTableRecord& record : table.records) {
    if (record.name.compare(0, prefix.size(), prefix) != 0) continue;
    // Matches past the limit are counted but not kept: three matches with limit 2 give two names
    // and count 3.
    if (listing.count++ < limit) listing.names.push_back(record.name);
  }
  if (listing.count == 0) listing.miss = "no name begins with \"" + QuotedText(prefix) + "\"";
  return listing;
}

TTableDump TTableSession::Dump() const {
  const TEntryTable& table = OpenTableOrThrow();
  return {EntryListOfTable(table), SurvivorList(table)};
}

}  // namespace ept
