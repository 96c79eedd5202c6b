#include "table/list_import.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/number_format.h"
#include "model/tentry.h"
#include "table/symbol_file.h"
#include "table/table_export.h"

namespace ept {

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool AllBlank(std::string_view line) { return std::all_of(line.begin(), line.end(), IsBlank); }

// Whether `line` reads as ADDR<TAB>...: hexadecimal digits, then a tab.
bool LooksLikeTsvLine(std::string_view line) {
  // Hexadecimal digits up to the first tab, one at least: only the address is looked at.
  const auto tab = std::find_if_not(line.begin(), line.end(), IsHexDigit);
  return tab != line.begin() && tab != line.end() && *tab == '\t';
}

// Why `name` cannot be imported, or "" when it can: a list line carries an empty name, but a
// table's line without one names nothing.
std::string NameFault(std::string_view name) {
  if (name.empty()) return "the line has no name";
  return ListNameFault(name);
}

std::string LongNameNote(std::string_view name) {
  return "the name " + QuotedText(name) + " is " + std::to_string(name.size()) +
         " bytes long; a table keeps its first " + std::to_string(TShortName::kMaxLength);
}

// Notes that a NUL byte ends the text, on the line where it stands.
void NoteNul(std::string_view bytes, TImportResult& result) {
  if (bytes.find('\0') == std::string_view::npos) return;
  int lines = 0;
  ForEachFileLine(bytes, [&](std::string_view, int) { ++lines; });
  result.notes.push_back(
      {std::max(lines, 1), false, "a NUL byte ends the text here: nothing after it is read"});
}

void ImportTsv(std::string_view bytes, bool keepPointers, TImportResult& result,
               std::vector<std::string>& out) {
  ForEachFileLine(bytes, [&](std::string_view line, int fileLine) {
    if (line.empty() || line[0] == '#' || AllBlank(line)) return;
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      result.notes.push_back({fileLine, true, "no tab after the address: a line is ADDR<TAB>NAME"});
      return;
    }
    const std::string_view digits = line.substr(0, tab);
    const std::string_view rest = line.substr(tab + 1);
    const std::string_view name = rest.substr(0, rest.find('\t'));
    if (digits.empty()) {
      result.notes.push_back({fileLine, true, "the line has no address before its first tab"});
      return;
    }
    if (!std::all_of(digits.begin(), digits.end(), IsHexDigit)) {
      result.notes.push_back(
          {fileLine, true, "the address " + QuotedText(digits) + " is not hexadecimal"});
      return;
    }
    if (const std::string fault = NameFault(name); !fault.empty()) {
      result.notes.push_back({fileLine, true, fault});
      return;
    }
    if (digits.size() > kRomAddressDigits && !keepPointers) {
      ++result.pointersLeftOut;
      return;
    }
    if (name.size() > static_cast<size_t>(TShortName::kMaxLength)) {
      result.notes.push_back({fileLine, false, LongNameNote(name)});
    }
    if (digits.size() > kRomAddressDigits) {
      ++result.pointersKept;
      out.push_back("=" + std::string(name) + " EQU #" + std::string(digits));
    } else {
      TTableRecord record;
      record.name = std::string(name);
      record.adr = static_cast<std::int32_t>(*HexToInt64(digits));
      out.push_back(EntryLineOfRecord(record));
    }
    result.fileLines.push_back(fileLine);
  });
}

void ImportSymbols(std::string_view bytes, bool keepPointers, TImportResult& result,
                   std::vector<std::string>& out) {
  const std::vector<TSymbol> symbols = ReadSymbolFile(bytes);
  for (size_t i = 0; i < symbols.size(); ++i) {
    const TSymbol& symbol = symbols[i];
    const int place = static_cast<int>(i) + 1;
    if (const std::string fault = NameFault(symbol.name); !fault.empty()) {
      result.notes.push_back({place, true, "symbol " + std::to_string(place) + ": " + fault});
      continue;
    }
    const auto value = static_cast<std::uint32_t>(symbol.value);
    if (symbol.name.size() > static_cast<size_t>(TShortName::kMaxLength)) {
      result.notes.push_back(
          {place, false, "symbol " + std::to_string(place) + ": " + LongNameNote(symbol.name)});
    }
    if (value > static_cast<std::uint32_t>(kMaxAddress)) {
      if (!keepPointers) {
        ++result.pointersLeftOut;
        continue;
      }
      ++result.pointersKept;
      char digits[9];
      std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(value));
      out.push_back("=" + symbol.name + " EQU #" + digits);
    } else {
      out.push_back(EntryLineOfRecord({symbol.value, symbol.name, 0}));
    }
    result.fileLines.push_back(place);
  }
}

void ImportSasm(std::string_view bytes, TImportResult& result, std::vector<std::string>& out) {
  const EntryLines entries = ReadEntryLines(bytes);
  for (size_t i = 0; i < entries.lines.size(); ++i) {
    const std::string_view line = entries.lines[i];
    const int fileLine = entries.fileLineNumbers[i];
    Tentry entry;
    if (const std::optional<TAddressFault> fault = ParseEntryLine(line, 0, entry);
        fault && !fault->outOfRange) {
      result.notes.push_back({fileLine, true, fault->reason});
      continue;
    }
    std::string normal;
    int words = 0;
    for (int n = 1; n <= 3; ++n) {
      const std::string_view word = NthWord(line, n);
      if (word.empty()) break;
      if (n > 1) normal += ' ';
      normal += word;
      ++words;
    }
    const std::string_view name = line.substr(1, static_cast<size_t>(SkipWord(line, 1) - 2));
    if (words < 3) {
      result.notes.push_back({fileLine, false, "no address word: the address reads as 0"});
    } else if (name.empty()) {
      result.notes.push_back({fileLine, false, "the name is empty"});
    }
    if (name.size() > static_cast<size_t>(TShortName::kMaxLength)) {
      result.notes.push_back({fileLine, false, LongNameNote(name)});
    }
    out.push_back(std::move(normal));
    result.fileLines.push_back(fileLine);
  }
}

}  // namespace

std::string ImportSummaryText(const TImportResult& result) {
  std::string text = result.format == TImportFormat::kTsv ? "converted from a tab-separated table: "
                     : result.format == TImportFormat::kSymbols
                         ? "converted from a debugger symbol file: "
                         : "normalised from an entry point list: ";
  text += CountText(result.entries, "entry", "entries");
  if (result.format != TImportFormat::kSasm) {
    text += ", " + CountText(result.pointersLeftOut, "pointer", "pointers") +
            " (values of 6 digits or more) left out";
    if (result.pointersKept > 0) {
      text += ", " + CountText(result.pointersKept, "pointer", "pointers") +
              " (values of 6 digits or more) kept: a build reads each as the 5-nibble address "
              "of its value";
    }
  }
  const auto leftOut = std::count_if(result.notes.begin(), result.notes.end(),
                                     [](const TImportNote& note) { return note.leftOut; });
  if (leftOut > 0) text += ", " + CountText(leftOut, "line", "lines") + " left out";
  return text;
}

std::string_view ImportFormatName(TImportFormat format) {
  switch (format) {
    case TImportFormat::kSasm:
      return "sasm";
    case TImportFormat::kTsv:
      return "tsv";
    case TImportFormat::kSymbols:
      return "o";
    case TImportFormat::kAuto:
      break;
  }
  return "auto";
}

TImportFormat RecogniseImportFormat(std::string_view bytes) {
  if (IsSymbolFile(bytes)) return TImportFormat::kSymbols;
  long tsv = 0;
  long sasm = 0;
  ForEachFileLine(bytes, [&](std::string_view line, int) {
    if (!line.empty() && line[0] == '=') ++sasm;
    if (LooksLikeTsvLine(line)) ++tsv;
  });
  if (tsv > sasm) return TImportFormat::kTsv;
  if (sasm > tsv) return TImportFormat::kSasm;
  return TImportFormat::kAuto;
}

TImportResult ImportEntryList(std::string_view bytes, TImportFormat format, bool keepPointers) {
  TImportResult result;
  result.format = format;
  if (format == TImportFormat::kAuto) {
    result.format = RecogniseImportFormat(bytes);
    result.recognised = true;
    if (result.format == TImportFormat::kAuto) {
      throw Exception(
          "the format cannot be told from the content: there are no more lines like \"=NAME EQU "
          "#ADDR\" than like \"ADDR<TAB>NAME\"; give --format sasm or --format tsv");
    }
  }
  std::vector<std::string> lines;
  result.byteOrderMark = result.format != TImportFormat::kSymbols && StartsWithByteOrderMark(bytes);
  // A symbol file is binary: its NUL bytes end no text.
  if (result.format != TImportFormat::kSymbols) NoteNul(bytes, result);
  if (result.format == TImportFormat::kSymbols) {
    ImportSymbols(bytes, keepPointers, result, lines);
  } else if (result.format == TImportFormat::kTsv) {
    ImportTsv(bytes, keepPointers, result, lines);
  } else {
    ImportSasm(bytes, result, lines);
  }
  std::stable_sort(
      result.notes.begin(), result.notes.end(),
      [](const TImportNote& a, const TImportNote& b) { return a.fileLine < b.fileLine; });
  result.entries = static_cast<int>(lines.size());
  result.list = JoinLines(lines);
  return result;
}

}  // namespace ept
