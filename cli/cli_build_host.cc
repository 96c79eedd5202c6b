#include "cli/cli_build_host.h"

#include "model/entry_list_text.h"
#include "table/summary.h"

namespace ept {

int TCliBuildHost::ChooseEntry(const std::vector<std::string>& names) {
  return pick_ == TPick::kFirst ? 0 : static_cast<int>(names.size()) - 1;
}

void TCliBuildHost::ShowInformation(const std::string& text) { out_ << text << '\n'; }

void TCliBuildHost::ShowBuildSummary(const TBuildSummary& summary) {
  for (const std::string& line : SplitPaneLines(summary.Text('.'))) out_ << line << '\n';
}

}  // namespace ept
