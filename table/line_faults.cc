#include "table/line_faults.h"

#include "model/number_format.h"

namespace ept {

std::vector<TLineFault> FindLineFaults(const std::vector<std::string_view>& lines) {
  std::vector<TLineFault> faults;
  Tentry entry;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (std::optional<TLineFault> fault = ParseEntryLine(lines[i], static_cast<int>(i), entry)) {
      faults.push_back(std::move(*fault));
    }
  }
  return faults;
}

std::vector<TLineFault> FindLineFaults(const std::vector<std::string>& lines) {
  return FindLineFaults(std::vector<std::string_view>(lines.begin(), lines.end()));
}

std::string MoreBadLinesText(std::int64_t more) {
  return "and " + CountText(more, "more line", "more lines") + " that cannot be read";
}

std::string MoreLeftOutText(std::int64_t more) {
  return "and " + CountText(more, "more line", "more lines") + " left out";
}

}  // namespace ept
