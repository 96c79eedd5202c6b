#include "cli/cli_build_host.h"

#include "model/entry_list_text.h"
#include "table/summary.h"

namespace ept {

int TCliBuildHost::ChooseEntry(std::int32_t adr, const std::vector<std::string>& names) {
  return ChooseByPreference(prefer_, pick_, adr, names);
}

void TCliBuildHost::ShowInformation(const std::string& text) {
  if (!quiet_) out_ << text << '\n';
}

void TCliBuildHost::ShowBuildSummary(const TBuildSummary& summary) {
  if (quiet_) return;
  for (const std::string& line : SplitPaneLines(summary.Text('.'))) out_ << line << '\n';
}

}  // namespace ept
