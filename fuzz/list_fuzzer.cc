// List bytes -> kept lines -> pane text -> pane lines -> entries. Every byte string is a list
// file: reading it must never fail, and every entry is made or refused with the hex message.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "model/entry_list_text.h"
#include "model/tentry.h"

namespace {

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

void CheckEntry(const std::string& line, int lineNo) {
  ept::Tentry entry;
  const std::optional<ept::TAddressFault> fault = ept::ParseEntryLine(line, lineNo, entry);
  if (fault) EPT_FUZZ_CHECK(fault->lineNo == lineNo);
  if (fault && !fault->outOfRange) {
    EPT_FUZZ_CHECK(EndsWith(fault->reason, " is Not an hex value"));
    return;
  }
  EPT_FUZZ_CHECK(entry.name.length() <= ept::TShortName::kMaxLength);
  int sum = 0;
  for (int i = 0; i < entry.name.length(); ++i) {
    EPT_FUZZ_CHECK(entry.name[i] > 32);
    sum += entry.name[i];
  }
  EPT_FUZZ_CHECK(entry.crc == (sum & 0x7F));
  if (!entry.name.empty() && entry.name[0] == '^') EPT_FUZZ_CHECK(!fault);
  if (fault) {
    EPT_FUZZ_CHECK(
        EndsWith(fault->reason, ": the address does not fit in 5 nibbles (00000 to FFFFF)"));
  } else {
    EPT_FUZZ_CHECK(entry.adr >= 0 && entry.adr <= ept::kMaxAddress);
  }
  EPT_FUZZ_CHECK(entry.lineNo == lineNo && entry.dataPos == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const ept::EntryLines kept = ept::ReadEntryLines(bytes);
  EPT_FUZZ_CHECK(kept.lines.size() == kept.fileLineNumbers.size());
  int previous = 0;
  for (size_t i = 0; i < kept.lines.size(); ++i) {
    const std::string& line = kept.lines[i];
    EPT_FUZZ_CHECK(!line.empty() && line[0] == '=');
    EPT_FUZZ_CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    EPT_FUZZ_CHECK(kept.fileLineNumbers[i] > previous);
    previous = kept.fileLineNumbers[i];
  }

  // The kept lines go into the pane as text and come back as the same lines.
  EPT_FUZZ_CHECK(ept::SplitPaneLines(ept::JoinLines(kept.lines)) == kept.lines);
  for (size_t i = 0; i < kept.lines.size(); ++i) CheckEntry(kept.lines[i], static_cast<int>(i));

  // A pane edited by hand may hold any bytes.
  const std::vector<std::string> pane = ept::SplitPaneLines(bytes);
  size_t total = 0;
  for (size_t i = 0; i < pane.size(); ++i) {
    total += pane[i].size();
    CheckEntry(pane[i], static_cast<int>(i));
  }
  EPT_FUZZ_CHECK(total + 2 * (pane.size() > 0 ? pane.size() - 1 : 0) <= size);
  return 0;
}
