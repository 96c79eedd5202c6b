// Arbitrary bytes as a tab-separated entry table, through the importer that reads the public
// entry databases. It must never fail on such a file, and what it writes is a list that every
// build reads: each line an entry in range, in the file's order. Where that list makes a table,
// the table's symbol file read back gives the same entries: the two importers agree.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "model/entry_list_text.h"
#include "model/tentry.h"
#include "table/list_import.h"
#include "table/symbol_file.h"

using ept::EntriesOfList;
using ept::TEntrySet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ept::TImportResult left = ept::ImportEntryList(bytes, ept::TImportFormat::kTsv);
  const ept::TImportResult kept = ept::ImportEntryList(bytes, ept::TImportFormat::kTsv, true);
  for (const ept::TImportResult* result : {&left, &kept}) {
    EPT_FUZZ_CHECK(result->format == ept::TImportFormat::kTsv);
    EPT_FUZZ_CHECK(static_cast<size_t>(result->entries) == result->fileLines.size());
    EPT_FUZZ_CHECK(ept::SplitPaneLines(result->list).size() == result->fileLines.size());
    int previous = 0;
    for (const int fileLine : result->fileLines) {
      EPT_FUZZ_CHECK(fileLine > previous);
      previous = fileLine;
    }
  }
  // Keeping the pointers adds them and leaves every other line as it was.
  EPT_FUZZ_CHECK(kept.entries == left.entries + left.pointersLeftOut);
  EPT_FUZZ_CHECK(kept.pointersKept == left.pointersLeftOut && kept.pointersLeftOut == 0);

  // Without the pointers every line reads as an entry in range.
  const TEntrySet entries = EntriesOfList(left.list, false);
  if (entries.empty()) return 0;
  ept::TSession session;
  session.LoadList(left.list, "fuzz.a");
  const std::optional<ept::TBuiltSymbols> built = ept::SymbolsOfBuild(session, false);
  if (!built) return 0;  // more than a table holds
  const ept::TSymbolFile& file = built->file;
  const ept::TImportResult back = ept::ImportEntryList(file.bytes, ept::TImportFormat::kAuto);
  EPT_FUZZ_CHECK(back.format == ept::TImportFormat::kSymbols && back.notes.empty());
  // The names as a table keeps them: cut to TShortName::kMaxLength bytes, the empty ones aside
  // (the importer leaves a line without a name out).
  TEntrySet want;
  for (const auto& [name, adr] : entries) want.insert({ept::TShortName(name).str(), adr});
  EPT_FUZZ_CHECK(EntriesOfList(back.list, false) == want);
  return 0;
}
