#include "table/address_faults.h"

#include "model/number_format.h"

namespace ept {

std::vector<TAddressFault> FindAddressFaults(const std::vector<std::string_view>& lines) {
  std::vector<TAddressFault> faults;
  Tentry entry;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (std::optional<TAddressFault> fault = ParseEntryLine(lines[i], static_cast<int>(i), entry)) {
      faults.push_back(std::move(*fault));
    }
  }
  return faults;
}

std::vector<TAddressFault> FindAddressFaults(const std::vector<std::string>& lines) {
  return FindAddressFaults(std::vector<std::string_view>(lines.begin(), lines.end()));
}

std::string MoreBadLinesText(std::int64_t more) {
  return "and " + CountText(more, "more line", "more lines") + " that cannot be read";
}

std::string MoreLeftOutText(std::int64_t more) {
  return "and " + CountText(more, "more line", "more lines") + " left out";
}

std::vector<TPointerLine> FindPointerLines(const std::vector<std::string_view>& lines) {
  // A ROM address takes at most 5 digits.
  constexpr size_t kRomAddressDigits = 5;
  std::vector<TPointerLine> pointers;
  Tentry entry;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view word = NthWord(lines[i], 3);
    if (word.size() <= kRomAddressDigits + 1) continue;
    const std::string_view line = lines[i];
    // The name as the build takes it, uncut: the first word from the first byte on, without it.
    const auto nameEnd = static_cast<size_t>(SkipWord(line, 1) - 1);
    const std::string_view name = nameEnd > 1 ? line.substr(1, nameEnd - 1) : std::string_view();
    if (name.starts_with('^')) continue;
    const std::optional<TAddressFault> fault = ParseEntryLine(line, static_cast<int>(i), entry);
    if (fault && !fault->outOfRange) continue;
    pointers.push_back({static_cast<int>(i), std::string(name), std::string(word.substr(1)), !fault,
                        fault ? 0 : entry.adr});
  }
  return pointers;
}

std::string PointerWarningText(const std::vector<TPointerLine>& pointers) {
  int read = 0;
  const TPointerLine* first = nullptr;
  for (const TPointerLine& pointer : pointers) {
    if (!pointer.fits) continue;
    if (read++ == 0) first = &pointer;
  }
  if (first == nullptr) return "";
  return CountText(read, "value", "values") + " of 6 or more digits " +
         (read == 1 ? "was" : "were") + " read as 5-nibble addresses, such as " + first->name +
         " " + first->digits + " read as " + FormatHex5(first->adr) +
         ": such a value is a library or flash pointer, not a ROM address, and the table "
         "answers that address with its name";
}

std::string PointerLeftOutReason(const TPointerLine& pointer) {
  return pointer.name + " at " + pointer.digits +
         ": a value of 6 or more digits is a library or flash pointer, not a ROM address";
}

}  // namespace ept
