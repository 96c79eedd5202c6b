#include "table/session.h"

#include <algorithm>
#include <utility>

#include "model/entry_list_text.h"
#include "model/exception.h"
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

TSession::TSession() = default;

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
  // A line given no number of its file counts as its own line.
  const size_t given = fileLines_.size();
  fileLines_.resize(lines_.size());
  for (size_t i = given; i < fileLines_.size(); ++i) fileLines_[i] = static_cast<int>(i + 1);
  listName_ = std::move(fileName);
  KeepEveryLine();
}

void TSession::KeepEveryLine() {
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
  linesGoByFile_ = true;
  return opened_;
}

void TSession::SetListText(std::string paneText, std::string fileName) {
  conversion_.reset();
  lineEnd_ = "\r\n";
  listByteOrderMark_ = false;
  if (linesAreLoaded_) {
    // The list as loaded is kept aside, unchanged, to number the pane's lines by, in a text
    // that holds it as the pane does.
    loadedLines_ = std::move(lines_);
    loadedFileLines_ = std::move(fileLines_);
    loadedText_ = HoldAsPaneText(std::move(loadedText_), loadedLines_);
    linesAreLoaded_ = false;
  }
  auto text = std::make_shared<const std::string>(std::move(paneText));
  TPaneLines pane = PaneLinesAfterEdit(*text, loadedText_ ? std::string_view(*loadedText_) : "",
                                       loadedLines_, loadedFileLines_);
  text_ = std::move(text);
  SetLines(std::move(pane.lines), std::move(pane.fileLines), std::move(fileName));
}

void TSession::KeepListText() {
  conversion_.reset();
  lineEnd_ = "\r\n";
  listByteOrderMark_ = false;
  // The lines and their numbers are those SetListText would make of ListText() again: the
  // loaded lines hold no CR or LF, and numbering a pane against itself changes no number.
  KeepEveryLine();
}

void TSession::RestoreList(std::string listText, std::vector<int> fileLines, std::string fileName) {
  linesGoByFile_ = !listText.empty();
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

void TSession::ListSaved(std::string listText, std::string fileName) {
  RestoreList(std::move(listText), {}, std::move(fileName));
}

void TSession::ForgetLoadedLines() {
  linesAreLoaded_ = false;
  linesGoByFile_ = false;
  loadedText_.reset();
  loadedLines_.clear();
  loadedFileLines_.clear();
}

std::string TSession::ListText() const { return JoinLines(lines_); }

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

std::vector<TReportedLine> TSession::LeaveOutLines(bool pointers, bool outOfRange) {
  std::vector<TReportedLine> left;
  if (pointers) left = LeaveOutPointers();
  if (outOfRange) {
    std::vector<TReportedLine> more = LeaveOutOutOfRange();
    left.insert(left.end(), more.begin(), more.end());
    std::stable_sort(left.begin(), left.end(), [](const TReportedLine& a, const TReportedLine& b) {
      return a.line < b.line;
    });
  }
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
    if (chosen < 0 || chosen >= shared_.NameCount(k)) continue;
    choices_.AddFrom(shared_, k, chosen);
  }
}

// ---- The build ----

TSessionBuild TSession::Build(std::string_view header, TBuildView* view) {
  TSessionBuild result;
  // Where no line was left out the kept lines are the list's own: no copy of them is made.
  std::vector<std::string_view> leftSome;
  if (kept_.size() != lines_.size()) leftSome = KeptLines();
  const std::vector<std::string_view>& lines = kept_.size() == lines_.size() ? lines_ : leftSome;
  // A list whose every line was left out is not empty: say what became of its lines.
  if (lines.empty() && !lines_.empty()) {
    throw Exception(AllLinesLeftOutText(static_cast<std::int64_t>(lines_.size())));
  }

  shared_.clear();
  slotAddresses_.clear();
  const TSettling settling{rule_, prefer_ ? &*prefer_ : nullptr, &choices_};
  TBuildView none;
  TTableImage image;
  try {
    image = BuildTableImage(lines, view ? *view : none, *crcTables_, header, settling);
  } catch (const Exception& e) {
    if (e.lineNo() < 0) throw;
    result.badLines = BadLines();
    // The build refused a line that the listing passes: its own word stands, not silence.
    if (result.badLines.empty()) result.badLines.push_back(FaultOf(e.lineNo(), e.reason()));
    return result;
  }
  slotAddresses_ = std::move(image.slotAddresses);
  shared_ = image.shared;
  result.tableFile = std::move(image.file);
  result.shared = std::move(image.shared);
  result.information = std::move(image.information);
  result.summary = image.summary;
  result.pointerWarning = PointerWarningText(lines, image.wide);
  return result;
}

std::string TSession::ChoicesFile(const std::vector<int>& choices) const {
  std::string file;
  for (size_t k = 0; k < shared_.size(); ++k) {
    int chosen = shared_.Chosen(k);
    if (k < choices.size() && choices[k] >= 0 && choices[k] < shared_.NameCount(k)) {
      chosen = choices[k];
    }
    // A list line carries a caret name's address as the caret rule rearranges it.
    file += EntryLineOfRecord({shared_.Adr(k), std::string(shared_.Name(k, chosen)), 0}) + "\r\n";
  }
  return file;
}

}  // namespace ept
