#include "cli/cli_build_host.h"

#include <map>

#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/tentry.h"
#include "table/summary.h"

namespace ept {

int TCliBuildHost::ChooseEntry(const std::vector<std::string>& names) {
  const size_t k = asked_++;
  const bool known = k < sharedAddresses_.size();
  for (size_t i = 0; i < names.size(); ++i) {
    if (prefer_.anywhere.count(names[i]) != 0) return static_cast<int>(i);
    if (known && prefer_.atAddress.count({names[i], sharedAddresses_[k]}) != 0) {
      return static_cast<int>(i);
    }
  }
  return pick_ == TPick::kFirst ? 0 : static_cast<int>(names.size()) - 1;
}

void TCliBuildHost::ShowInformation(const std::string& text) {
  if (!quiet_) out_ << text << '\n';
}

void TCliBuildHost::ShowBuildSummary(const TBuildSummary& summary) {
  if (quiet_) return;
  for (const std::string& line : SplitPaneLines(summary.Text('.'))) out_ << line << '\n';
}

TPreferredNames ReadPreferredNames(std::string_view bytes) {
  TPreferredNames names;
  const std::vector<std::string> lines = SplitFileLines(bytes);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty() && lines[i][0] == '=') {
      try {
        const Tentry entry(lines[i], static_cast<int>(i));
        names.atAddress.insert({entry.name.str(), entry.adr});
      } catch (const Exception& e) {
        throw Exception(e.what(), static_cast<int>(i), e.what());
      }
      continue;
    }
    const std::string_view word = NthWord(lines[i], 1);
    if (!word.empty()) names.anywhere.insert(TShortName(word).str());
  }
  return names;
}

std::vector<std::int32_t> SharedAddresses(const std::vector<std::string>& lines) {
  std::map<std::int32_t, int> count;
  for (size_t i = 0; i < lines.size(); ++i) {
    try {
      ++count[Tentry(lines[i], static_cast<int>(i)).adr];
    } catch (const Exception&) {
    }
  }
  std::vector<std::int32_t> shared;
  for (const auto& [adr, n] : count) {
    if (n > 1) shared.push_back(adr);
  }
  return shared;
}

}  // namespace ept
