#include "table/build.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "model/entry_order.h"
#include "model/exception.h"
#include "model/ranked_order.h"
#include "model/task_group.h"
#include "table/layout.h"
#include "table/shared_addresses.h"
#include "table/summary.h"

namespace ept {

namespace {

std::string TooLargeText(std::int64_t n, std::int64_t objectNibbles, bool exact) {
  return "The table of these " + std::to_string(n) + " entries would take " +
         (exact ? "" : "at least ") + std::to_string(objectNibbles) +
         " nibbles; an entry point table must stay below 1048576 (#100000) nibbles";
}

[[noreturn]] void ThrowTooLarge(std::int32_t n, std::int64_t objectNibbles, bool exact) {
  throw Exception(TooLargeText(n, objectNibbles, exact));
}

// From this many entries on, the work is shared out over the process's workers: below, it
// takes less time than handing it over (the sample list of 5,018 entries builds in 0.38 ms
// alone, 0.55 ms shared out; 10,000 entries in 1.0 ms alone, 0.85 ms shared out).
constexpr std::size_t kBesideFrom = 8192;

// What LoadEntries read of all the lines beside the entries.
struct TLoaded {
  std::int64_t nameBytes = 0;  // the sum of the name lengths
  TWideAddresses wide;
};

// Makes the entries of all lines, entry i at entries[i] in one array, and keeps the crc and the
// name length of each in crcs[i] and nameLengths[i]; returns the sum of the name lengths and the
// entries whose address word was wide (Tentry::wideAddress). A long list is made in pieces at
// once, over the workers. The entries made are left to the caller to keep and file, by
// crcTables.KeepMade(n, crcs), once all are made, so that every crc list is sized once, and
// beside other work. A line refused ends its piece; the entries before the first line refused
// are filed, and its own when its address was read, and the build ends with its fault.
TLoaded LoadEntries(const std::vector<std::string_view>& lines, TCrcTables& crcTables,
                    std::vector<Tentry*>& entries, std::vector<std::uint8_t>& crcs,
                    std::vector<std::uint8_t>& nameLengths) {
  const size_t n = lines.size();
  Tentry* const made = crcTables.MakeRoom(n);
  // The crc and the name length of each entry, kept apart as it is made: filing the entries and
  // placing their records then read these bytes rather than the entries, spread over 48 times
  // the memory and made on other threads.
  crcs.assign(n, 0);
  nameLengths.assign(n, 0);
  struct TPiece {
    size_t from = 0;
    size_t to = 0;
    std::int64_t nameBytes = 0;
    TWideAddresses wide;
    std::optional<TAddressFault> fault;  // of the first line refused
  };
  // A long list is made in kTaskPieces pieces, which the threads take as they come free (24,000
  // lines are made in 80 us in 12 pieces, 89 in 16, 98 in 48).
  const size_t pieceCount = n < kBesideFrom ? 1 : kTaskPieces;
  std::array<TPiece, kTaskPieces> pieces;
  {
    TTaskGroup tasks(pieceCount > 1);
    for (size_t k = 0; k < pieceCount; ++k) {
      TPiece& piece = pieces[k];
      piece.from = n * k / pieceCount;
      piece.to = n * (k + 1) / pieceCount;
      // Each piece's results are kept in the task until it ends: the pieces stand side by
      // side, and a line's writes to them would hold up the other threads.
      tasks.Add([&lines, &entries, &crcs, &nameLengths, made, &piece] {
        std::int64_t nameBytes = 0;
        TWideAddresses wide;
        for (size_t i = piece.from; i < piece.to; ++i) {
          if (std::optional<TAddressFault> fault =
                  ParseEntryLine(lines[i], static_cast<int>(i), made[i])) {
            piece.fault = std::move(fault);
            break;
          }
          entries[i] = &made[i];
          crcs[i] = made[i].crc;
          nameLengths[i] = static_cast<std::uint8_t>(made[i].name.length());
          nameBytes += made[i].name.length();
          if (made[i].wideAddress && wide.count++ == 0) wide.firstLine = static_cast<int>(i);
        }
        piece.nameBytes = nameBytes;
        piece.wide = wide;
      });
    }
    tasks.Wait();
  }
  TLoaded loaded;
  std::optional<TAddressFault>* first = nullptr;
  for (size_t k = 0; k < pieceCount && first == nullptr; ++k) {
    loaded.nameBytes += pieces[k].nameBytes;
    if (loaded.wide.count == 0) loaded.wide.firstLine = pieces[k].wide.firstLine;
    loaded.wide.count += pieces[k].wide.count;
    if (pieces[k].fault) first = &pieces[k].fault;
  }
  if (first == nullptr) return loaded;
  std::optional<TAddressFault>& refused = *first;
  crcTables.KeepMade(static_cast<size_t>(refused->lineNo) + (refused->outOfRange ? 1 : 0));
  // A line whose digits are not hexadecimal is told in the words of the digits alone.
  const std::string message =
      refused->outOfRange ? "Line " + std::to_string(refused->lineNo + 1) + ": " + refused->reason
                          : refused->reason;
  throw Exception(message, refused->lineNo, std::move(refused->reason), LineRuleName(*refused));
}

}  // namespace

std::string TooManyEntriesText(std::int64_t entries) {
  if (TableObjectNibbles(entries, 0) < kMaxObjectNibbles) return std::string();
  return TooLargeText(entries, TableObjectNibbles(entries, 0), false);
}

void CheckEntryCountFits(std::int64_t n) {
  // Every entry takes 17 nibbles at least.
  if (const std::string refusal = TooManyEntriesText(n); !refusal.empty()) throw Exception(refusal);
}

TTableImage BuildTableImage(const std::vector<std::string_view>& lines, TBuildView& view,
                            TCrcTables& crcTables, std::string_view header,
                            const TSettling& settling) {
  if (lines.empty()) {
    throw Exception("The entry point list is empty: there is no entry to put in a table");
  }
  const std::int32_t n = static_cast<std::int32_t>(lines.size());
  crcTables.Clear();

  view.ShowStep("load list");
  CheckEntryCountFits(n);
  // Entry i is the entry of line i, whose lineNo is i.
  std::vector<Tentry*> entries(lines.size());
  std::vector<std::uint8_t> crcs;
  std::vector<std::uint8_t> nameLengths;
  const TLoaded loaded = LoadEntries(lines, crcTables, entries, crcs, nameLengths);
  const std::int64_t nameBytes = loaded.nameBytes;
  const Tentry* const block = entries.front();  // the array that holds them all
  const std::int64_t objectNibbles = TableObjectNibbles(n, nameBytes);
  if (objectNibbles >= kMaxObjectNibbles) {
    crcTables.KeepMade(lines.size(), crcs.data());
    ThrowTooLarge(n, objectNibbles, true);
  }

  view.ShowStep("sort lists");
  // The name ranks of the entries, in line order, serve the crc lists' order too, which is
  // sorted beside the name order's own steps, on the thread that took the ranks. The address order
  // shares nothing with the name orders. For a long list the three run at once, and the long parts
  // of each sort too.
  // The two orders are placed from the entries' block rather than sorted in copies of
  // `entries`, which is that block in order: each is written once, where it is made.
  std::vector<Tentry*> byName;
  std::vector<Tentry*> byAdr;
  {
    const bool parallel = static_cast<size_t>(n) >= kBesideFrom;
    TTaskGroup sorts(parallel);
    TRankedOrder names;
    sorts.Add([&] {
      byAdr.resize(entries.size());
      SortBlockByAdr(entries.front(), entries.size(), byAdr.data(), parallel);
    });
    sorts.Add([&] {
      // What the crc lists' sort needs of the lists and the entries is read while the names
      // are ranked.
      std::optional<TLenNameSort> crcSort;
      {
        TTaskGroup first(parallel);
        first.Add([&] { names = RankNames(entries.data(), entries.size(), parallel); });
        first.Add([&] {
          // The entries are filed beside the ranking, before anything reads the crc lists.
          crcTables.KeepMade(entries.size(), crcs.data());
          crcSort.emplace(crcTables.Lists(), entries);
        });
        first.Wait();
      }
      // The crc lists take longer than the name order's own steps: they go on here at once.
      sorts.Add([&] {
        byName.resize(entries.size());
        SortBlockByName(entries.front(), names, byName.data(), parallel);
      });
      crcSort->Sort(names, parallel);
    });
    sorts.Wait();
  }
  TSettled settled = ResolveSharedAddresses(byAdr, view, settling);

  // The writer writes the whole object at once, in file order; the steps and the address
  // slots are told between the phases that fix what it writes.
  view.ShowStep("write header");
  view.ShowStep("write dummy pointers");
  view.ShowStep("write database");
  const TRecordPlaces places = PlaceRecords(byName, block, nameLengths);
  view.ShowStep("write adr index");
  TTableImage image;
  image.slotAddresses = std::move(settled.slotAddresses);
  for (std::int32_t i = 0; i < n; ++i) {
    view.PlotAddressSlot(i, n, image.slotAddresses[static_cast<size_t>(i)]);
  }
  view.ShowStep("write crc index");
  image.file = WriteTableImage(header, byName, byAdr, crcTables, places,
                               static_cast<size_t>(n) >= kBesideFrom);
  view.DrawCrcHistogram(crcTables);
  TCrcListSizes sizes;
  for (int k = 0; k < kCrcListCount; ++k) sizes[static_cast<size_t>(k)] = crcTables[k].size();
  const std::int64_t databaseNibbles = TableBodyNibbles(n, nameBytes) - DatabaseAt(n);
  image.summary = ComputeBuildSummary(n, static_cast<std::int32_t>(databaseNibbles),
                                      byAdr.front()->adr, byAdr.back()->adr, sizes);
  image.shared = std::move(settled.shared);
  image.information = std::move(settled.information);
  image.wide = loaded.wide;
  view.ShowBuildSummary(image.summary);
  return image;
}

TTableImage BuildTableImage(const std::vector<std::string>& lines, TBuildView& view,
                            TCrcTables& crcTables, std::string_view header,
                            const TSettling& settling) {
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  return BuildTableImage(views, view, crcTables, header, settling);
}

}  // namespace ept
