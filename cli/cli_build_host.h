#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "table/build_host.h"
#include "table/preferred_names.h"

namespace ept {

/// The build's front end on the command line: choices made in advance, reports as text lines.
class TCliBuildHost : public TBuildHost {
 public:
  /// At a shared address the host keeps the first name, in the order offered, that `prefer`
  /// holds anywhere or at that address; failing that, the first or the last name as `pick`
  /// says. Reports go to `out` unless `quiet`.
  TCliBuildHost(TPick pick, std::ostream& out, TPreferredNames prefer = {}, bool quiet = false)
      : pick_(pick), out_(out), prefer_(std::move(prefer)), quiet_(quiet) {}

  void ShowStep(const std::string&) override {}
  int ChooseEntry(std::int32_t adr, const std::vector<std::string>& names) override;
  void ShowInformation(const std::string& text) override;
  void PlotAddressSlot(int, int, std::int32_t) override {}
  void DrawCrcHistogram(const TCrcTables&) override {}
  void ShowBuildSummary(const TBuildSummary& summary) override;

 private:
  TPick pick_;
  std::ostream& out_;
  TPreferredNames prefer_;
  bool quiet_;
};

}  // namespace ept
