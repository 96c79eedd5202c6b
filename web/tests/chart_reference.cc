// What the core draws for a list, computed natively, for the browser tests to hold the page's
// canvases against: ept_chart_reference LIST [first|last]
//
// Prints one JSON object: "scatter" [[x, y], ...] (the points that fall on the 449 x 183
// image, in slot order), "rects" [[x1, y1, x2, y2, colorIndex], ...] (the histogram of the
// 449 x 137 image), "colors" [[systemColor, red, green, blue], ...] by name length, and "crc"
// [[name, ...] x 128] (the names under each hash value, in stored order) and "dialogs"
// [[name, ...], ...] (the names offered for each shared address); names as hexadecimal bytes.

#include <cstdio>
#include <string>
#include <vector>

#include "io/file_io.h"
#include "model/entry_list_text.h"
#include "model/exception.h"
#include "table/build.h"
#include "table/charts.h"
#include "table/crc_tables.h"
#include "tests/support/recording_view.h"

namespace {

constexpr int kScatterWidth = 449;
constexpr int kScatterHeight = 183;
constexpr int kHistogramWidth = 449;
constexpr int kHistogramHeight = 137;

class TChartView : public ept::TRecordingView {
 public:
  explicit TChartView(bool last) : last_(last) {}
  ept::TEntryChoice ChooseEntry(int, std::int32_t adr, const std::vector<std::string>& names,
                                int) override {
    dialogs.push_back(names);
    dialogAddresses.push_back(adr);
    return {last_ ? static_cast<int>(names.size()) - 1 : 0};
  }
  void DrawCrcHistogram(const ept::TCrcTables& crcTables) override {
    rects = ept::CrcHistogramRects(crcTables, kHistogramWidth, kHistogramHeight);
  }
  std::vector<ept::THistogramRect> rects;

 private:
  bool last_;
};

std::string Hex(const std::string& bytes) {
  std::string text;
  char digits[3];
  for (const unsigned char b : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    text += digits;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: ept_chart_reference LIST [first|last]\n");
    return 2;
  }
  try {
    const ept::EntryLines list = ept::ReadEntryLines(ept::ReadFileBytes(argv[1]));
    TChartView view(argc == 3 && std::string(argv[2]) == "last");
    ept::TCrcTables crcTables;
    ept::BuildTableImage(list.lines, view, crcTables);

    std::string json = "{\"scatter\":[";
    bool first = true;
    for (const auto& slot : view.addressSlots) {
      const ept::TPixel p =
          ept::AddressSlotPixel(slot.k, slot.n, slot.adr, kScatterWidth, kScatterHeight);
      if (p.x < 0 || p.x >= kScatterWidth || p.y < 0 || p.y >= kScatterHeight) continue;
      json += (first ? "[" : ",[") + std::to_string(p.x) + "," + std::to_string(p.y) + "]";
      first = false;
    }
    json += "],\"rects\":[";
    first = true;
    for (const ept::THistogramRect& r : view.rects) {
      json += (first ? "[" : ",[") + std::to_string(r.x1) + "," + std::to_string(r.y1) + "," +
              std::to_string(r.x2) + "," + std::to_string(r.y2) + "," +
              std::to_string(r.colorIndex) + "]";
      first = false;
    }
    json += "],\"colors\":[";
    first = true;
    for (const ept::TColorEntry& c : ept::ColorTable) {
      json += (first ? "[" : ",[") + std::to_string(c.systemColor) + "," + std::to_string(c.red) +
              "," + std::to_string(c.green) + "," + std::to_string(c.blue) + "]";
      first = false;
    }
    json += "],\"crc\":[";
    for (int k = 0; k < ept::TCrcTables::kCount; ++k) {
      json += k == 0 ? "[" : ",[";
      bool firstName = true;
      for (const ept::Tentry* e : crcTables[k]) {
        json += (firstName ? "\"" : ",\"") + Hex(e->name.str()) + "\"";
        firstName = false;
      }
      json += "]";
    }
    json += "],\"dialogs\":[";
    first = true;
    for (const std::vector<std::string>& names : view.dialogs) {
      json += first ? "[" : ",[";
      for (size_t i = 0; i < names.size(); ++i) {
        json += (i == 0 ? "\"" : ",\"") + Hex(names[i]) + "\"";
      }
      json += "]";
      first = false;
    }
    json += "]}\n";
    std::fwrite(json.data(), 1, json.size(), stdout);
  } catch (const ept::Exception& e) {
    std::fprintf(stderr, "ept_chart_reference: %s\n", e.what());
    return 1;
  }
  return 0;
}
