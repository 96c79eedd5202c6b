/*
 * Names the first bad lines one by one and sums up the rest in a count.
 */
#include "cli/reported_lines.h"

#include <cstdint>
#include <string>

#include "table/address_faults.h"

namespace ept {

void ReportBadLines(const std::vector<TReportedLine>& badLines, TCommandContext& context) {
  constexpr auto kShown = static_cast<size_t>(kLinesNamed);
  bool outOfRange = false;
  for (size_t k = 0; k < badLines.size(); ++k) {
    // Gathered past the lines shown too, so an out-of-range line among the uncounted rest still
    // brings the hint.
    outOfRange = outOfRange || badLines[k].outOfRange;
    if (k < kShown) context.Fail(badLines[k].Text());
  }
  if (badLines.size() > kShown) {
    context.Fail(MoreBadLinesText(static_cast<std::int64_t>(badLines.size() - kShown)));
  }
  if (outOfRange) context.Fail("use --skip-out-of-range to leave them out");
}

}  // namespace ept
