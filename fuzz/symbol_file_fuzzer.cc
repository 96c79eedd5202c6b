// Arbitrary bytes as a debugger symbol file, through its reader and the importer that turns it
// into a list. Neither may crash or read outside the bytes; a file the reader accepts imports
// without a fault, and writing its symbols again and reading them back gives them unchanged.
// Input that reads as a list is also built, and the list, its symbol file and the list read
// back must give the same entries.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/tentry.h"
#include "table/list_import.h"
#include "table/symbol_file.h"

namespace {

using ept::EntriesOfList;
using ept::TEntrySet;

void CheckSymbolFile(std::string_view bytes) {
  std::vector<ept::TSymbol> symbols;
  try {
    symbols = ept::ReadSymbolFile(bytes);
  } catch (const ept::Exception&) {
    // Refused: the importer refuses it as well.
    bool refused = false;
    try {
      ept::ImportEntryList(bytes, ept::TImportFormat::kSymbols);
    } catch (const ept::Exception&) {
      refused = true;
    }
    EPT_FUZZ_CHECK(refused);
    return;
  }
  EPT_FUZZ_CHECK(bytes.size() >= 256 && bytes.size() % 256 == 0);
  for (const ept::TSymbol& symbol : symbols) {
    EPT_FUZZ_CHECK(symbol.name.size() <= ept::kSymbolNameBytes);
    EPT_FUZZ_CHECK(symbol.name.empty() || symbol.name.back() != ' ');
  }
  const ept::TImportResult imported = ept::ImportEntryList(bytes, ept::TImportFormat::kAuto);
  EPT_FUZZ_CHECK(imported.format == ept::TImportFormat::kSymbols);
  const auto leftOut = std::count_if(imported.notes.begin(), imported.notes.end(),
                                     [](const ept::TImportNote& note) { return note.leftOut; });
  EPT_FUZZ_CHECK(static_cast<size_t>(imported.entries + imported.pointersLeftOut + leftOut) ==
                 symbols.size());
  // Every name the importer writes stands in its line whole, with its address.
  const TEntrySet entries = EntriesOfList(imported.list, true);
  TEntrySet want;
  for (const ept::TSymbol& symbol : symbols) {
    bool carried = !symbol.name.empty() &&
                   static_cast<std::uint32_t>(symbol.value) <= std::uint32_t{ept::kMaxAddress};
    for (const char c : symbol.name) carried = carried && static_cast<unsigned char>(c) > 32;
    if (carried) want.insert({ept::TShortName(symbol.name).str(), symbol.value});
  }
  EPT_FUZZ_CHECK(entries == want);
  // What the reader accepts, the writer writes again as it stands, where it can carry each
  // name.
  if (leftOut == 0) {
    const ept::TSymbolFile again = ept::WriteSymbolFile(symbols);
    const std::vector<ept::TSymbol> reread = ept::ReadSymbolFile(again.bytes);
    EPT_FUZZ_CHECK(reread.size() == symbols.size());
    for (size_t i = 0; i < reread.size(); ++i) {
      EPT_FUZZ_CHECK(reread[i].name == symbols[i].name && reread[i].value == symbols[i].value);
    }
  }
}

// The list of `bytes`, built; its symbol file read back gives the table's entries.
void CheckListRoundTrip(std::string_view bytes) {
  ept::TSession session;
  session.LoadList(std::string(bytes), "fuzz.a");
  if (session.LineCount() == 0 || session.Conversion()) return;
  const std::optional<ept::TBuiltSymbols> built = ept::SymbolsOfBuild(session, true);
  if (!built) return;
  const ept::TEntryTable& table = built->table;
  const ept::TSymbolFile& file = built->file;
  TEntrySet want;
  for (const ept::TTableRecord& record : table.records) {
    if (!record.name.empty()) want.insert({record.name, record.adr});
  }
  ept::TSession back;
  back.LoadList(file.bytes, "fuzz.o");
  EPT_FUZZ_CHECK(!back.Opened().Refused() && back.Conversion());
  EPT_FUZZ_CHECK(EntriesOfList(back.ListText(), true) == want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckSymbolFile(bytes);
  // The same bytes behind the mark, so that the fuzzer reaches the pages without finding it.
  if (!ept::IsSymbolFile(bytes)) CheckSymbolFile("Saturn3" + std::string(bytes));
  CheckListRoundTrip(bytes);
  return 0;
}
