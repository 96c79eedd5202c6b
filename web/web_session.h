#pragma once

// What the page asks of the core, in plain C++: build a table from the list pane's bytes, open
// a table file, answer look-ups. Every text crosses as bytes; the page shows them with their
// Western (Windows-1252) glyphs. Messages leave the file names out: the page puts the names of
// its files in front, as the command line does with its arguments.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ept {

class TCrcTables;
struct TEntryTable;

struct TWebBuildOptions {
  bool pickLast = false;              // --pick last
  std::optional<std::string> prefer;  // the bytes of a --prefer file
  std::string preferName;             // that file's name, for its messages
  bool skipOutOfRange = false;        // --skip-out-of-range
  int header = 48;                    // --header
  /// The name each shared address of the last build keeps, as an index into its candidates,
  /// in the order that build offered them; -1 or a missing place: as the rule (prefer, then
  /// pick) says. A choice goes with its address and name: where the list was edited since, an
  /// address offered the same names keeps the chosen place, one offered other names keeps the
  /// chosen name if it is still offered, and any other address is settled by the rule.
  std::vector<int> choices;
};

/// One list line that the build cannot read, or that --skip-out-of-range leaves out.
struct TWebLineFault {
  int paneLine = 0;  // 1-based line of the list pane
  int fileLine = 0;  // the line number that messages give
  std::string reason;
};

/// An address that several names share, as the build offered it.
struct TWebSharedAddress {
  std::int32_t adr = 0;
  std::vector<std::string> names;  // in the order of the choose-entry dialog
  int rulePick = 0;                // what prefer and pick keep
  int chosen = 0;                  // what the build kept
};

struct TWebPoint {
  int x = 0;
  int y = 0;
};

struct TWebRect {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  int colorIndex = 0;
};

/// A colour of the histogram: a fixed one, or a desktop system colour 0..16.
struct TWebColor {
  int systemColor = -1;
  int red = 0;
  int green = 0;
  int blue = 0;
};

struct TWebBuildResult {
  /// A fault of the whole build (an empty list, a table too large, a bad --prefer file), as
  /// the command line words it: after "LIST: " when errorNamesList, otherwise alone.
  std::string error;
  bool errorNamesList = false;
  std::vector<TWebLineFault> badLines;  // every line the build cannot read, in list order
  std::vector<TWebLineFault> skipped;   // lines left out by skipOutOfRange
  std::vector<TWebSharedAddress> shared;
  std::string information;  // "There is N entry discarded"
  std::string summary;      // the seven lines, CR LF between them
  std::string tableFile;    // the .hp file image; empty when the build failed
  std::vector<TWebPoint> scatter;
  std::vector<TWebRect> histogram;
};

/// The opened table file: its check and its look-ups.
struct TWebTableCheck {
  bool sound = false;
  std::string message;  // after "TABLE: ", as eptable check words it
  std::string summary;  // the seven lines of eptable stats, or empty
};

/// The sizes of the two charts, as the window lays them out.
inline constexpr int kScatterWidth = 449;
inline constexpr int kScatterHeight = 183;
inline constexpr int kHistogramWidth = 449;
inline constexpr int kHistogramHeight = 137;

/// Progress of a build: a step's name, then for the long steps how far it has come.
using TWebProgress = std::function<void(const std::string& step, int done, int total)>;

class TWebSession {
 public:
  TWebSession();
  ~TWebSession();
  TWebSession(const TWebSession&) = delete;
  TWebSession& operator=(const TWebSession&) = delete;

  /// Splits a list file and keeps its entry lines; `fileLineNumbers` gets where each stood.
  static std::string LoadList(const std::string& fileBytes, std::vector<int>& fileLineNumbers);

  /// Builds the table of the pane's lines (`paneBytes`: lines separated by CR LF).
  /// `fileLineNumbers[i]` is the number that messages give for pane line i (the pane line
  /// itself where it is missing). The crc tables keep the entries for CrcNames.
  TWebBuildResult Build(const std::string& paneBytes, const std::vector<int>& fileLineNumbers,
                        const TWebBuildOptions& options, const TWebProgress& progress);

  /// A --prefer file that keeps, at each shared address of the last build, the name that
  /// `choices` picks (as TWebBuildOptions::choices; -1: the one the build kept): one list line
  /// a name, "=NAME EQU #ADDR", each ending in CR LF.
  std::string ChoicesFile(const std::vector<int>& choices) const;

  /// The names under hash value `crc` (0..127) from the last build, one a line (LF).
  std::string CrcNames(int crc) const;

  /// Reads and checks a table file; a sound one stays open for the look-ups.
  TWebTableCheck OpenTable(const std::string& fileBytes);
  bool HasTable() const { return table_ != nullptr; }

  /// eptable getnam: the name at `text`, or nullopt with `miss` set to the message (after
  /// "TABLE: " when `missNamesTable`).
  std::optional<std::string> GetNam(const std::string& text, std::string& miss,
                                    bool& missNamesTable) const;
  /// eptable getadr: the five hexadecimal digits of the address of `name`, or nullopt.
  std::optional<std::string> GetAdr(const std::string& name) const;
  /// eptable names: the names that begin with `prefix`, in database order, LF after each;
  /// at most `limit` of them (`count` gets them all).
  std::string Names(const std::string& prefix, int limit, int& count) const;
  /// eptable dump: the table as an entry point list. Throws Exception as the command fails.
  std::string DumpList() const;

  /// The histogram's colours by name length 1..33 (entry 0 unused).
  static std::vector<TWebColor> Colors();

 private:
  std::unique_ptr<TCrcTables> crcTables_;
  std::vector<TWebSharedAddress> shared_;  // of the last build
  std::unique_ptr<TEntryTable> table_;
};

}  // namespace ept
