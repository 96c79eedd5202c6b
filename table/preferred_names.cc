#include "table/preferred_names.h"

#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/number_format.h"
#include "model/tentry.h"

namespace ept {

namespace {

bool IsListLine(const std::string& line) { return !line.empty() && line[0] == '='; }

}  // namespace

TPreferredNames ReadPreferredNames(std::string_view bytes) {
  TPreferredNames names;
  const std::vector<std::string> lines = SplitFileLines(bytes);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsListLine(lines[i])) {
      Tentry entry;
      const std::optional<TAddressFault> fault =
          ParseEntryLine(lines[i], static_cast<int>(i), entry);
      if (!fault) {
        names.atAddress.insert({entry.name.str(), entry.adr});
      } else if (!fault->outOfRange) {
        throw Exception(fault->reason, fault->lineNo, fault->reason, LineRuleName(*fault));
      }
      // An address no entry can have prefers nothing; its low bits must not stand for it.
      continue;
    }
    const std::string_view word = NthWord(lines[i], 1);
    if (!word.empty()) names.anywhere.insert(TShortName(word).str());
  }
  return names;
}

TPreferredNames ReadPreferenceFile(std::string_view bytes, const std::string& fileName) {
  try {
    return ReadPreferredNames(bytes);
  } catch (const Exception& e) {
    throw e.AtFileLine(fileName);
  }
}

std::optional<int> PreferredIndex(const TPreferredNames& prefer, std::int32_t adr,
                                  const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (prefer.anywhere.count(names[i]) != 0) return static_cast<int>(i);
    if (prefer.atAddress.count({names[i], adr}) != 0) return static_cast<int>(i);
  }
  return std::nullopt;
}

int ChooseByPreference(const TPreferredNames& prefer, TPick pick, std::int32_t adr,
                       const std::vector<std::string>& names) {
  if (const std::optional<int> preferred = PreferredIndex(prefer, adr, names)) return *preferred;
  return pick == TPick::kFirst ? 0 : static_cast<int>(names.size()) - 1;
}

std::vector<TPreferenceFault> UnmatchedPreferences(std::string_view bytes,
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
    if (IsListLine(lines[i])) {
      Tentry entry;
      const std::optional<TAddressFault> fault =
          ParseEntryLine(lines[i], static_cast<int>(i), entry);
      if (fault) {
        faults.push_back({fileLine, fault->reason + "; the line changes nothing"});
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
