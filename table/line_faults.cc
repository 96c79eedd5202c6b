#include "table/line_faults.h"

#include "model/exception.h"
#include "model/tentry.h"
#include "table/build.h"

namespace ept {

std::vector<TLineFault> FindLineFaults(const std::vector<std::string_view>& lines) {
  std::vector<TLineFault> faults;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int lineNo = static_cast<int>(i);
    try {
      const Tentry entry(lines[i], lineNo);
      if (!AddressFits(entry, lines[i])) {
        faults.push_back({lineNo, true, AddressRangeFault(entry, lines[i])});
      }
    } catch (const Exception& e) {
      faults.push_back({lineNo, false, e.what()});
    }
  }
  return faults;
}

std::vector<TLineFault> FindLineFaults(const std::vector<std::string>& lines) {
  return FindLineFaults(std::vector<std::string_view>(lines.begin(), lines.end()));
}

}  // namespace ept
