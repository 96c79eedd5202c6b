#include "ui/list_faults.h"

#include "model/exception.h"
#include "model/tentry.h"
#include "table/build.h"

std::vector<TLineFault> FindLineFaults(const std::vector<std::string>& lines) {
  std::vector<TLineFault> faults;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int lineNo = static_cast<int>(i);
    try {
      const ept::Tentry entry(lines[i], lineNo);
      if (!ept::AddressFits(entry)) faults.push_back({lineNo, ept::AddressRangeFault(entry)});
    } catch (const ept::Exception& e) {
      faults.push_back({lineNo, e.what()});
    }
  }
  return faults;
}

std::string LineFaultsMessage(const std::vector<TLineFault>& faults, size_t shown) {
  std::string text;
  for (size_t i = 0; i < faults.size() && i < shown; ++i) {
    std::string line = "Line " + std::to_string(faults[i].lineNo + 1) + ": " + faults[i].reason;
    if (static_cast<unsigned char>(line.back()) > '.') line += '.';
    if (!text.empty()) text += '\n';
    text += line;
  }
  if (faults.size() > shown) {
    text += "\nand " + std::to_string(faults.size() - shown) + " more lines that cannot be read.";
  }
  return text;
}
