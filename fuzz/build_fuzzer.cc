// A whole build of a list with a scripted view. The first 8 bytes of the input are the view's
// answers to the choose-entry dialog (used in turn); the rest is the list file. The build either
// refuses with one of its messages or writes a table that the decoder accepts and that answers
// every look-up as the list and the answers say; the table reader accepts it too.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "model/entry_list_text.h"
#include "model/exception.h"
#include "table/build.h"
#include "table/layout.h"
#include "table/table_reader.h"
#include "tests/support/entry_of_line.h"
#include "tests/support/recording_view.h"
#include "tests/support/table_decoder.h"

namespace {

constexpr size_t kScriptBytes = 8;

// The script's bytes in turn: mostly a valid index; a byte of 255 answers one past the last
// name.
ept::TRecordingView::TChooser ScriptedChooser(std::string_view script) {
  return [script, turn = size_t{0}](std::int32_t, const std::vector<std::string>& names) mutable {
    const unsigned char c =
        script.empty() ? 0 : static_cast<unsigned char>(script[turn++ % script.size()]);
    const int size = static_cast<int>(names.size());
    return c == 255 ? size : c % size;
  };
}

bool Contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

void CheckRefusal(const ept::Exception& e, size_t lineCount) {
  const std::string_view what = e.what();
  const bool known = Contains(what, " is Not an hex value") ||
                     Contains(what, "the address does not fit in 5 nibbles") ||
                     Contains(what, "must stay below 1048576") ||
                     Contains(what, "The entry point list is empty") ||
                     Contains(what, "names offered");
  EPT_FUZZ_CHECK(known);
  EPT_FUZZ_CHECK(e.lineNo() >= -1 && e.lineNo() < static_cast<int>(lineCount));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view script = input.substr(0, std::min(kScriptBytes, input.size()));
  const ept::EntryLines list = ept::ReadEntryLines(input.substr(script.size()));

  ept::TRecordingView view(ScriptedChooser(script));
  ept::TCrcTables crcTables;
  std::string file;
  try {
    file = ept::BuildTableImage(list.lines, view, crcTables).file;
  } catch (const ept::Exception& e) {
    CheckRefusal(e, list.lines.size());
    return 0;
  }
  EPT_FUZZ_CHECK(view.summaries.size() == 1 && !view.summaries[0].empty());
  EPT_FUZZ_CHECK(view.addressSlots.size() == list.lines.size());
  for (const ept::TRecordingView::Slot& slot : view.addressSlots) {
    EPT_FUZZ_CHECK(slot.k >= 0 && slot.k < slot.n && slot.adr >= 0 && slot.adr <= ept::kMaxAddress);
  }
  // The names each dialog settled on, and the address it was told is the one they share.
  std::vector<std::string> chosen;
  for (size_t d = 0; d < view.dialogs.size(); ++d) {
    chosen.push_back(view.dialogs[d][static_cast<size_t>(view.choices[d])]);
  }

  // The build from views of the list's bytes, as eptable runs it, gives the same file.
  {
    const ept::EntryLineViews views = ept::ScanEntryLines(input.substr(script.size()));
    ept::TRecordingView again(ScriptedChooser(script));
    ept::TCrcTables moreTables;
    EPT_FUZZ_CHECK(ept::BuildTableImage(views.lines, again, moreTables).file == file);
    EPT_FUZZ_CHECK(again.dialogs == view.dialogs &&
                   again.addressSlots.size() == view.addressSlots.size());
  }

  std::string why;
  const auto table = ept::DecodeTable(file, &why);
  if (!table) std::fprintf(stderr, "decoder: %s\n", why.c_str());
  EPT_FUZZ_CHECK(table.has_value());
  EPT_FUZZ_CHECK(table->records.size() == list.lines.size());
  try {
    const ept::TEntryTable read = ept::ReadEntryTable(file);
    EPT_FUZZ_CHECK(read.entryCount() == static_cast<int>(list.lines.size()));
    EPT_FUZZ_CHECK(read.addressIndex == table->addressIndex);
  } catch (const ept::TableError& e) {
    std::fprintf(stderr, "reader: %s\n", e.what());
    EPT_FUZZ_CHECK(false);
  }

  // The database holds exactly the list's entries.
  std::multiset<std::pair<std::string, std::int32_t>> expected;
  std::map<std::int32_t, std::set<std::string>> namesAt;
  std::map<std::string, std::set<std::int32_t>> addressesOf;
  std::map<std::int32_t, int> sharing;
  for (size_t i = 0; i < list.lines.size(); ++i) {
    const ept::Tentry entry = ept::EntryOfLine(list.lines[i], static_cast<int>(i));
    expected.insert({entry.name.str(), entry.adr});
    namesAt[entry.adr].insert(entry.name.str());
    addressesOf[entry.name.str()].insert(entry.adr);
    ++sharing[entry.adr];
  }
  std::multiset<std::pair<std::string, std::int32_t>> decoded;
  for (const ept::TDecodedRecord& r : table->records) decoded.insert({r.name, r.adr});
  EPT_FUZZ_CHECK(decoded == expected);

  // Look-ups by address and by name answer with entries of the list; an address the dialog
  // settled answers with the name chosen there, in the order the dialogs came.
  size_t dialog = 0;
  for (const auto& [adr, names] : namesAt) {
    const auto name = ept::LookupName(*table, adr);
    EPT_FUZZ_CHECK(name.has_value() && names.count(*name) == 1);
    if (sharing[adr] > 1) {
      EPT_FUZZ_CHECK(dialog < chosen.size() && *name == chosen[dialog]);
      EPT_FUZZ_CHECK(view.dialogAddresses[dialog] == adr);
      ++dialog;
    }
  }
  EPT_FUZZ_CHECK(dialog == chosen.size());
  for (const auto& [name, addresses] : addressesOf) {
    const auto adr = ept::LookupAddress(*table, name);
    EPT_FUZZ_CHECK(adr.has_value() && addresses.count(*adr) == 1);
  }
  return 0;
}
