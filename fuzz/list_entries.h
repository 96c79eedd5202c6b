#pragma once

// The entries of a list an importer wrote, each line read as a build reads it.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/fuzz_check.h"
#include "model/entry_list_text.h"
#include "model/tentry.h"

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

}  // namespace ept
