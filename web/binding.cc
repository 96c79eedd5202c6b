// The JavaScript face of TWebSession. Bytes cross as Uint8Array (embind reads one into a
// std::string unchanged); a std::string handed back to JavaScript would be read as UTF-8, so
// every byte text goes back as a Uint8Array too.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <vector>

#include "web/web_session.h"

namespace {

using emscripten::val;

val Bytes(const std::string& bytes) {
  return val(emscripten::typed_memory_view(bytes.size(),
                                           reinterpret_cast<const unsigned char*>(bytes.data())))
      .call<val>("slice");
}

std::vector<int> IntVector(const val& array) {
  std::vector<int> values;
  if (array.isUndefined() || array.isNull()) return values;
  const int n = array["length"].as<int>();
  values.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) values.push_back(array[i].as<int>());
  return values;
}

val Int32Array(const std::vector<int>& values) {
  return val(emscripten::typed_memory_view(values.size(), values.data())).call<val>("slice");
}

val Faults(const std::vector<ept::TWebLineFault>& faults) {
  val list = val::array();
  for (const ept::TWebLineFault& f : faults) {
    val item = val::object();
    item.set("paneLine", f.paneLine);
    item.set("fileLine", f.fileLine);
    item.set("reason", Bytes(f.reason));
    list.call<void>("push", item);
  }
  return list;
}

val Shared(const std::vector<ept::TWebSharedAddress>& shared) {
  val list = val::array();
  for (const ept::TWebSharedAddress& s : shared) {
    std::string names;
    for (const std::string& name : s.names) names += name + '\n';
    val item = val::object();
    item.set("adr", s.adr);
    item.set("names", Bytes(names));
    item.set("rulePick", s.rulePick);
    item.set("chosen", s.chosen);
    list.call<void>("push", item);
  }
  return list;
}

class TWebModule {
 public:
  // {fileBytes} -> {pane: Uint8Array, fileLines: Int32Array}
  val LoadList(const std::string& fileBytes) {
    std::vector<int> fileLines;
    const std::string pane = ept::TWebSession::LoadList(fileBytes, fileLines);
    val result = val::object();
    result.set("pane", Bytes(pane));
    result.set("fileLines", Int32Array(fileLines));
    return result;
  }

  // options: {pickLast, prefer (Uint8Array or null), preferName, skipOutOfRange, header,
  // choices}
  // progress(step, done, total) is called as the build goes.
  val Build(const std::string& paneBytes, const val& fileLines, const val& options,
            const val& progress) {
    ept::TWebBuildOptions o;
    o.pickLast = options["pickLast"].as<bool>();
    if (!options["prefer"].isNull() && !options["prefer"].isUndefined()) {
      o.prefer = options["prefer"].as<std::string>();
      if (options["preferName"].isString()) o.preferName = options["preferName"].as<std::string>();
    }
    o.skipOutOfRange = options["skipOutOfRange"].as<bool>();
    o.header = options["header"].as<int>();
    o.choices = IntVector(options["choices"]);
    const ept::TWebProgress report = [&progress](const std::string& step, int done, int total) {
      if (!progress.isUndefined()) progress(step, done, total);
    };
    const ept::TWebBuildResult r = session_.Build(paneBytes, IntVector(fileLines), o, report);

    std::vector<int> scatter;
    scatter.reserve(r.scatter.size() * 2);
    for (const ept::TWebPoint& p : r.scatter) {
      scatter.push_back(p.x);
      scatter.push_back(p.y);
    }
    std::vector<int> rects;
    rects.reserve(r.histogram.size() * 5);
    for (const ept::TWebRect& h : r.histogram) {
      rects.insert(rects.end(), {h.x1, h.y1, h.x2, h.y2, h.colorIndex});
    }
    val result = val::object();
    result.set("error", Bytes(r.error));
    result.set("errorNamesList", r.errorNamesList);
    result.set("badLines", Faults(r.badLines));
    result.set("skipped", Faults(r.skipped));
    result.set("shared", Shared(r.shared));
    result.set("information", Bytes(r.information));
    result.set("summary", Bytes(r.summary));
    result.set("table", r.tableFile.empty() ? val::null() : Bytes(r.tableFile));
    result.set("scatter", Int32Array(scatter));
    result.set("histogram", Int32Array(rects));
    return result;
  }

  val ChoicesFile(const val& choices) const {
    return Bytes(session_.ChoicesFile(IntVector(choices)));
  }

  val CrcNames(int crc) const { return Bytes(session_.CrcNames(crc)); }

  // -> {sound, message, summary}
  val OpenTable(const std::string& fileBytes) {
    const ept::TWebTableCheck check = session_.OpenTable(fileBytes);
    val result = val::object();
    result.set("sound", check.sound);
    result.set("message", Bytes(check.message));
    result.set("summary", Bytes(check.summary));
    return result;
  }

  // -> {getnam: {answer | miss, missNamesTable}, getadr: answer | null,
  //     names: Uint8Array, count}
  val Lookup(const std::string& query, int limit) const {
    val result = val::object();
    std::string miss;
    bool missNamesTable = false;
    val getnam = val::object();
    if (const auto name = session_.GetNam(query, miss, missNamesTable)) {
      getnam.set("answer", Bytes(*name));
    } else {
      getnam.set("miss", Bytes(miss));
      getnam.set("missNamesTable", missNamesTable);
    }
    result.set("getnam", getnam);
    const auto adr = session_.GetAdr(query);
    result.set("getadr", adr ? val(*adr) : val::null());
    int count = 0;
    result.set("names", Bytes(session_.Names(query, limit, count)));
    result.set("count", count);
    return result;
  }

  // -> {list: Uint8Array} or {error: Uint8Array}
  val DumpList() const {
    val result = val::object();
    try {
      result.set("list", Bytes(session_.DumpList()));
    } catch (const std::exception& e) {
      result.set("error", Bytes(e.what()));
    }
    return result;
  }

  static val Colors() {
    val list = val::array();
    for (const ept::TWebColor& c : ept::TWebSession::Colors()) {
      val item = val::object();
      item.set("system", c.systemColor);
      item.set("rgb", val::array(std::vector<int>{c.red, c.green, c.blue}));
      list.call<void>("push", item);
    }
    return list;
  }

 private:
  ept::TWebSession session_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(eptable) {
  emscripten::class_<TWebModule>("Eptable")
      .constructor<>()
      .function("loadList", &TWebModule::LoadList)
      .function("build", &TWebModule::Build)
      .function("choicesFile", &TWebModule::ChoicesFile)
      .function("crcNames", &TWebModule::CrcNames)
      .function("openTable", &TWebModule::OpenTable)
      .function("lookup", &TWebModule::Lookup)
      .function("dumpList", &TWebModule::DumpList)
      .class_function("colors", &TWebModule::Colors);
  emscripten::constant("scatterWidth", ept::kScatterWidth);
  emscripten::constant("scatterHeight", ept::kScatterHeight);
  emscripten::constant("histogramWidth", ept::kHistogramWidth);
  emscripten::constant("histogramHeight", ept::kHistogramHeight);
}
