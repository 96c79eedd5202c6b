#include "cli/cli_build_view.h"

#include "model/entry_list_text.h"
#include "table/summary.h"

namespace ept {

void TCliBuildView::ShowInformation(const std::string& text) {
  if (!quiet_) out_ << text << '\n';
}

void TCliBuildView::ShowBuildSummary(const TBuildSummary& summary) {
  if (quiet_) return;
  for (const std::string& line : SplitPaneLines(summary.Text('.'))) out_ << line << '\n';
}

}  // namespace ept
