#include "web/web_session.h"

#include <algorithm>
#include <map>
#include <utility>

// The core's headers, and the command line's build host and --prefer reader: the page builds
// what `eptable build` builds because it runs the same code.
#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/number_format.h"
#include "model/tentry.h"
#include "nibble/hpstream.h"
#include "table/build.h"
#include "table/charts.h"
#include "table/crc_tables.h"
#include "table/line_faults.h"
#include "table/preferred_names.h"
#include "table/summary.h"
#include "table/table_export.h"
#include "table/table_reader.h"

namespace ept {

namespace {

// Decides each shared address as `eptable build` does (the preferred name, then the rule),
// records what it was offered and lets the page's choices override the rule.
class TWebBuildHost : public TBuildHost {
 public:
  // A shared address of the last build, with the place the page chose among its names.
  using TChoices = std::map<std::int32_t, TWebSharedAddress>;

  TWebBuildHost(TPick pick, TPreferredNames prefer, const TChoices& choices,
                TWebBuildResult& result, const TWebProgress& progress)
      : pick_(pick),
        prefer_(std::move(prefer)),
        choices_(choices),
        result_(result),
        progress_(progress) {}

  void ShowStep(const std::string& step) override {
    if (progress_) progress_(step, 0, 0);
  }

  int ChooseEntry(std::int32_t adr, const std::vector<std::string>& names) override {
    const int rule = ChooseByPreference(prefer_, pick_, adr, names);
    int chosen = rule;
    if (const auto before = choices_.find(adr); before != choices_.end()) {
      const TWebSharedAddress& row = before->second;
      if (row.names == names) {
        chosen = row.chosen;
      } else if (const auto same = std::find(names.begin(), names.end(),
                                             row.names[static_cast<size_t>(row.chosen)]);
                 same != names.end()) {
        chosen = static_cast<int>(same - names.begin());
      }
    }
    result_.shared.push_back({adr, names, rule, chosen});
    return chosen;
  }

  void ShowInformation(const std::string& text) override { result_.information = text; }

  void PlotAddressSlot(int k, int n, std::int32_t adr) override {
    const TPixel p = AddressSlotPixel(k, n, adr, kScatterWidth, kScatterHeight);
    // As on the window's image, a point outside the surface is not drawn.
    if (p.x >= 0 && p.x < kScatterWidth && p.y >= 0 && p.y < kScatterHeight) {
      result_.scatter.push_back({p.x, p.y});
    }
    const int every = n / 16 + 1;
    if (progress_ && k % every == 0) progress_("write adr index", k, n);
  }

  void DrawCrcHistogram(const TCrcTables& crcTables) override {
    for (const THistogramRect& r :
         CrcHistogramRects(crcTables, kHistogramWidth, kHistogramHeight)) {
      result_.histogram.push_back({r.x1, r.y1, r.x2, r.y2, r.colorIndex});
    }
  }

  void ShowBuildSummary(const TBuildSummary& summary) override {
    result_.summary = summary.Text('.');
  }

 private:
  TPick pick_;
  TPreferredNames prefer_;
  const TChoices& choices_;
  TWebBuildResult& result_;
  const TWebProgress& progress_;
};

struct TPaneLines {
  std::vector<std::string> lines;
  std::vector<int> paneLines;  // 1-based
  std::vector<int> fileLines;
};

// What `eptable build --skip-out-of-range` leaves out: the lines whose address reads but does
// not fit in 5 nibbles. A line whose address is not hexadecimal stays, for the build to refuse.
void SkipOutOfRange(TPaneLines& list, std::vector<TWebLineFault>& skipped) {
  std::vector<bool> out(list.lines.size());
  for (const TLineFault& fault : FindLineFaults(list.lines)) {
    if (!fault.outOfRange) continue;
    const size_t i = static_cast<size_t>(fault.lineNo);
    out[i] = true;
    skipped.push_back({list.paneLines[i], list.fileLines[i], fault.reason});
  }
  TPaneLines kept;
  for (size_t i = 0; i < list.lines.size(); ++i) {
    if (out[i]) continue;
    kept.lines.push_back(std::move(list.lines[i]));
    kept.paneLines.push_back(list.paneLines[i]);
    kept.fileLines.push_back(list.fileLines[i]);
  }
  list = std::move(kept);
}

// Every line that stops the build, with the reason the build gives for it; the build itself
// stops at the first.
std::vector<TWebLineFault> BadLines(const TPaneLines& list) {
  std::vector<TWebLineFault> bad;
  for (const TLineFault& fault : FindLineFaults(list.lines)) {
    const size_t i = static_cast<size_t>(fault.lineNo);
    bad.push_back({list.paneLines[i], list.fileLines[i], fault.reason});
  }
  return bad;
}

}  // namespace

TWebSession::TWebSession() : crcTables_(std::make_unique<TCrcTables>()) {}

TWebSession::~TWebSession() = default;

std::string TWebSession::LoadList(const std::string& fileBytes, std::vector<int>& fileLineNumbers) {
  EntryLines kept = ReadEntryLines(fileBytes);
  fileLineNumbers = std::move(kept.fileLineNumbers);
  return JoinLines(kept.lines);
}

TWebBuildResult TWebSession::Build(const std::string& paneBytes,
                                   const std::vector<int>& fileLineNumbers,
                                   const TWebBuildOptions& options, const TWebProgress& progress) {
  TWebBuildResult result;
  TPaneLines list;
  list.lines = SplitPaneLines(paneBytes);
  for (size_t i = 0; i < list.lines.size(); ++i) {
    const int paneLine = static_cast<int>(i) + 1;
    list.paneLines.push_back(paneLine);
    list.fileLines.push_back(i < fileLineNumbers.size() ? fileLineNumbers[i] : paneLine);
  }

  TPreferredNames prefer;
  try {
    if (options.prefer) prefer = ReadPreferenceFile(*options.prefer, options.preferName);
  } catch (const Exception& e) {
    result.error = e.what();
    return result;
  }
  if (options.skipOutOfRange) SkipOutOfRange(list, result.skipped);

  // The choices are places among the shared addresses of the last build: each is taken with
  // its address and name, so that an edit of the list since does not move it to another.
  TWebBuildHost::TChoices choices;
  for (size_t k = 0; k < options.choices.size() && k < shared_.size(); ++k) {
    const int chosen = options.choices[k];
    if (chosen < 0 || chosen >= static_cast<int>(shared_[k].names.size())) continue;
    TWebSharedAddress row = shared_[k];
    row.chosen = chosen;
    choices.emplace(row.adr, std::move(row));
  }
  TWebBuildHost host(options.pickLast ? TPick::kLast : TPick::kFirst, std::move(prefer), choices,
                     result, progress);
  shared_.clear();
  try {
    const std::vector<std::string_view> lines(list.lines.begin(), list.lines.end());
    result.tableFile =
        BuildTableImage(lines, host, *crcTables_, options.header == 49 ? kHP49Header : kHP48Header);
  } catch (const Exception& e) {
    if (e.lineNo() >= 0) {
      result.badLines = BadLines(list);
    } else {
      result.error = e.what();
      result.errorNamesList = true;
    }
    result.shared.clear();
    result.scatter.clear();
    result.histogram.clear();
    return result;
  }
  shared_ = result.shared;
  return result;
}

std::string TWebSession::ChoicesFile(const std::vector<int>& choices) const {
  std::string file;
  for (size_t k = 0; k < shared_.size(); ++k) {
    const TWebSharedAddress& row = shared_[k];
    int chosen = row.chosen;
    if (k < choices.size() && choices[k] >= 0 && choices[k] < static_cast<int>(row.names.size())) {
      chosen = choices[k];
    }
    // A list line carries a caret name's address as the caret rule rearranges it.
    file += EntryLineOfRecord({row.adr, row.names[static_cast<size_t>(chosen)], 0}) + "\r\n";
  }
  return file;
}

std::string TWebSession::CrcNames(int crc) const {
  std::string names;
  if (crc < 0 || crc >= TCrcTables::kCount) return names;
  for (const Tentry* entry : (*crcTables_)[crc]) {
    names += entry->name.view();
    names += '\n';
  }
  return names;
}

TWebTableCheck TWebSession::OpenTable(const std::string& fileBytes) {
  TWebTableCheck check;
  table_.reset();
  try {
    auto table = std::make_unique<TEntryTable>(ReadEntryTable(fileBytes));
    check.sound = true;
    check.message = SoundTableText(*table);
    try {
      check.summary = SummarizeTable(*table).Text('.');
    } catch (const Exception&) {
      // A table of no entries has no summary; its check still passes.
    }
    table_ = std::move(table);
  } catch (const TableError& e) {
    check.message = e.what();
  }
  return check;
}

std::optional<std::string> TWebSession::GetNam(const std::string& text, std::string& miss,
                                               bool& missNamesTable) const {
  missNamesTable = false;
  if (!table_) return std::nullopt;
  const std::optional<std::int32_t> adr = ParseAddress(text);
  if (!adr) {
    miss = NotAnAddressText(text);
    return std::nullopt;
  }
  const std::optional<int> record = FindByAddress(*table_, *adr);
  if (!record) {
    miss = "no entry at address " + FormatHex5(*adr);
    missNamesTable = true;
    return std::nullopt;
  }
  return table_->records[static_cast<size_t>(*record)].name;
}

std::optional<std::string> TWebSession::GetAdr(const std::string& name) const {
  if (!table_) return std::nullopt;
  const std::optional<int> record = FindByName(*table_, name);
  if (!record) return std::nullopt;
  return FormatHex5(table_->records[static_cast<size_t>(*record)].adr);
}

std::string TWebSession::Names(const std::string& prefix, int limit, int& count) const {
  std::string names;
  count = 0;
  if (!table_) return names;
  for (const TTableRecord& record : table_->records) {
    if (record.name.compare(0, prefix.size(), prefix) != 0) continue;
    if (count++ < limit) {
      names += record.name;
      names += '\n';
    }
  }
  return names;
}

std::string TWebSession::DumpList() const {
  if (!table_) throw Exception("no table is open");
  // eptable dump also makes the survivors' list and fails when either cannot be written.
  SurvivorList(*table_);
  return EntryListOfTable(*table_);
}

std::vector<TWebColor> TWebSession::Colors() {
  std::vector<TWebColor> colors;
  for (const TColorEntry& c : ColorTable) {
    colors.push_back({c.systemColor, c.red, c.green, c.blue});
  }
  return colors;
}

}  // namespace ept
