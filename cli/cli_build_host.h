#pragma once

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/build_host.h"

namespace ept {

/// Which name an address shared by several names keeps, with no one to ask.
enum class TPick { kFirst, kLast };

/// The names a build prefers where names share an address.
struct TPreferredNames {
  std::set<std::string> anywhere;                            // at whatever address
  std::set<std::pair<std::string, std::int32_t>> atAddress;  // only at that address
};

/// Reads a --prefer file. A line that begins with "=" is read as an entry point list line: its
/// name is preferred at its address. Any other line's first word is a name, preferred at every
/// address. Names are cut to the 33 bytes a name keeps; lines without a word are skipped.
/// Throws Exception, with lineNo() the 0-based line of the file, for a list line whose address
/// is not hexadecimal.
TPreferredNames ReadPreferredNames(std::string_view bytes);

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
