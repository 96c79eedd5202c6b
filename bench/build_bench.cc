// The stages of a build, each alone, and the whole build in process with the tests' recording
// view (it keeps what the build reports, as a front end takes it in). Inputs (the benchmark
// argument): 0 is the shared sample list without its lines whose address does not fit in 5 nibbles
// (skipped when the file is absent); 1 and 2 are made-up lists of 24,000 entries with 12-byte
// names, 1 with ties (4% shared addresses, 1% repeated names), 2 without; other values are
// made-up lists of that many entries with 12-byte names (4% shared addresses), 24000 being
// close to the largest table there is.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/process_memory.h"
#include "io/file_io.h"
#include "model/entry_list_text.h"
#include "model/entry_order.h"
#include "model/exception.h"
#include "model/number_format.h"
#include "model/tentry.h"
#include "table/address_faults.h"
#include "table/build.h"
#include "table/layout.h"
#include "table/line_jump.h"
#include "table/session.h"
#include "table/shared_addresses.h"
#include "tests/support/list_generator.h"
#include "tests/support/recording_view.h"

namespace ept {
namespace {

// The sample list's bytes with the entry lines whose address is wider than 5 nibbles left out.
std::string SampleListWithoutWideLines() {
  std::string bytes;
  try {
    bytes = ReadFileBytes(std::string(EPT_SHARED_DATA_DIR) + "/SUPROM39.A");
  } catch (const Exception&) {
    return {};
  }
  std::string kept;
  for (const std::string& line : SplitFileLines(bytes)) {
    if (!line.empty() && line[0] == '=') {
      Tentry entry;
      if (ParseEntryLine(line, 0, entry)) continue;
    }
    kept += line;
    kept += '\n';
  }
  return kept;
}

// The list file of benchmark argument `arg`, made once.
const std::string& ListFile(std::int64_t arg) {
  static std::map<std::int64_t, std::string> files;
  auto it = files.find(arg);
  if (it != files.end()) return it->second;
  std::string text;
  if (arg == 0) {
    text = SampleListWithoutWideLines();
  } else {
    TListShape shape;
    shape.entries = arg <= 2 ? 24000 : static_cast<int>(arg);
    shape.meanNameLength = 12;
    if (arg == 1) shape.duplicatePercent = 1;
    if (arg == 2) {
      shape.sharedPercent = 0;
      shape.distinctAddresses = true;
    }
    text = GenerateListFile(shape);
  }
  return files.emplace(arg, std::move(text)).first->second;
}

// The list of the benchmark's argument as entry lines; false (the benchmark skipped) when the
// sample list is absent.
bool Lines(benchmark::State& state, std::vector<std::string>& lines) {
  const std::string& file = ListFile(state.range(0));
  if (file.empty()) {
    state.SkipWithError("the sample list is absent");
    return false;
  }
  lines = ReadEntryLines(file).lines;
  state.counters["entries"] = static_cast<double>(lines.size());
  return true;
}

// A build taken as far as the sorts and the shared addresses, for the stages after them.
struct TPrepared {
  TCrcTables crcTables;
  std::vector<Tentry*> byName;
  std::vector<Tentry*> byAdr;
  Tentry* first = nullptr;  // the block of them all

  explicit TPrepared(const std::vector<std::string>& lines) {
    // In one block, as the build makes them.
    Tentry* const made = crcTables.MakeRoom(lines.size());
    first = made;
    for (size_t i = 0; i < lines.size(); ++i) {
      (void)ParseEntryLine(lines[i], static_cast<int>(i), made[i]);
      byName.push_back(&made[i]);
      byAdr.push_back(&made[i]);
    }
    crcTables.KeepMade(lines.size());
  }
  void Sort(TBuildView& view) {
    // The entries in list order, from the block, as the build sorts them.
    const TRankedOrder names = RankNames(byName.data(), byName.size());
    SortByLenName(crcTables.Lists(), byName, names);
    SortBlockByName(first, names, byName.data());
    SortBlockByAdr(first, byAdr.size(), byAdr.data());
    ResolveSharedAddresses(byAdr, view);
  }
};

void BM_TextToLines(benchmark::State& state) {
  std::vector<std::string> lines;
  if (!Lines(state, lines)) return;
  const std::string& file = ListFile(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ReadEntryLines(file));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

// Cutting a list file into its entry lines as a session's load does, and the pane's text (the
// same lines, each ending in CR LF) as a session's SetListText does.
void BM_ScanEntryLines(benchmark::State& state) {
  std::vector<std::string> lines;
  if (!Lines(state, lines)) return;
  const std::string& file = ListFile(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ScanEntryLines(file));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_SplitPaneLineViews(benchmark::State& state) {
  std::vector<std::string> lines;
  if (!Lines(state, lines)) return;
  const std::string pane = JoinLines(SplitFileLines(ListFile(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(SplitPaneLineViews(pane));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pane.size()));
}

// A session's SetListText of an edited pane: its lines cut and numbered against the lines
// loaded, the pane the list with one letter of its middle line changed.
void BM_PaneLinesAfterEdit(benchmark::State& state) {
  std::vector<std::string> lines;
  if (!Lines(state, lines)) return;
  std::vector<std::string_view> loaded(lines.begin(), lines.end());
  const std::shared_ptr<const std::string> loadedText = HoldAsPaneText(nullptr, loaded);
  const std::vector<int> fileLines(loaded.size(), 1);
  std::string pane = *loadedText;
  pane[static_cast<size_t>(loaded[loaded.size() / 2].data() - loadedText->data()) + 1] ^= 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PaneLinesAfterEdit(pane, *loadedText, loaded, fileLines));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pane.size()));
}

void BM_LinesToEntries(benchmark::State& state) {
  std::vector<std::string> lines;
  if (!Lines(state, lines)) return;
  TCrcTables crcTables;
  for (auto _ : state) {
    crcTables.Clear();
    Tentry* const made = crcTables.MakeRoom(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
      ParseEntryLine(lines[i], static_cast<int>(i), made[i]);
    crcTables.KeepMade(lines.size());
    benchmark::ClobberMemory();
  }
}

// One of the three sorts, on the entries in list order each time, as the build runs it: the
// name order with the ranking of the names, and the two orders placed from the entries' block.
template <int kWhich>
void BM_Sort(benchmark::State& state) {
  std::vector<std::string> lines;
  if (!Lines(state, lines)) return;
  TPrepared p(lines);
  std::array<std::vector<Tentry*>, TCrcTables::kCount> crcInListOrder;
  for (int k = 0; k < TCrcTables::kCount; ++k) crcInListOrder[k] = p.crcTables[k];
  // The crc lists are sorted from the name ranks, as the build sorts them.
  const TRankedOrder names = RankNames(p.byName.data(), p.byName.size());
  std::vector<Tentry*> out(p.byName.size());
  for (auto _ : state) {
    state.PauseTiming();
    for (int k = 0; k < TCrcTables::kCount; ++k) p.crcTables[k] = crcInListOrder[k];
    state.ResumeTiming();
    if (kWhich == 0) {
      SortBlockByName(p.first, RankNames(p.byName.data(), p.byName.size()), out.data());
    }
    if (kWhich == 2) SortBlockByAdr(p.first, out.size(), out.data());
    if (kWhich == 1) SortByLenName(p.crcTables.Lists(), p.byName, names);
    benchmark::ClobberMemory();
  }
}

// The records placed and the object written, from the sorted lists.
void BM_Layout(benchmark::State& state) {
  std::vector<std::string> lines;
  if (!Lines(state, lines)) return;
  TRecordingView view;
  TPrepared p(lines);
  p.Sort(view);
  // The name lengths as the build keeps them while it parses the lines.
  std::vector<std::uint8_t> nameLengths;
  for (size_t i = 0; i < p.byAdr.size(); ++i) {
    nameLengths.push_back(static_cast<std::uint8_t>(p.first[i].name.length()));
  }
  for (auto _ : state) {
    const TRecordPlaces places = PlaceRecords(p.byName, p.first, nameLengths);
    benchmark::DoNotOptimize(WriteTableImage(kHP48Header, p.byName, p.byAdr, p.crcTables, places));
  }
}

// From the list file's bytes to the table file's bytes, all in memory.
void BM_WholeBuild(benchmark::State& state) {
  std::vector<std::string> lines;
  if (!Lines(state, lines)) return;
  const std::string& file = ListFile(state.range(0));
  TCrcTables crcTables;
  for (auto _ : state) {
    TRecordingView view;
    const EntryLines list = ReadEntryLines(file);
    benchmark::DoNotOptimize(BuildTableImage(list.lines, view, crcTables));
  }
}

// From the list file's bytes to the table file's bytes through line views, as eptable builds.
void BM_BuildImage(benchmark::State& state) {
  std::vector<std::string> lines;
  if (!Lines(state, lines)) return;
  const std::string& file = ListFile(state.range(0));
  TCrcTables crcTables;
  for (auto _ : state) {
    TRecordingView view;
    const EntryLineViews list = ScanEntryLines(file);
    benchmark::DoNotOptimize(BuildTableImage(list.lines, view, crcTables));
  }
}

// BM_BuildImage through the session, as the faces build: the list loaded (its bytes copied in),
// then built with the pick, the shared addresses and the address slots recorded.
void BM_SessionBuild(benchmark::State& state) {
  std::vector<std::string> lines;
  if (!Lines(state, lines)) return;
  const std::string& file = ListFile(state.range(0));
  TSession session;
  for (auto _ : state) {
    session.LoadList(file, "bench.a");
    benchmark::DoNotOptimize(session.Build(kHP48Header));
  }
}

// The scan for values of 6 or more digits that leaves out the pointer lines (--skip-pointers and
// the window's and the page's like option) and names them.
void BM_FindPointerLines(benchmark::State& state) {
  std::vector<std::string> lines;
  if (!Lines(state, lines)) return;
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  for (auto _ : state) benchmark::DoNotOptimize(FindPointerLines(views));
}

void BM_WorstCaseBuild(benchmark::State& state) {
  const std::vector<std::string> lines = ListThatDrivesTheSortDeep(61000);
  TCrcTables crcTables;
  for (auto _ : state) {
    TRecordingView view;
    benchmark::DoNotOptimize(BuildTableImage(lines, view, crcTables));
  }
}

#define EPT_INPUTS \
  Arg(0)->Arg(1)->Arg(2)->Arg(1000)->Arg(10000)->Arg(24000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_TextToLines)->EPT_INPUTS;
BENCHMARK(BM_ScanEntryLines)->EPT_INPUTS;
BENCHMARK(BM_SplitPaneLineViews)->EPT_INPUTS;
BENCHMARK(BM_PaneLinesAfterEdit)->EPT_INPUTS;
BENCHMARK(BM_LinesToEntries)->EPT_INPUTS;
BENCHMARK(BM_Sort<0>)->Name("BM_SortByName")->EPT_INPUTS;
BENCHMARK(BM_Sort<1>)->Name("BM_SortCrcLists")->EPT_INPUTS;
BENCHMARK(BM_Sort<2>)->Name("BM_SortByAdr")->EPT_INPUTS;
BENCHMARK(BM_Layout)->EPT_INPUTS;
BENCHMARK(BM_WholeBuild)->EPT_INPUTS;
BENCHMARK(BM_BuildImage)->EPT_INPUTS;
BENCHMARK(BM_SessionBuild)->EPT_INPUTS;
BENCHMARK(BM_FindPointerLines)->EPT_INPUTS;
BENCHMARK(BM_WorstCaseBuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ept

int main(int argc, char** argv) {
  // The heap as eptable sets it up, so that the figures are those of its builds.
  ept::PrepareBuildMemory();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
