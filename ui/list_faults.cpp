#include "ui/list_faults.h"

#include "ui/panetext.h"

namespace ept {

QStringList FaultListingLines(const std::vector<TLineFault>& faults,
                              const std::vector<int>& fileLines) {
  QStringList lines;
  for (const TLineFault& fault : faults) {
    const auto at = static_cast<size_t>(fault.lineNo);
    const int fileLine = at < fileLines.size() ? fileLines[at] : 0;
    QString text = fileLine > 0 ? QString("line %1: ").arg(fileLine)
                                : QString("pane line %1: ").arg(fault.lineNo + 1);
    text += MessageText(fault.reason);
    if (!fault.reason.empty() && static_cast<unsigned char>(fault.reason.back()) > '.') text += '.';
    lines << text;
  }
  return lines;
}

}  // namespace ept
