#include "cli/cli_build_host.h"

#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/tentry.h"
#include "table/build.h"
#include "table/summary.h"

namespace ept {

int TCliBuildHost::ChooseEntry(std::int32_t adr, const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (prefer_.anywhere.count(names[i]) != 0) return static_cast<int>(i);
    if (prefer_.atAddress.count({names[i], adr}) != 0) return static_cast<int>(i);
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
        // An address no entry can have prefers nothing; its low bits must not stand for it.
        if (AddressFits(entry, lines[i])) names.atAddress.insert({entry.name.str(), entry.adr});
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

}  // namespace ept
