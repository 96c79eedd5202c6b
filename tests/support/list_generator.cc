#include "tests/support/list_generator.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace ept {

namespace {

// The bytes of names in a ROM list: mostly capitals, then digits, then the punctuation that
// stack diagrams use.
constexpr char kNameBytes[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    "0123456789012345!#$%*+-/<>?_&@";

std::string MakeName(std::mt19937& random, const TListShape& shape) {
  const int lo = std::max(1, shape.meanNameLength - 4);
  const int hi = std::min(33, shape.meanNameLength + 4);
  const int length = std::uniform_int_distribution<int>(lo, hi)(random);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kNameBytes) - 2);
  std::string name;
  for (int i = 0; i < length; ++i) name += kNameBytes[pick(random)];
  if (shape.caretNames && random() % 16 == 0) name[0] = '^';
  return name;
}

}  // namespace

std::vector<std::string> GenerateEntryLines(const TListShape& shape) {
  std::mt19937 random(shape.seed);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<std::uint32_t> address(0, 0xFFFFF);
  std::vector<std::string> names;
  std::vector<std::uint32_t> addresses;
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(std::max(0, shape.entries)));
  for (int i = 0; i < shape.entries; ++i) {
    std::string name = MakeName(random, shape);
    if (!names.empty() && percent(random) < shape.duplicatePercent) {
      name = names[random() % names.size()];
    }
    std::uint32_t adr = address(random);
    if (!addresses.empty() && percent(random) < shape.sharedPercent) {
      adr = addresses[random() % addresses.size()];
    }
    names.push_back(name);
    addresses.push_back(adr);

    char digits[16];
    std::snprintf(digits, sizeof digits, "#%05X", static_cast<unsigned>(adr));
    std::string line = "=" + name + "\tEQU\t" + digits;
    if (percent(random) < 2) line += "\tsup";
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string GenerateListFile(const TListShape& shape) {
  std::string text = "*\n* A made-up entry point list\n*\n";
  for (const std::string& line : GenerateEntryLines(shape)) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace ept
