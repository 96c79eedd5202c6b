// The JavaScript face of the core's two sessions: the list and its builds (table/session.h), and
// the table opened (table/table_session.h). Bytes cross as Uint8Array (embind
// reads one into a std::string unchanged); a std::string handed back to JavaScript would be read
// as UTF-8, so every byte text goes back as a Uint8Array too. Messages leave the file names out:
// the page puts the names of its files in front, as the command line does with its arguments.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <functional>
#include <string>
#include <vector>

#include "model/default_name.h"
#include "model/entry_list_text.h"
#include "model/exception.h"
#include "table/address_faults.h"
#include "table/charts.h"
#include "table/line_jump.h"
#include "table/list_import.h"
#include "table/session.h"
#include "table/symbol_file.h"
#include "table/table_reader.h"
#include "table/table_session.h"

namespace {

using emscripten::val;

val Bytes(const std::string& bytes) {
  return val(emscripten::typed_memory_view(bytes.size(),
                                           reinterpret_cast<const unsigned char*>(bytes.data())))
      .call<val>("slice");
}

// The numbers of an array or a typed array, copied in one step.
std::vector<int> IntVector(const val& array) {
  if (array.isUndefined() || array.isNull()) return {};
  std::vector<int> values(array["length"].as<size_t>());
  val(emscripten::typed_memory_view(values.size(), values.data())).call<void>("set", array);
  return values;
}

val Int32Array(const std::vector<int>& values) {
  return val(emscripten::typed_memory_view(values.size(), values.data())).call<val>("slice");
}

// An Int32Array of the `count` ints at `ints` (a vector of plain structs of ints).
template <typename T>
val IntsOf(const T* ints, size_t count) {
  return val(emscripten::typed_memory_view(count, reinterpret_cast<const int*>(ints)))
      .call<val>("slice");
}

val Faults(const std::vector<ept::TReportedLine>& faults) {
  val list = val::array();
  for (const ept::TReportedLine& f : faults) {
    val item = val::object();
    item.set("paneLine", f.line);
    item.set("fileLine", f.fileLine);
    item.set("reason", Bytes(f.reason));
    // What the page shows after the list's name (the session knows the list by no name).
    item.set("text", Bytes(f.Text()));
    item.set("outOfRange", f.outOfRange);
    list.call<void>("push", item);
  }
  return list;
}

// The bytes of a Uint8Array, copied in by one typed-array set: embind's own conversion of one
// to a std::string copies it a byte at a time.
std::string BytesOf(const val& array) {
  std::string bytes(array["length"].as<size_t>(), '\0');
  val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<unsigned char*>(bytes.data())))
      .call<void>("set", array);
  return bytes;
}

// {rows: Int32Array of adr, rulePick, chosen and the count of names for each shared address,
//  names: Uint8Array of all their names, each followed by LF}: two arrays, where an object per
// address would cost some calls into JavaScript each, and its crossing to the page as many.
val Shared(const ept::TSharedAddresses& shared) {
  std::vector<int> rows;
  rows.reserve(shared.size() * 4);
  std::string names;
  for (size_t k = 0; k < shared.size(); ++k) {
    rows.insert(rows.end(),
                {shared.Adr(k), shared.RulePick(k), shared.Chosen(k), shared.NameCount(k)});
    for (int j = 0; j < shared.NameCount(k); ++j) names.append(shared.Name(k, j)).push_back('\n');
  }
  val result = val::object();
  result.set("rows", Int32Array(rows));
  result.set("names", Bytes(names));
  return result;
}

// What counts the faults past the ones a face names (kLinesNamed); empty when it names all.
std::string MoreText(const std::vector<ept::TReportedLine>& faults,
                     std::string (*text)(std::int64_t more)) {
  const auto more = static_cast<std::int64_t>(faults.size()) - ept::kLinesNamed;
  return more > 0 ? text(more) : std::string();
}

using TProgress = std::function<void(const std::string& step, int done, int total)>;

// A build's progress for the page: each step, and every sixteenth of the address index.
class TProgressView : public ept::TBuildView {
 public:
  explicit TProgressView(TProgress progress) : progress_(std::move(progress)) {}

  void ShowStep(const std::string& step) override { progress_(step, 0, 0); }
  void PlotAddressSlot(int k, int n, std::int32_t) override {
    const int every = n / 16 + 1;
    if (k % every == 0) progress_("write adr index", k, n);
  }

 private:
  TProgress progress_;
};

class TWebModule {
 public:
  // The list as the page kept it between two visits (the pane as LoadList gave it, with its
  // file line numbers): the pane's lines are numbered against it from now on.
  // Gives back whether the pane's lines go by the numbers of a file (TSession::LinesGoByFile).
  bool RestoreList(const std::string& listBytes, const val& fileLines) {
    session_.RestoreList(listBytes, IntVector(fileLines), "");
    return session_.LinesGoByFile();
  }

  // {fileBytes} -> {pane: Uint8Array, fileLines: Int32Array, refusal: Uint8Array,
  //                 converted: Uint8Array, notes: [{fileLine, reason: Uint8Array, leftOut}],
  //                 lineEnd: the file's line end, to write the list back with,
  //                 notice: Uint8Array, byFile: whether the pane's lines go by the file's}
  // `notice` (after "FILE: ") says that a byte order mark at the start was skipped, or is empty.
  // A refusal (after "FILE: ") says why the file cannot go into the pane; pane and fileLines
  // are empty then, and the list the session numbers the pane's lines by stays the one before.
  // `converted` (after "FILE: ") says what a tab-separated table or a symbol file was converted
  // into (empty for a list loaded as it stands), and `notes` the lines it left out or changed.
  val LoadList(const std::string& fileBytes) {
    const ept::TOpenedFile& opened = session_.LoadList(fileBytes, "");
    const std::string refusal = opened.Refused() ? opened.text : "";
    val result = val::object();
    result.set("pane", Bytes(refusal.empty() ? session_.ListText() : ""));
    result.set("fileLines",
               Int32Array(refusal.empty() ? session_.FileLines() : std::vector<int>()));
    result.set("refusal", Bytes(refusal));
    result.set("lineEnd", std::string(session_.LineEnd()));
    result.set("byFile", session_.LinesGoByFile());
    result.set("notice", Bytes(session_.ListByteOrderMark() ? std::string(ept::kByteOrderMarkNotice)
                                                            : std::string()));
    const std::optional<ept::TImportResult>& conversion = session_.Conversion();
    result.set("converted", Bytes(conversion ? ept::ImportSummaryText(*conversion) : ""));
    val notes = val::array();
    for (const ept::TImportNote& note :
         conversion ? conversion->notes : std::vector<ept::TImportNote>()) {
      val item = val::object();
      item.set("fileLine", note.fileLine);
      item.set("reason", Bytes(note.reason));
      item.set("leftOut", note.leftOut);
      notes.call<void>("push", item);
    }
    result.set("notes", notes);
    return result;
  }

  // {paneBytes} -> Int32Array: the line of the file that each pane line is, as the session
  // numbers the pane against the list opened last (table/line_jump.h PaneLinesAfterEdit), which
  // the build's messages name them by; 0 for a line edited or added since.
  val PaneFileLines(const val& paneBytes) {
    session_.SetListText(BytesOf(paneBytes), "");
    return Int32Array(session_.FileLines());
  }

  // -> {file: Uint8Array, symbols, leftOut: [Uint8Array]} or {error: Uint8Array}: the
  // debugger's symbol file (table/symbol_file.h) of the table that the last build made.
  val TableSymbols() const {
    val result = val::object();
    try {
      const ept::TSymbolFile file =
          ept::WriteSymbolFile(ept::SymbolsOfTable(ept::ReadEntryTable(builtTable_)));
      result.set("file", Bytes(file.bytes));
      result.set("symbols", file.symbols);
      val leftOut = val::array();
      for (const ept::TSymbolFault& fault : file.leftOut) {
        leftOut.call<void>("push", Bytes(fault.symbol.name + ": " + fault.reason));
      }
      result.set("leftOut", leftOut);
    } catch (const std::exception& e) {
      result.set("error", Bytes(e.what()));
    }
    return result;
  }

  // options: {pickLast, prefer (Uint8Array or null), preferName, skipOutOfRange, skipPointers,
  // header, choices}. The result's `pointerWarning` (after "FILE: ") warns of the values of 6
  // or more digits that the build read as addresses, or is empty; `preferNotice` says that the
  // preference file's byte order mark was skipped.
  // badLinesMore and skippedMore count the faults past the first kLinesNamed (empty: none).
  // progress(step, done, total) is called as the build goes. The pane's lines are numbered as
  // the session numbers them against the list loaded last (badLines[i].text, "skipped").
  // `shared` comes packed, as Shared above gives it. A null paneBytes builds the list the
  // session holds (TSession::KeepListText): the pane the last build, paneFileLines, loadList or
  // restoreList gave it, which the worker knows unchanged. `table` says whether the build made
  // a table, which stays here until the next build that makes one (table(), tableSymbols()):
  // a fresh array of its bytes for every build took longer than the copy a download makes.
  val Build(const val& paneBytes, const val& options, const val& progress) {
    val result = val::object();
    result.set("error", Bytes(""));
    result.set("errorNamesList", false);
    result.set("badLines", val::array());
    result.set("skipped", val::array());
    result.set("badLinesMore", Bytes(""));
    result.set("skippedMore", Bytes(""));
    result.set("shared", Shared({}));
    result.set("information", Bytes(""));
    result.set("pointerWarning", Bytes(""));
    result.set("preferNotice", Bytes(""));
    result.set("summary", Bytes(""));
    result.set("table", false);

    if (paneBytes.isNull()) {
      session_.KeepListText();
    } else {
      session_.SetListText(BytesOf(paneBytes), "");
    }
    try {
      if (!options["prefer"].isNull() && !options["prefer"].isUndefined()) {
        const std::string preferName =
            options["preferName"].isString() ? options["preferName"].as<std::string>() : "";
        session_.SetPreferences(options["prefer"].as<std::string>(), preferName);
      } else {
        session_.ClearPreferences();
      }
    } catch (const ept::Exception& e) {
      result.set("error", Bytes(e.what()));
      return result;
    }
    if (session_.PreferencesByteOrderMark()) {
      result.set("preferNotice", Bytes(std::string(ept::kByteOrderMarkNotice)));
    }
    {
      // As eptable's --skip-pointers and --skip-out-of-range, in list order.
      const std::vector<ept::TReportedLine> skipped = session_.LeaveOutLines(
          options["skipPointers"].isTrue(), options["skipOutOfRange"].as<bool>());
      result.set("skipped", Faults(skipped));
      result.set("skippedMore", Bytes(MoreText(skipped, ept::MoreLeftOutText)));
    }
    session_.SetRule({options["pickLast"].as<bool>() ? ept::TPick::kLast : ept::TPick::kFirst});
    session_.SetChoices(IntVector(options["choices"]));

    TProgressView view([&progress](const std::string& step, int done, int total) {
      if (!progress.isUndefined()) progress(step, done, total);
    });
    ept::TSessionBuild built;
    try {
      built = session_.Build(
          options["header"].as<int>() == 49 ? ept::kHP49Header : ept::kHP48Header, &view);
    } catch (const ept::Exception& e) {
      result.set("error", Bytes(e.what()));
      result.set("errorNamesList", true);
      return result;
    }
    if (!built.ok()) {
      result.set("badLines", Faults(built.badLines));
      result.set("badLinesMore", Bytes(MoreText(built.badLines, ept::MoreBadLinesText)));
      return result;
    }

    builtSummary_ = built.summary;
    builtTable_ = std::move(built.tableFile);
    result.set("shared", Shared(built.shared));
    result.set("information", Bytes(built.information));
    result.set("pointerWarning", Bytes(built.pointerWarning));
    result.set("summary", Bytes(built.summary.Text('.')));
    result.set("table", true);
    return result;
  }

  // The bytes of the table that the last build made, as a view of the module's memory: valid
  // until the next call into the module, which may move or free them.
  val Table() const {
    return val(emscripten::typed_memory_view(
        builtTable_.size(), reinterpret_cast<const unsigned char*>(builtTable_.data())));
  }

  // -> {scatter, histogram, scatterText, histogramText}: the charts of the last build that made
  // a table, which the page asks for once it offers the table.
  val Charts() const {
    val result = val::object();
    SetCharts(result, session_, builtSummary_);
    return result;
  }

  val ChoicesFile(const val& choices) const {
    return Bytes(session_.ChoicesFile(IntVector(choices)));
  }

  val CrcNames(int crc) const {
    std::string names;
    for (const std::string& name : session_.CrcNames(crc)) names += name + '\n';
    return Bytes(names);
  }

  // The names under hash value `crc` in the opened table.
  val TableCrcNames(int crc) const {
    std::string names;
    for (const std::string& name : tables_.CrcNames(crc)) names += name + '\n';
    return Bytes(names);
  }

  // -> {sound, message, summary, and for a sound table its charts: scatter, histogram,
  //     scatterText, histogramText}
  val OpenTable(const std::string& fileBytes) {
    val result = val::object();
    try {
      tables_.OpenTable(fileBytes);
    } catch (const ept::TableError& e) {
      result.set("sound", false);
      result.set("message", Bytes(e.what()));
      result.set("summary", Bytes(""));
      return result;
    }
    result.set("sound", true);
    result.set("message", Bytes(tables_.TableCheckText()));
    // A table of no entries has no lowest address, so no summary; its check still passes.
    const bool hasSummary = tables_.Table().entryCount() > 0;
    const ept::TBuildSummary summary = hasSummary ? tables_.TableSummary() : ept::TBuildSummary();
    result.set("summary", Bytes(hasSummary ? summary.Text('.') : ""));
    tables_.ShowTable();
    SetCharts(result, tables_, summary);
    return result;
  }

  // A look-up's answer for the page: {answer: Uint8Array} or {miss: Uint8Array, missNamesTable}.
  static val Answer(const ept::TLookup& lookup) {
    val result = val::object();
    if (lookup.answer) {
      result.set("answer", Bytes(*lookup.answer));
    } else {
      result.set("miss", Bytes(lookup.miss));
      result.set("missNamesTable", lookup.missNamesTable);
    }
    return result;
  }

  // -> {getnam: {answer | miss, missNamesTable}, getadr: {answer | miss, missNamesTable},
  //     names: Uint8Array, count, namesMiss: Uint8Array (empty where a name begins so)}
  val Lookup(const std::string& query, int limit) const {
    val result = val::object();
    if (!tables_.HasTable()) {
      result.set("getnam", Answer(ept::TLookup()));
      result.set("getadr", Answer(ept::TLookup()));
      result.set("names", Bytes(""));
      result.set("count", 0);
      result.set("namesMiss", Bytes(""));
      return result;
    }
    result.set("getnam", Answer(tables_.GetNam(query)));
    result.set("getadr", Answer(tables_.GetAdr(query)));
    const ept::TNameListing listing = tables_.Names(query, limit);
    std::string names;
    for (const std::string& n : listing.names) names += n + '\n';
    result.set("names", Bytes(names));
    result.set("count", listing.count);
    result.set("namesMiss", Bytes(listing.miss));
    return result;
  }

  // -> {list: Uint8Array} or {error: Uint8Array}
  val DumpList() const {
    val result = val::object();
    try {
      result.set("list", Bytes(tables_.Dump().list));
    } catch (const std::exception& e) {
      result.set("error", Bytes(e.what()));
    }
    return result;
  }

  // {byFile, fileLines, paneLines} -> the highest number "go to line" takes to a line, every
  // number from 1 up to it doing so (table/line_jump.h), which its question names.
  static int LastJumpLine(bool byFile, const val& fileLines, int paneLines) {
    return ept::LastJumpLine(byFile, IntVector(fileLines), paneLines);
  }

  // {typed bytes, byFile, fileLines, paneLines} -> {paneLine, status: Uint8Array}: where "go to
  // line" takes the pane's cursor (table/line_jump.h).
  static val JumpToLine(const std::string& typed, bool byFile, const val& fileLines,
                        int paneLines) {
    const ept::TLineJump jump = ept::JumpToLine(typed, byFile, IntVector(fileLines), paneLines);
    val result = val::object();
    result.set("paneLine", jump.paneLine);
    result.set("status", Bytes(jump.status));
    return result;
  }

  // The name the page gives a download written from the file `from` (a name as the browser
  // gives it, UTF-8 both ways): kind "table", "list", "symbols" or "choices" (DefaultFileName).
  static std::string DefaultName(const std::string& from, const std::string& kind) {
    const ept::TWrittenFile written = kind == "list"      ? ept::TWrittenFile::kList
                                      : kind == "symbols" ? ept::TWrittenFile::kSymbols
                                      : kind == "choices" ? ept::TWrittenFile::kChoices
                                                          : ept::TWrittenFile::kTable;
    return ept::DefaultFileName(from, written);
  }

  // The histogram's colours by name length (entry 0 unused): a system colour as the classic
  // desktop has it.
  static val Colors() {
    val list = val::array();
    for (const ept::TColorEntry& entry : ept::ColorTable) {
      const ept::TRgb c = ept::ClassicColorOf(entry);
      val item = val::object();
      item.set("system", entry.systemColor);
      item.set("rgb", val::array(std::vector<int>{c.red, c.green, c.blue}));
      list.call<void>("push", item);
    }
    return list;
  }

 private:
  // The charts of what `session` shows, and what they show in words.
  static void SetCharts(val& result, const ept::TChartedEntries& session,
                        const ept::TBuildSummary& summary) {
    // The points and rectangles cross as the core lays them out: ints, one after another.
    static_assert(sizeof(ept::TPixel) == 2 * sizeof(int));
    static_assert(sizeof(ept::THistogramRect) == 5 * sizeof(int));
    const std::vector<ept::TPixel> points =
        session.ScatterPoints(ept::kScatterWidth, ept::kScatterHeight);
    const std::vector<ept::THistogramRect> rects =
        session.HistogramRects(ept::kHistogramWidth, ept::kHistogramHeight);
    result.set("scatter", IntsOf(points.data(), points.size() * 2));
    result.set("histogram", IntsOf(rects.data(), rects.size() * 5));
    result.set("scatterText",
               Bytes(ept::ScatterText(summary.entries, summary.minEntry, summary.maxEntry)));
    result.set("histogramText", Bytes(ept::HistogramText(session.CrcTables())));
  }

  // The list and its builds, and the summary and the file of the last build that made a table;
  // the opened table, its look-ups and its charts.
  ept::TSession session_;
  ept::TBuildSummary builtSummary_;
  std::string builtTable_;
  ept::TTableSession tables_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(eptable) {
  emscripten::class_<TWebModule>("Eptable")
      .constructor<>()
      .function("loadList", &TWebModule::LoadList)
      .function("restoreList", &TWebModule::RestoreList)
      .function("paneFileLines", &TWebModule::PaneFileLines)
      .function("build", &TWebModule::Build)
      .function("table", &TWebModule::Table)
      .function("tableSymbols", &TWebModule::TableSymbols)
      .function("charts", &TWebModule::Charts)
      .function("choicesFile", &TWebModule::ChoicesFile)
      .function("crcNames", &TWebModule::CrcNames)
      .function("tableCrcNames", &TWebModule::TableCrcNames)
      .function("openTable", &TWebModule::OpenTable)
      .function("lookup", &TWebModule::Lookup)
      .function("dumpList", &TWebModule::DumpList)
      .class_function("jumpToLine", &TWebModule::JumpToLine)
      .class_function("lastJumpLine", &TWebModule::LastJumpLine)
      .class_function("defaultName", &TWebModule::DefaultName)
      .class_function("colors", &TWebModule::Colors);
  emscripten::constant("linesNamed", ept::kLinesNamed);
  emscripten::constant("scatterWidth", ept::kScatterWidth);
  emscripten::constant("scatterHeight", ept::kScatterHeight);
  emscripten::constant("histogramWidth", ept::kHistogramWidth);
  emscripten::constant("histogramHeight", ept::kHistogramHeight);
}
