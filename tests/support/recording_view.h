#pragma once

// The build view of tests, fuzz targets and benchmarks: answers every question with the first
// name, the last name, a list of answers in turn or a function of its own, and records
// everything the build shows.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "table/build_view.h"
#include "table/preferred_names.h"
#include "table/summary.h"

namespace ept {

class TRecordingView : public TBuildView {
 public:
  using TPick = ::ept::TPick;
  /// Answers with (adr, names) -> index; the index is passed on to the build unchecked.
  using TChooser = std::function<int(std::int32_t adr, const std::vector<std::string>& names)>;

  /// Keeps the first name of every shared address.
  TRecordingView() = default;
  explicit TRecordingView(TPick pick) : pick_(pick) {}
  /// Answers with `answers` in turn, then with the first name.
  explicit TRecordingView(std::vector<int> answers) : answers_(std::move(answers)) {}
  explicit TRecordingView(TChooser chooser) : chooser_(std::move(chooser)) {}

  void ShowStep(const std::string& step) override { steps.push_back(step); }
  TEntryChoice ChooseEntry(int place, std::int32_t adr, const std::vector<std::string>& names,
                           int) override {
    places.push_back(place);
    dialogs.push_back(names);
    dialogAddresses.push_back(adr);
    int answer;
    if (chooser_) {
      answer = chooser_(adr, names);
    } else if (next_ < answers_.size()) {
      answer = answers_[next_++];
    } else {
      answer = pick_ == TPick::kLast ? static_cast<int>(names.size()) - 1 : 0;
    }
    choices.push_back(answer);
    return {answer};
  }
  void SharedAddressesFound(int count) override { sharedAddressCounts.push_back(count); }
  void ShowInformation(const std::string& text) override { information.push_back(text); }
  void PlotAddressSlot(int k, int n, std::int32_t adr) override {
    addressSlots.push_back({k, n, adr});
  }
  void DrawCrcHistogram(const TCrcTables&) override { ++histograms; }
  void ShowBuildSummary(const TBuildSummary& s) override { summaries.push_back(s.Text()); }

  struct Slot {
    int k;
    int n;
    std::int32_t adr;
  };
  std::vector<std::string> steps;
  std::vector<std::vector<std::string>> dialogs;  // the names offered, dialog by dialog
  std::vector<std::int32_t> dialogAddresses;      // the address of each dialog
  std::vector<int> places;                        // the place of each dialog's address
  std::vector<int> choices;                       // the answer to each dialog
  std::vector<int> sharedAddressCounts;           // what each build said it would ask
  std::vector<std::string> information;
  std::vector<Slot> addressSlots;  // not "slots": Qt code includes this header too
  int histograms = 0;
  std::vector<std::string> summaries;  // TBuildSummary::Text with "."

 private:
  TPick pick_ = TPick::kFirst;
  std::vector<int> answers_;
  size_t next_ = 0;
  TChooser chooser_;
};

}  // namespace ept
