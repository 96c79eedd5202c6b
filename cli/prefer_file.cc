#include "cli/prefer_file.h"

#include <cstdint>
#include <set>
#include <utility>

#include "model/entry_list_text.h"
#include "model/number_format.h"
#include "model/tentry.h"
#include "table/build.h"

namespace ept {

std::vector<TPreferenceFault> UnmatchablePreferences(std::string_view bytes,
                                                     const TCrcTables& crcTables,
                                                     const std::string& listName) {
  std::set<std::string> names;
  std::set<std::pair<std::string, std::int32_t>> placed;
  for (int k = 0; k < TCrcTables::kCount; ++k) {
    for (const Tentry* entry : crcTables[k]) {
      names.insert(entry->name.str());
      placed.insert({entry->name.str(), entry->adr});
    }
  }
  std::vector<TPreferenceFault> faults;
  const std::vector<std::string> lines = SplitFileLines(bytes);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int fileLine = static_cast<int>(i) + 1;
    if (!lines[i].empty() && lines[i][0] == '=') {
      const Tentry entry(lines[i], static_cast<int>(i));
      if (!AddressFits(entry, lines[i])) {
        faults.push_back(
            {fileLine, AddressRangeFault(entry, lines[i]) + "; the line changes nothing"});
      } else if (placed.count({entry.name.str(), entry.adr}) == 0) {
        faults.push_back({fileLine, "no entry of " + listName + " is named " + entry.name.str() +
                                        " at " + FormatHex5(entry.adr) +
                                        "; the line changes nothing"});
      }
      continue;
    }
    const std::string_view word = NthWord(lines[i], 1);
    if (!word.empty() && names.count(TShortName(word).str()) == 0) {
      faults.push_back({fileLine, "no entry of " + listName + " is named " +
                                      TShortName(word).str() + "; the line changes nothing"});
    }
  }
  return faults;
}

}  // namespace ept
