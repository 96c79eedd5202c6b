#pragma once

// What the fuzz targets of the importers share: the entries of a list an importer wrote, each
// line read as a build reads it, and the symbol file of a list's table, made as the faces make
// it (build, open the table, write its symbols).

#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/fuzz_check.h"
#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/tentry.h"
#include "nibble/hpstream.h"
#include "table/session.h"
#include "table/symbol_file.h"
#include "table/table_reader.h"
#include "table/table_session.h"

namespace ept {

using TEntrySet = std::multiset<std::pair<std::string, std::int32_t>>;

// Every line must read as an entry; with `outOfRangeAllowed`, its address may be too wide for 5
// nibbles (a pointer the importer kept).
inline TEntrySet EntriesOfList(std::string_view list, bool outOfRangeAllowed) {
  TEntrySet entries;
  for (const std::string& line : SplitPaneLines(list)) {
    Tentry entry;
    if (const std::optional<TAddressFault> fault = ParseEntryLine(line, 0, entry)) {
      EPT_FUZZ_CHECK(outOfRangeAllowed && fault->outOfRange);
    }
    entries.insert({entry.name.str(), entry.adr});
  }
  return entries;
}

// The table that a build of the session's list writes, read back, and its symbol file.
struct TBuiltSymbols {
  TEntryTable table;
  TSymbolFile file;
};

// The build of the session's list (header kHP48Header), the table it writes opened as the faces
// open it, and that table's symbol file; nullopt where the build throws (a list that gives no
// table, or more than a table holds) and, with `badLinesAllowed`, where a line cannot be read;
// without it, such a line is a failed check. A table the build wrote that does not open is one
// too.
inline std::optional<TBuiltSymbols> SymbolsOfBuild(TSession& session, bool badLinesAllowed) {
  TSessionBuild built;
  try {
    built = session.Build(kHP48Header);
  } catch (const Exception&) {
    return std::nullopt;
  }
  if (!built.ok()) {
    EPT_FUZZ_CHECK(badLinesAllowed);
    return std::nullopt;
  }
  TTableSession opened;
  try {
    opened.OpenTable(built.tableFile);
  } catch (const Exception& e) {
    std::fprintf(stderr, "reader: %s\n", e.what());
    EPT_FUZZ_CHECK(false);
  }
  TBuiltSymbols result{opened.Table(), {}};
  result.file = WriteSymbolFile(SymbolsOfTable(result.table));
  return result;
}

}  // namespace ept
