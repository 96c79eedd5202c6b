#pragma once

// What a face (the command line, the window, the page) does with an entry point list, in one
// place: load a list, leave out the lines out of range, build with a rule, a preference file and
// the user's choices, list every bad line, and show the last build in the charts and the crc
// browser. A table file opened for its own sake is the other session's (table/table_session.h).
// A face hands the session its input, relays what the user answers, and words what the session
// says; it decides nothing itself.
//
// Messages leave the file names out unless they say otherwise: each face names its files in
// its own way ("standard input", a download's name), so it puts the name in front.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/opened_file.h"
#include "table/build_view.h"
#include "table/charted_entries.h"
#include "table/list_import.h"
#include "table/preferred_names.h"
#include "table/shared_addresses.h"
#include "table/summary.h"

namespace ept {

/// A line of the session's list as the faces report it to the user: where it stands (the pane
/// line, the file line, the file) and why it gives no entry or was left out. The session makes
/// it from a line's TAddressFault or from a pointer line.
struct TReportedLine {
  int line = 0;      // 1-based line of the session's list (the window's and the page's pane)
  int fileLine = 0;  // the line number in the list file; 0 for a line edited or added since
  std::string file;  // the list's name, as LoadList or SetListText was given it
  std::string reason;
  bool outOfRange = false;  // the address reads, but does not fit in 5 nibbles

  /// How the messages name the line: "line <fileLine>", or "pane line <line>" for a line that
  /// the file did not give as it stands (PaneLinesAfterEdit).
  std::string Where() const;
  /// "<file>:<fileLine>: <reason>", or "<file>: pane line <line>: <reason>".
  std::string Text() const;
};

/// What a build gives back.
struct TSessionBuild {
  std::string tableFile;                // the .hp file's bytes; empty when the build failed
  std::vector<TReportedLine> badLines;  // every line that stopped the build, in list order
  TSharedAddresses shared;
  std::string information;  // "There is N entry discarded"
  /// The lines whose values of 6 or more digits the build read as addresses
  /// (PointerWarningText), or "" when there is none.
  std::string pointerWarning;
  TBuildSummary summary;

  bool ok() const { return badLines.empty(); }
};

/// Why a build of a list whose `lines` lines were all left out makes no table: "all 24000 lines
/// were left out: there is no entry to put in a table" (for one line, "the one line was left
/// out: ...").
std::string AllLinesLeftOutText(std::int64_t lines);

/// The list-and-build session: the list a face edits, how its shared addresses are settled,
/// and its builds, whose crc tables and address slots the charts show (TChartedEntries).
class TSession : public TChartedEntries {
 public:
  TSession();
  ~TSession();

  // ---- The list ----

  /// "Load entry point list": tells what a file's bytes hold (Opened) and, unless they are
  /// refused, makes their entry lines the list, each with its line number in the file;
  /// `fileName` names the list in faults. Lines left out before come back in. A file that
  /// reads as a tab-separated entry table (RecogniseImportFormat) is converted first
  /// (ImportEntryList, pointers left out): its list becomes the list, each line with the file
  /// line it came from, and Conversion() says so. A debugger symbol file (IsSymbolFile) is
  /// converted the same way (ImportEntryList, kSymbols, pointers left out), and one that
  /// ReadSymbolFile refuses is refused (kBadSymbolFile) with its reason. A refused file changes
  /// nothing else: the list, its numbers and its conversion stay those of the file loaded
  /// before.
  const TOpenedFile& LoadList(std::string fileBytes, std::string fileName);
  /// What the last LoadList found: a list, a converted table or symbol file, or why the file
  /// cannot be built from (a table, a symbol file that cannot be read, UTF-16 text, a binary or
  /// empty file, no entry line, or more entry lines than any table holds: TooManyEntriesText), in
  /// the one text every face shows after the file's name.
  const TOpenedFile& Opened() const { return opened_; }
  /// What the last LoadList that was not refused converted, notes and counts (its list is the
  /// list now); nullopt when it loaded a list as it stands, or the list was set since.
  const std::optional<TImportResult>& Conversion() const { return conversion_; }
  /// Whether the file that LoadList read last began with a UTF-8 byte order mark, which its
  /// reading skipped: a face says so once (kByteOrderMarkNotice). False after SetListText.
  bool ListByteOrderMark() const { return listByteOrderMark_; }
  /// The pane's text (lines separated by CR LF, as SplitPaneLines cuts it) becomes the list.
  /// Each line keeps the number of its line in the file last loaded until it is edited
  /// (PaneLinesAfterEdit against the list as LoadList made it); an edited or added line has
  /// file line 0 and is named by its pane line. Lines left out before come back in.
  void SetListText(std::string paneText, std::string fileName);
  /// SetListText of the list's own text (ListText()) under its own name, for a face that knows
  /// its pane unchanged since the list was set, loaded or restored: the lines are not read
  /// again, and the lines left out before come back in.
  void KeepListText();
  /// The pane no longer holds a file's lines (a table's dump replaced them): from now on every
  /// line of SetListText is named by its pane line.
  void ForgetLoadedLines();
  /// The list as a face kept it between two visits, as if LoadList had just made it: `listText`
  /// holds the lines LoadList gave (each followed by CR LF) and `fileLines[i]` the file line of
  /// line i (a missing one counts as its own number). Later SetListText numbers the pane's lines
  /// against it as against a loaded file. Opened() says kList, Conversion() nothing.
  void RestoreList(std::string listText, std::vector<int> fileLines, std::string fileName);
  /// The pane's text was written to `fileName` as it stands: from now on its lines go by their
  /// lines in that file, as after a LoadList of it.
  void ListSaved(std::string listText, std::string fileName);
  /// Whether the list's lines go by their lines of a file, which go to line then takes and the
  /// messages name them by: after LoadList, ListSaved and a RestoreList of some lines, until
  /// ForgetLoadedLines. A typed list goes by the pane's own lines.
  bool LinesGoByFile() const { return linesGoByFile_; }
  /// The list's lines as the pane shows them: each one followed by CR LF.
  std::string ListText() const;
  const std::vector<int>& FileLines() const { return fileLines_; }
  /// The line end to write the list back with: that of the file LoadList read (FileLineEnd),
  /// CR LF for a converted table and for a list set by SetListText.
  std::string_view LineEnd() const { return lineEnd_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  const std::string& ListName() const { return listName_; }

  /// Every line of the list, not left out, that a build refuses, in list order.
  std::vector<TReportedLine> BadLines() const;
  /// Leaves out of the builds the lines whose address reads but does not fit in 5 nibbles, and
  /// returns them in list order. A line whose address is not hexadecimal stays, for the build to
  /// refuse.
  std::vector<TReportedLine> LeaveOutOutOfRange();
  /// Leaves out of the builds the lines whose address word is a pointer (FindPointerLines): 6
  /// or more digits, on a name that does not begin with "^". Returns them in list order.
  std::vector<TReportedLine> LeaveOutPointers();
  /// Leaves out the lines with a pointer (`pointers`) and those out of range (`outOfRange`), as
  /// the two calls above do, and returns them together in list order.
  std::vector<TReportedLine> LeaveOutLines(bool pointers, bool outOfRange);
  /// The lines that the builds read: the list without the lines left out.
  int KeptLineCount() const { return static_cast<int>(kept_.size()); }
  /// The lines that the builds read, in list order, and the index of each in the list.
  std::vector<std::string_view> KeptLines() const;
  const std::vector<int>& KeptLineIndexes() const { return kept_; }

  // ---- How shared addresses are settled ----

  void SetRule(const TSettleRule& rule) { rule_ = rule; }
  const TSettleRule& Rule() const { return rule_; }
  /// Reads a preference file (ReadPreferenceFile) and uses it from the next build on. Throws
  /// Exception naming `fileName` and the line; the preferences in use stay then.
  void SetPreferences(std::string fileBytes, std::string fileName);
  void ClearPreferences();
  bool HasPreferences() const { return prefer_.has_value(); }
  /// Whether the preference file in use began with a UTF-8 byte order mark, which its reading
  /// skipped.
  bool PreferencesByteOrderMark() const;
  /// The lines of the preference file that matched no entry of the last build (the list named
  /// by ListName in the reasons); none without a preference file.
  std::vector<TPreferenceFault> UnmatchedPreferences() const;

  /// The user's choices, as places among the shared addresses of the last build: choices[k] is
  /// the index of the name that shared address k keeps (-1 or a missing place: the rule
  /// decides). They replace the choices set before and count from the next build on. A choice
  /// goes with its address and name: where the list was edited since, an address offered the
  /// same names keeps the chosen place, one offered other names keeps the chosen name if it is
  /// still offered, and any other address is settled by the rule.
  void SetChoices(const std::vector<int>& choices);

  // ---- The build ----

  /// Builds the table of the list's kept lines with the file header `header` (kHP48Header or
  /// kHP49Header). `view` (may be null) sees the steps, the questions of the rule's ask (an
  /// answer's pickForRest holds for the rest of that build only: Rule() stays), the
  /// information, the address slots, the histogram and the summary as they come. The crc
  /// tables then hold this build's entries, and the charts show it.
  ///
  /// A list with lines that cannot be read gives no table: badLines names every one of them,
  /// and nothing was asked or written. Throws Exception, naming no file, for a list of no line,
  /// one whose every line was left out (AllLinesLeftOutText) and a table too large.
  TSessionBuild Build(std::string_view header, TBuildView* view = nullptr);
  /// A preference file that keeps, at each shared address of the last build, the name that
  /// `choices` picks (as SetChoices; -1: the one the build kept): one list line a name,
  /// "=NAME EQU #ADDR", each ending in CR LF.
  std::string ChoicesFile(const std::vector<int>& choices) const;

 private:
  // The lines are views of text_.
  void SetLines(std::vector<std::string_view> lines, std::vector<int> fileLines,
                std::string fileName);
  // Every line of the list goes into the builds again.
  void KeepEveryLine();
  TReportedLine FaultOf(int kept, std::string reason, bool outOfRange = false) const;
  // Takes the lines of `left` (faults of kept lines, in list order) out of the builds.
  void LeaveOut(const std::vector<TReportedLine>& left);

  // The list: views of text_'s bytes, which stay where they are while text_ holds them.
  std::shared_ptr<const std::string> text_;
  std::vector<std::string_view> lines_;
  std::vector<int> fileLines_;
  std::string listName_;
  TOpenedFile opened_;
  std::optional<TImportResult> conversion_;
  // The list as LoadList made it, which SetListText numbers the pane's lines by: lines_ and
  // fileLines_ themselves until the first SetListText after the load (linesAreLoaded_), then
  // these, so that a load copies nothing; from then on loadedText_ holds them as the pane's
  // text does (HoldAsPaneText).
  std::shared_ptr<const std::string> loadedText_;
  std::vector<std::string_view> loadedLines_;
  std::vector<int> loadedFileLines_;
  bool linesAreLoaded_ = false;
  bool linesGoByFile_ = false;
  std::string_view lineEnd_ = "\r\n";
  bool listByteOrderMark_ = false;
  std::vector<int> kept_;  // the lines the builds read, as indexes into lines_

  TSettleRule rule_;
  std::optional<TPreferredNames> prefer_;
  std::string preferBytes_;
  std::string preferName_;
  TSharedAddresses choices_;  // the user's, each address as a build offered it

  TSharedAddresses shared_;  // those of the last build that made a table
};

}  // namespace ept
