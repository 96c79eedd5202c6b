#pragma once

// A build host for tests: answers every choice from a list of answers (0 when it runs out) and
// records everything the build reports.

#include <string>
#include <utility>
#include <vector>

#include "table/build_host.h"
#include "table/summary.h"

namespace ept {

class TRecordingHost : public TBuildHost {
 public:
  TRecordingHost() = default;
  explicit TRecordingHost(std::vector<int> answers) : answers_(std::move(answers)) {}

  void ShowStep(const std::string& step) override { steps.push_back(step); }
  int ChooseEntry(const std::vector<std::string>& names) override {
    dialogs.push_back(names);
    return next_ < answers_.size() ? answers_[next_++] : 0;
  }
  void ShowInformation(const std::string& text) override { information.push_back(text); }
  void PlotAddressSlot(int k, int n, std::int32_t adr) override { slots.push_back({k, n, adr}); }
  void DrawCrcHistogram(const TCrcTables&) override { ++histograms; }
  void ShowBuildSummary(const TBuildSummary& s) override { summaries.push_back(s.Text()); }

  struct Slot {
    int k;
    int n;
    std::int32_t adr;
  };
  std::vector<std::string> steps;
  std::vector<std::vector<std::string>> dialogs;
  std::vector<std::string> information;
  std::vector<Slot> slots;
  int histograms = 0;
  std::vector<std::string> summaries;

 private:
  std::vector<int> answers_;
  size_t next_ = 0;
};

}  // namespace ept
