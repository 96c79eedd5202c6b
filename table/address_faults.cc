#include "table/address_faults.h"

#include <optional>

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

namespace {

// The pointer line that line `lineNo` is, if it is one: the parse says whether its address
// word is wide (Tentry::wideAddress).
std::optional<TPointerLine> PointerLineOf(std::string_view line, int lineNo) {
  // A word no longer than a prefix and a ROM address is not wide: that line needs no parse.
  const std::string_view word = NthWord(line, 3);
  if (word.size() <= kRomAddressDigits + 1) return std::nullopt;
  Tentry entry;
  const std::optional<TAddressFault> fault = ParseEntryLine(line, lineNo, entry);
  if ((fault && !fault->outOfRange) || !entry.wideAddress) return std::nullopt;
  // The name as the build takes it, uncut: the first word from the first byte on, without it.
  const auto nameEnd = static_cast<size_t>(SkipWord(line, 1) - 1);
  const std::string_view name = nameEnd > 1 ? line.substr(1, nameEnd - 1) : std::string_view();
  return TPointerLine{lineNo, std::string(name), std::string(word.substr(1)), !fault,
                      fault ? 0 : entry.adr};
}

// The warning of `read` pointers read as addresses, `first` the first of them.
std::string PointerWarningText(std::int64_t read, const TPointerLine& first) {
  return CountText(read, "value", "values") + " of 6 or more digits " +
         (read == 1 ? "was" : "were") + " read as 5-nibble addresses, such as " + first.name + " " +
         first.digits + " read as " + FormatHex5(first.adr) +
         ": such a value is a library or flash pointer, not a ROM address, and the table "
         "answers that address with its name";
}

}  // namespace

std::vector<TPointerLine> FindPointerLines(const std::vector<std::string_view>& lines) {
  std::vector<TPointerLine> pointers;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (std::optional<TPointerLine> pointer = PointerLineOf(lines[i], static_cast<int>(i))) {
      pointers.push_back(std::move(*pointer));
    }
  }
  return pointers;
}

std::string PointerWarningText(const std::vector<TPointerLine>& pointers) {
  std::int64_t read = 0;
  const TPointerLine* first = nullptr;
  for (const TPointerLine& pointer : pointers) {
    if (!pointer.fits) continue;
    if (read++ == 0) first = &pointer;
  }
  return first == nullptr ? "" : PointerWarningText(read, *first);
}

std::string PointerWarningText(const std::vector<std::string_view>& lines,
                               const TWideAddresses& wide) {
  if (wide.count == 0) return "";
  const int first = wide.firstLine;
  // Lines that are not those the build read are scanned whole.
  if (static_cast<size_t>(first) >= lines.size()) {
    return PointerWarningText(FindPointerLines(lines));
  }
  const std::optional<TPointerLine> pointer =
      PointerLineOf(lines[static_cast<size_t>(first)], first);
  if (!pointer || !pointer->fits) return PointerWarningText(FindPointerLines(lines));
  return PointerWarningText(wide.count, *pointer);
}

std::string PointerLeftOutReason(const TPointerLine& pointer) {
  return pointer.name + " at " + pointer.digits +
         ": a value of 6 or more digits is a library or flash pointer, not a ROM address";
}

}  // namespace ept
