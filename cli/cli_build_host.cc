#include "cli/cli_build_host.h"

#include "model/entry_list_text.h"
#include "model/tentry.h"
#include "table/summary.h"

namespace ept {

int TCliBuildHost::ChooseEntry(const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (prefer_.count(names[i]) != 0) return static_cast<int>(i);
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

std::set<std::string> ReadPreferredNames(std::string_view bytes) {
  std::set<std::string> names;
  for (const std::string& line : SplitFileLines(bytes)) {
    const std::string_view word = NthWord(line, 1);
    if (!word.empty()) names.insert(TShortName(word).str());
  }
  return names;
}

}  // namespace ept
