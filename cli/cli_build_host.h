#pragma once

#include <ostream>
#include <set>
#include <string>

#include "table/build_host.h"

namespace ept {

/// Which name an address shared by several names keeps, with no one to ask.
enum class TPick { kFirst, kLast };

/// The build's front end on the command line: choices made in advance, reports as text lines.
class TCliBuildHost : public TBuildHost {
 public:
  /// For a shared address the host keeps the first name, in the order offered, that `prefer`
  /// holds; failing that, the first or the last name as `pick` says. Reports go to `out`
  /// unless `quiet`.
  TCliBuildHost(TPick pick, std::ostream& out, std::set<std::string> prefer = {},
                bool quiet = false)
      : pick_(pick), out_(out), prefer_(std::move(prefer)), quiet_(quiet) {}

  void ShowStep(const std::string&) override {}
  int ChooseEntry(const std::vector<std::string>& names) override;
  void ShowInformation(const std::string& text) override;
  void PlotAddressSlot(int, int, std::int32_t) override {}
  void DrawCrcHistogram(const TCrcTables&) override {}
  void ShowBuildSummary(const TBuildSummary& summary) override;

 private:
  TPick pick_;
  std::ostream& out_;
  std::set<std::string> prefer_;
  bool quiet_;
};

/// The names of a --prefer file: the first word of each line, cut to the 33 bytes a name
/// keeps; lines without a word are skipped.
std::set<std::string> ReadPreferredNames(std::string_view bytes);

}  // namespace ept
