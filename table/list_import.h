#pragma once

// Entry point lists from the files that circulate besides them: tab-separated entry tables
// ("ADDR<TAB>NAME[<TAB>more fields]", as the public entry databases give them) and lists of
// "=NAME EQU #ADDR" lines, written as one normalised list.

#include <string>
#include <string_view>
#include <vector>

namespace ept {

/// The formats an import reads.
enum class TImportFormat {
  kAuto,     // recognised from the content (RecogniseImportFormat)
  kSasm,     // an entry point list: its lines that begin with "="
  kTsv,      // a tab-separated table: ADDR<TAB>NAME[<TAB>...]
  kSymbols,  // a debugger symbol file: a Saturn3 object of resolved symbols (ReadSymbolFile)
};

/// "sasm", "tsv" or "o" (kAuto gives "auto").
std::string_view ImportFormatName(TImportFormat format);

/// The format of `bytes`: kSymbols for a file that begins with the "Saturn3" mark; kTsv when more
/// lines read as ADDR<TAB>NAME (hexadecimal digits, a tab) than begin with "=", kSasm when more
/// begin with "=", kAuto when neither kind of line is there (or as many of each), which no import
/// can settle.
TImportFormat RecogniseImportFormat(std::string_view bytes);

/// A line of the imported file that is left out or changes as it is written, and why.
struct TImportNote {
  int fileLine = 0;     // 1-based, as the file's reader counts its lines; a symbol's place in a
                        // symbol file
  bool leftOut = true;  // false: the line is written, the note only warns
  std::string reason;
};

/// What an import gives.
struct TImportResult {
  TImportFormat format = TImportFormat::kAuto;  // the format read (never kAuto)
  bool recognised = false;                      // the format came from the content
  std::string list;                             // "=NAME EQU #ADDR" lines, each ending in CR LF
  std::vector<int> fileLines;                   // the 1-based file line of each line of `list`
                                                // (for a symbol file: the symbol's place)
  int entries = 0;                              // the lines of `list`
  int pointersLeftOut = 0;                      // tsv: the 6-digit values left out
  int pointersKept = 0;                         // tsv, keepPointers: the 6-digit values kept
  bool byteOrderMark = false;                   // a UTF-8 byte order mark was skipped
  std::vector<TImportNote> notes;               // in file order
};

/// A few words on what an import did, for a face to show beside its list: "converted from a
/// tab-separated table: 4211 entries, 118 pointers (values of 6 digits or more) left out, 2 lines
/// left out"; with pointers kept, "..., 75 pointers (values of 6 digits or more) kept: a build
/// reads each as the 5-nibble address of its value".
std::string ImportSummaryText(const TImportResult& result);

/// Imports the bytes of a file as an entry point list, in the file's order.
/// - kTsv: lines that begin with "#" and lines of blanks only are skipped; the first field is
///   the address, hexadecimal without "#"; the second is the name; later fields are ignored.
///   A value of 6 or more digits is a library or flash pointer, not a ROM address: it is left
///   out, or with `keepPointers` written as it stands (a build then refuses what does not fit
///   in 5 nibbles). A ROM address is written as 5 upper-case digits (a name that begins with
///   "^" gets the word that the caret rule turns back into the address). A line without a
///   hexadecimal address or with a name that no list line can carry (empty, or holding a byte
///   of code 32 or less) is noted and left out.
/// - kSasm: the entry lines as a build reads them (lines that begin with "="), each written as
///   its first three words joined by one blank: notes after the address and runs of blanks
///   go. A line whose address is not hexadecimal is noted and left out; a line of fewer than
///   three words is written as it stands, with a note that its address reads as 0.
/// - kSymbols: every symbol of the symbol file (ReadSymbolFile), in file order, written as a
///   table's record is (5 digits; the caret rule's word for a "^" name). A value above FFFFF is
///   a pointer, left out or with `keepPointers` written in hexadecimal as it stands; a name that
///   no list line can carry is noted and left out. Throws Exception for a file that
///   ReadSymbolFile refuses.
/// - kAuto: RecogniseImportFormat, then as above.
/// Names longer than the 33 bytes a table keeps are written whole, with a note.
/// Throws Exception when the format is kAuto and the content settles none.
TImportResult ImportEntryList(std::string_view bytes, TImportFormat format,
                              bool keepPointers = false);

}  // namespace ept
