#include "ui/list_faults.h"

std::string LineFaultsMessage(const std::vector<ept::TLineFault>& faults, size_t shown) {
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
