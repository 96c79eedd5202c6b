#pragma once

#include <ostream>

#include "table/build_host.h"

namespace ept {

/// Which name an address shared by several names keeps, with no one to ask.
enum class TPick { kFirst, kLast };

/// The build's front end on the command line: choices made in advance, reports as text lines.
class TCliBuildHost : public TBuildHost {
 public:
  TCliBuildHost(TPick pick, std::ostream& out) : pick_(pick), out_(out) {}

  void ShowStep(const std::string&) override {}
  int ChooseEntry(const std::vector<std::string>& names) override;
  void ShowInformation(const std::string& text) override;
  void PlotAddressSlot(int, int, std::int32_t) override {}
  void DrawCrcHistogram(const TCrcTables&) override {}
  void ShowBuildSummary(const TBuildSummary& summary) override;

 private:
  TPick pick_;
  std::ostream& out_;
};

}  // namespace ept
