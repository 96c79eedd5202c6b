#include "cli/bad_lines.h"

#include <cstdint>
#include <string>

#include "model/number_format.h"

namespace ept {

void ReportBadLines(const std::vector<TListFault>& badLines, TCommandContext& context) {
  // Enough to show what is wrong; a list of thousands of bad lines is seldom read to its end.
  constexpr size_t kShown = 20;
  bool outOfRange = false;
  for (size_t k = 0; k < badLines.size(); ++k) {
    outOfRange = outOfRange || badLines[k].outOfRange;
    if (k < kShown) context.Fail(badLines[k].Text());
  }
  if (badLines.size() > kShown) {
    const size_t more = badLines.size() - kShown;
    context.Fail("and " + CountText(static_cast<std::int64_t>(more), "more line", "more lines") +
                 " that cannot be read");
  }
  if (outOfRange) context.Fail("use --skip-out-of-range to leave them out");
}

}  // namespace ept
