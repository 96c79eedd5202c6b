#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ept {

class TCrcTables;
struct TBuildSummary;

/// What a build asks of its front end. The window implements it with its caption, dialogs and
/// charts; the command line and the tests implement it with choices made in advance.
class TBuildHost {
 public:
  virtual ~TBuildHost() = default;

  /// A build step begins: "load list", "sort lists", "write header", "write dummy pointers",
  /// "write database", "write adr index", "write crc index".
  virtual void ShowStep(const std::string& step) = 0;
  /// Several entries share the address `adr`: which of `names` (two or more, in address-index
  /// order) does the address keep? Returns an index 0..names.size() - 1. Shared addresses are
  /// offered in increasing order.
  virtual int ChooseEntry(std::int32_t adr, const std::vector<std::string>& names) = 0;
  /// Before the first ChooseEntry of a build: how many addresses will be offered. A host that
  /// counts its questions ("3 of 217") keeps it; the others need not.
  virtual void SharedAddressesFound(int count) { static_cast<void>(count); }
  /// The "information" message: how many entries left the address index.
  virtual void ShowInformation(const std::string& text) = 0;
  /// Address index slot k of n is written, designating an entry at `adr`.
  virtual void PlotAddressSlot(int k, int n, std::int32_t adr) = 0;
  /// The crc index is written; the crc tables hold this build's entries, sorted.
  virtual void DrawCrcHistogram(const TCrcTables& crcTables) = 0;
  /// The "sumary" message (TBuildSummary::Text); returns once the user has seen it. The table
  /// is saved afterwards.
  virtual void ShowBuildSummary(const TBuildSummary& summary) = 0;
};

}  // namespace ept
