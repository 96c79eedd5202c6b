#include "tests/support/list_generator.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "model/number_format.h"

namespace ept {

namespace {

// The bytes of names in a ROM list: mostly capitals, then digits, then the punctuation that
// stack diagrams use.
constexpr char kNameBytes[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    "0123456789012345!#$%*+-/<>?_&@";

std::string MakeName(std::mt19937& random, const TListShape& shape) {
  int lo = std::max(1, shape.meanNameLength - 4);
  int hi = std::min(33, shape.meanNameLength + 4);
  // One name in ten is empty or of 1 byte, one in ten of 33 bytes, one in ten of high bytes.
  const int odd = shape.anyNameBytes ? static_cast<int>(random() % 10) : -1;
  if (odd == 0) lo = 0, hi = 1;
  if (odd == 1) lo = hi = 33;
  const int length = std::uniform_int_distribution<int>(lo, hi)(random);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kNameBytes) - 2);
  std::uniform_int_distribution<int> high(33, 255);
  std::string name;
  for (int i = 0; i < length; ++i) {
    name += odd == 2 ? static_cast<char>(high(random)) : kNameBytes[pick(random)];
  }
  if (name.empty()) return name;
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
  std::vector<bool> used(shape.distinctAddresses ? 0x100000 : 0);
  lines.reserve(static_cast<size_t>(std::max(0, shape.entries)));
  for (int i = 0; i < shape.entries; ++i) {
    std::string name = MakeName(random, shape);
    if (!names.empty() && percent(random) < shape.duplicatePercent) {
      name = names[random() % names.size()];
    }
    std::uint32_t adr = address(random);
    // Redrawn while taken; the space of addresses is far larger than any list.
    while (shape.distinctAddresses && used[adr]) adr = address(random);
    if (!addresses.empty() && percent(random) < shape.sharedPercent) {
      adr = addresses[random() % addresses.size()];
    }
    if (shape.extremeAddresses && i >= 1 && i <= 3) adr = i == 1 ? 0 : 0xFFFFF;
    if (shape.distinctAddresses) used[adr] = true;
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

// Made by playing the partitions backwards: the element at the pivot place gets the highest
// address left and trades places with the last element of the part, as the partition moves it.
std::vector<std::int32_t> AddressesThatDriveTheSortDeep(int n) {
  std::vector<int> elementAt(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) elementAt[static_cast<size_t>(i)] = i;
  std::vector<std::int32_t> adr(static_cast<size_t>(n), 0);
  for (int hi = n - 1; hi > 0; --hi) {
    const size_t pivot = static_cast<size_t>(hi / 2);
    // The last two elements left share address 0: below every pivot, they compare with it as
    // two distinct addresses would.
    adr[static_cast<size_t>(elementAt[pivot])] = std::max(hi - 1, 0);
    std::swap(elementAt[pivot], elementAt[static_cast<size_t>(hi)]);
  }
  return adr;
}

std::vector<std::string> ListThatDrivesTheSortDeep(int n) {
  std::vector<std::string> lines;
  for (const std::int32_t adr : AddressesThatDriveTheSortDeep(n)) {
    // Empty names keep 61,000 entries below the size limit.
    lines.push_back("= X #" + FormatHex5(adr));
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
