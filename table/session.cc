#include "table/session.h"

#include <algorithm>
#include <utility>

#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/name_order.h"
#include "model/number_format.h"
#include "table/address_faults.h"
#include "table/build.h"
#include "table/line_jump.h"
#include "table/symbol_file.h"
#include "table/table_export.h"

namespace ept {

std::string TReportedLine::Where() const {
  return fileLine > 0 ? "line " + std::to_string(fileLine) : "pane line " + std::to_string(line);
}

std::string TReportedLine::Text() const {
  if (fileLine > 0) return file + ":" + std::to_string(fileLine) + ": " + reason;
  return file + ": pane line " + std::to_string(line) + ": " + reason;
}

// Settles each shared address (the user's choice, then the preference file, then the pick or
// the face's question), records what it was offered and passes everything else to the view.
class TSession::TSettlingHost : public TBuildHost {
 public:
  TSettlingHost(const TSession& session, TBuildView* view, TSessionBuild& result,
                std::vector<std::int32_t>& slotAddresses)
      : session_(session), view_(view), result_(result), slotAddresses_(slotAddresses) {}

  void ShowStep(const std::string& step) override {
    if (view_) view_->ShowStep(step);
  }

  void SharedAddressesFound(int count) override {
    if (view_) view_->SharedAddressesFound(count);
  }

  int ChooseEntry(std::int32_t adr, const std::vector<std::string>& names) override {
    if (view_) view_->SharedAddressReached(static_cast<int>(result_.shared.size()));
    const std::optional<int> preferred =
        session_.prefer_ ? PreferredIndex(*session_.prefer_, adr, names) : std::nullopt;
    const auto rulePick = [&] {
      return preferred
                 ? *preferred
                 : (session_.rule_.pick == TPick::kLast ? static_cast<int>(names.size()) - 1 : 0);
    };
    const int rule = rulePick();
    std::optional<int> chosen = UsersChoice(adr, names);
    if (!chosen && !preferred && session_.rule_.ask && view_) {
      const int answer = view_->ChooseEntry(adr, names, rule);
      if (answer >= 0) chosen = answer;
    }
    // The rule read again: the view may have changed it while it asked.
    const int kept = chosen.value_or(rulePick());
    result_.shared.push_back({adr, names, rule, kept});
    return kept;
  }

  void ShowInformation(const std::string& text) override {
    result_.information = text;
    if (view_) view_->ShowInformation(text);
  }

  void PlotAddressSlot(int k, int n, std::int32_t adr) override {
    slotAddresses_.push_back(adr);
    if (view_) view_->PlotAddressSlot(k, n, adr);
  }

  void DrawCrcHistogram(const TCrcTables& crcTables) override {
    if (view_) view_->DrawCrcHistogram(crcTables);
  }

  void ShowBuildSummary(const TBuildSummary& summary) override {
    result_.summary = summary;
    if (view_) view_->ShowBuildSummary(summary);
  }

 private:
  // The place the user chose among `names` at `adr`, carried across edits of the list by
  // address and name.
  std::optional<int> UsersChoice(std::int32_t adr, const std::vector<std::string>& names) const {
    const auto before = session_.choices_.find(adr);
    if (before == session_.choices_.end()) return std::nullopt;
    const TSharedAddress& row = before->second;
    if (row.names == names) return row.chosen;
    const auto same =
        std::find(names.begin(), names.end(), row.names[static_cast<size_t>(row.chosen)]);
    if (same == names.end()) return std::nullopt;
    return static_cast<int>(same - names.begin());
  }

  const TSession& session_;
  TBuildView* view_;
  TSessionBuild& result_;
  std::vector<std::int32_t>& slotAddresses_;
};

TSession::TSession() : crcTables_(std::make_unique<TCrcTables>()) {}

TSession::~TSession() = default;

std::string AllLinesLeftOutText(std::int64_t lines) {
  return (lines == 1 ? std::string("the one line was left out")
                     : "all " + CountText(lines, "line", "lines") + " were left out") +
         ": there is no entry to put in a table";
}

// ---- The list ----

void TSession::SetLines(std::vector<std::string_view> lines, std::vector<int> fileLines,
                        std::string fileName) {
  lines_ = std::move(lines);
  fileLines_ = std::move(fileLines);
  fileLines_.resize(lines_.size());
  listName_ = std::move(fileName);
  kept_.resize(lines_.size());
  for (size_t i = 0; i < kept_.size(); ++i) kept_[i] = static_cast<int>(i);
}

const TOpenedFile& TSession::LoadList(std::string fileBytes, std::string fileName) {
  // The bytes stay on the heap where they are: the views of their lines outlive the move.
  auto text = std::make_shared<std::string>(std::move(fileBytes));
  EntryLineViews list = ScanEntryLines(*text);
  std::optional<TImportResult> conversion;
  TOpenedFile opened;
  std::string_view lineEnd = FileLineEnd(*text);
  // A tab-separated table or a symbol file is converted into the list it holds.
  const auto adopt = [&](TImportResult imported, TOpenedKind kind) {
    text = std::make_shared<std::string>(std::move(imported.list));
    imported.list.clear();
    list.lines = SplitPaneLineViews(*text);
    list.fileLineNumbers = imported.fileLines;
    opened = {kind, ImportSummaryText(imported)};
    conversion = std::move(imported);
    lineEnd = "\r\n";
  };
  // A tab-separated table has more lines like "ADDR<TAB>NAME" than lines that begin with "=";
  // where the other lines are too few for that, the file is a list and needs no second look.
  const auto entryLines = static_cast<int>(list.lines.size());
  if (IsSymbolFile(*text)) {
    // Binary: its NUL bytes end no text, and no guess from its bytes applies.
    try {
      adopt(ImportEntryList(*text, TImportFormat::kSymbols), TOpenedKind::kConvertedSymbols);
    } catch (const Exception& e) {
      opened = {TOpenedKind::kBadSymbolFile, e.what()};
    }
  } else if (list.fileLineCount - entryLines > entryLines &&
             RecogniseImportFormat(*text) == TImportFormat::kTsv) {
    adopt(ImportEntryList(*text, TImportFormat::kTsv), TOpenedKind::kConvertedTable);
  } else {
    opened = ClassifyListBytes(*text, list.lines.size());
  }
  if (!opened.Refused()) {
    if (std::string tooMany = TooManyEntriesText(static_cast<std::int64_t>(list.lines.size()));
        !tooMany.empty()) {
      opened = {TOpenedKind::kTooManyEntries, std::move(tooMany)};
    }
  }
  opened_ = std::move(opened);
  if (opened_.Refused()) return opened_;
  listByteOrderMark_ = StartsWithByteOrderMark(*text) || (conversion && conversion->byteOrderMark);
  conversion_ = std::move(conversion);
  lineEnd_ = lineEnd;
  text_ = text;
  SetLines(std::move(list.lines), std::move(list.fileLineNumbers), std::move(fileName));
  loadedText_ = std::move(text);
  loadedLines_.clear();
  loadedFileLines_.clear();
  linesAreLoaded_ = true;
  return opened_;
}

void TSession::SetListText(std::string paneText, std::string fileName) {
  conversion_.reset();
  lineEnd_ = "\r\n";
  listByteOrderMark_ = false;
  if (linesAreLoaded_) {
    // The list as loaded is kept aside, unchanged, to number the pane's lines by.
    loadedLines_ = std::move(lines_);
    loadedFileLines_ = std::move(fileLines_);
    linesAreLoaded_ = false;
  }
  auto text = std::make_shared<const std::string>(std::move(paneText));
  std::vector<std::string_view> lines = SplitPaneLineViews(*text);
  std::vector<int> fileLines = FileLinesAfterEdit(loadedLines_, loadedFileLines_, lines);
  text_ = std::move(text);
  SetLines(std::move(lines), std::move(fileLines), std::move(fileName));
}

void TSession::RestoreList(std::string listText, std::vector<int> fileLines, std::string fileName) {
  auto text = std::make_shared<const std::string>(std::move(listText));
  conversion_.reset();
  opened_ = TOpenedFile();
  lineEnd_ = "\r\n";
  text_ = text;
  SetLines(SplitPaneLineViews(*text), std::move(fileLines), std::move(fileName));
  loadedText_ = std::move(text);
  loadedLines_.clear();
  loadedFileLines_.clear();
  linesAreLoaded_ = true;
}

void TSession::ForgetLoadedLines() {
  linesAreLoaded_ = false;
  loadedText_.reset();
  loadedLines_.clear();
  loadedFileLines_.clear();
}

std::string TSession::ListText() const {
  std::string text;
  size_t size = 0;
  for (const std::string_view line : lines_) size += line.size() + 2;
  text.reserve(size);
  for (const std::string_view line : lines_) {
    text += line;
    text += "\r\n";
  }
  return text;
}

TReportedLine TSession::FaultOf(int kept, std::string reason, bool outOfRange) const {
  const size_t i = static_cast<size_t>(kept_[static_cast<size_t>(kept)]);
  return {static_cast<int>(i) + 1, fileLines_[i], listName_, std::move(reason), outOfRange};
}

std::vector<std::string_view> TSession::KeptLines() const {
  std::vector<std::string_view> lines;
  lines.reserve(kept_.size());
  for (const int i : kept_) lines.push_back(lines_[static_cast<size_t>(i)]);
  return lines;
}

std::vector<TReportedLine> TSession::BadLines() const {
  const std::vector<std::string_view> lines = KeptLines();
  std::vector<TReportedLine> bad;
  for (TAddressFault& fault : FindAddressFaults(lines)) {
    bad.push_back(FaultOf(fault.lineNo, std::move(fault.reason), fault.outOfRange));
  }
  return bad;
}

void TSession::LeaveOut(const std::vector<TReportedLine>& left) {
  // `left` is in list order, as the kept lines are.
  std::vector<int> kept;
  kept.reserve(kept_.size() - left.size());
  size_t next = 0;
  for (const int i : kept_) {
    if (next < left.size() && left[next].line == i + 1) {
      ++next;
    } else {
      kept.push_back(i);
    }
  }
  kept_ = std::move(kept);
}

std::vector<TReportedLine> TSession::LeaveOutPointers() {
  std::vector<TReportedLine> left;
  for (const TPointerLine& pointer : FindPointerLines(KeptLines())) {
    left.push_back(FaultOf(pointer.lineNo, PointerLeftOutReason(pointer), !pointer.fits));
  }
  LeaveOut(left);
  return left;
}

std::vector<TReportedLine> TSession::LeaveOutOutOfRange() {
  std::vector<TReportedLine> left;
  for (TAddressFault& fault : FindAddressFaults(KeptLines())) {
    if (fault.outOfRange) left.push_back(FaultOf(fault.lineNo, std::move(fault.reason), true));
  }
  LeaveOut(left);
  return left;
}

// ---- How shared addresses are settled ----

void TSession::SetPreferences(std::string fileBytes, std::string fileName) {
  TPreferredNames prefer = ReadPreferenceFile(fileBytes, fileName);
  prefer_ = std::move(prefer);
  preferBytes_ = std::move(fileBytes);
  preferName_ = std::move(fileName);
}

bool TSession::PreferencesByteOrderMark() const {
  return prefer_ && StartsWithByteOrderMark(preferBytes_);
}

void TSession::ClearPreferences() {
  prefer_.reset();
  preferBytes_.clear();
  preferName_.clear();
}

std::vector<TPreferenceFault> TSession::UnmatchedPreferences() const {
  if (!prefer_) return {};
  return ept::UnmatchedPreferences(preferBytes_, *crcTables_, listName_);
}

void TSession::SetChoices(const std::vector<int>& choices) {
  choices_.clear();
  for (size_t k = 0; k < choices.size() && k < shared_.size(); ++k) {
    const int chosen = choices[k];
    if (chosen < 0 || chosen >= static_cast<int>(shared_[k].names.size())) continue;
    TSharedAddress row = shared_[k];
    row.chosen = chosen;
    choices_.emplace(row.adr, std::move(row));
  }
}

// ---- The build ----

TSessionBuild TSession::Build(std::string_view header, TBuildView* view) {
  TSessionBuild result;
  const std::vector<std::string_view> lines = KeptLines();
  // A list whose every line was left out is not empty: say what became of its lines.
  if (lines.empty() && !lines_.empty()) {
    throw Exception(AllLinesLeftOutText(static_cast<std::int64_t>(lines_.size())));
  }

  shared_.clear();
  slotAddresses_.clear();
  slotAddresses_.reserve(lines.size());
  TSettlingHost host(*this, view, result, slotAddresses_);
  try {
    result.tableFile = BuildTableImage(lines, host, *crcTables_, header);
  } catch (const Exception& e) {
    slotAddresses_.clear();
    if (e.lineNo() < 0) throw;
    result = TSessionBuild{};
    result.badLines = BadLines();
    // The build refused a line that the listing passes: its own word stands, not silence.
    if (result.badLines.empty()) result.badLines.push_back(FaultOf(e.lineNo(), e.reason()));
    return result;
  }
  shared_ = result.shared;
  result.pointerWarning = PointerWarningText(lines, *crcTables_);
  return result;
}

std::string TSession::ChoicesFile(const std::vector<int>& choices) const {
  std::string file;
  for (size_t k = 0; k < shared_.size(); ++k) {
    const TSharedAddress& row = shared_[k];
    int chosen = row.chosen;
    if (k < choices.size() && choices[k] >= 0 && choices[k] < static_cast<int>(row.names.size())) {
      chosen = choices[k];
    }
    // A list line carries a caret name's address as the caret rule rearranges it.
    file += EntryLineOfRecord({row.adr, row.names[static_cast<size_t>(chosen)], 0}) + "\r\n";
  }
  return file;
}

// ---- The charts and the crc browser ----

std::vector<std::string> TSession::CrcNames(int crc) const {
  std::vector<std::string> names;
  if (crc < 0 || crc >= TCrcTables::kCount) return names;
  for (const Tentry* entry : (*crcTables_)[crc]) names.push_back(entry->name.str());
  return names;
}

std::vector<TPixel> TSession::ScatterPoints(int width, int height) const {
  std::vector<TPixel> points;
  const int n = static_cast<int>(slotAddresses_.size());
  for (int k = 0; k < n; ++k) {
    const TPixel p = AddressSlotPixel(k, n, slotAddresses_[static_cast<size_t>(k)], width, height);
    // As on the window's image, a point outside the surface is not drawn.
    if (p.x >= 0 && p.x < width && p.y >= 0 && p.y < height) points.push_back(p);
  }
  return points;
}

std::vector<THistogramRect> TSession::HistogramRects(int width, int height) const {
  return CrcHistogramRects(*crcTables_, width, height);
}

// ---- The table file ----

void TSession::OpenTable(std::string_view fileBytes) {
  table_.reset();
  table_ = std::make_unique<TEntryTable>(ReadEntryTable(fileBytes));
}

const TEntryTable& TSession::OpenTableOrThrow() const {
  if (!table_) throw Exception("no table is open");
  return *table_;
}

std::string TSession::TableCheckText() const { return SoundTableText(OpenTableOrThrow()); }

void TSession::ShowTable() {
  const TEntryTable& table = OpenTableOrThrow();
  crcTables_->Clear();
  // Made list by list, so that filing them by crc keeps each list's stored order.
  Tentry* entries = crcTables_->MakeRoom(table.records.size());
  size_t made = 0;
  for (const std::vector<int>& list : table.crcLists) {
    for (const int record : list) {
      const TTableRecord& r = table.records[static_cast<size_t>(record)];
      Tentry& entry = entries[made++];
      entry.adr = r.adr;
      entry.name = TShortName(r.name);
      entry.crc = static_cast<std::uint8_t>(NameHash(entry.name.view()));
      entry.dataPos = r.dataPos;
      entry.lineNo = record;
    }
  }
  crcTables_->KeepMade(made);
  slotAddresses_.clear();
  slotAddresses_.reserve(table.addressIndex.size());
  for (const int record : table.addressIndex) {
    slotAddresses_.push_back(table.records[static_cast<size_t>(record)].adr);
  }
}

TBuildSummary TSession::TableSummary() const { return SummarizeTable(OpenTableOrThrow()); }

TLookup TSession::GetNam(std::string_view text) const {
  const TEntryTable& table = OpenTableOrThrow();
  TLookup lookup;
  const std::optional<std::int32_t> adr = ParseAddress(text);
  if (!adr) {
    lookup.miss = NotAnAddressText(text);
    return lookup;
  }
  if (const std::optional<int> record = FindByAddress(table, *adr)) {
    lookup.answer = table.records[static_cast<size_t>(*record)].name;
  } else {
    lookup.miss = "no entry at address " + FormatHex5(*adr);
    lookup.missNamesTable = true;
  }
  return lookup;
}

TLookup TSession::GetAdr(std::string_view name) const {
  const TEntryTable& table = OpenTableOrThrow();
  TLookup lookup;
  if (const std::optional<int> record = FindByName(table, name)) {
    lookup.answer = FormatHex5(table.records[static_cast<size_t>(*record)].adr);
  } else {
    lookup.miss = "no entry named " + QuotedText(name);
    lookup.missNamesTable = true;
  }
  return lookup;
}

TNameListing TSession::Names(std::string_view prefix, int limit) const {
  const TEntryTable& table = OpenTableOrThrow();
  TNameListing listing;
  for (const TTableRecord& record : table.records) {
    if (record.name.compare(0, prefix.size(), prefix) != 0) continue;
    if (listing.count++ < limit) listing.names.push_back(record.name);
  }
  if (listing.count == 0) listing.miss = "no name begins with \"" + QuotedText(prefix) + "\"";
  return listing;
}

TTableDump TSession::Dump() const {
  const TEntryTable& table = OpenTableOrThrow();
  return {EntryListOfTable(table), SurvivorList(table)};
}

}  // namespace ept
