#pragma once

// What a build shows its face as it goes, and the one question it may ask. The build calls the
// view straight (BuildTableImage, ResolveSharedAddresses); the faces implement it once each: the
// window with its caption, charts and dialogs, the command line with its report lines, the page
// with its progress, the tests with what they record.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "table/preferred_names.h"

namespace ept {

class TCrcTables;
struct TBuildSummary;

/// A view's answer to ChooseEntry.
struct TEntryChoice {
  /// The name the address keeps, an index into the names offered; nullopt: the rule's name.
  std::optional<int> index = std::nullopt;
  /// From this address on, the pick settles every address the question would be asked about,
  /// and nothing more is asked in this build (the address itself goes by `index`, failing that
  /// by this pick).
  std::optional<TPick> pickForRest = std::nullopt;
};

/// Every call does nothing unless overridden; ChooseEntry leaves each address to the rule. A
/// call may throw to end the build (the window's stop); nothing is written then.
class TBuildView {
 public:
  virtual ~TBuildView() = default;

  /// A build step begins: "load list", "sort lists", "write header", "write dummy pointers",
  /// "write database", "write adr index", "write crc index". The build then goes on on the
  /// caller's thread, so a face that lets its events run here repaints its caption.
  virtual void ShowStep(const std::string& /*step*/) {}
  /// Before the first ChooseEntry of a build: how many addresses several names share, asked
  /// about or not. A view that counts its questions ("3 of 217") keeps it.
  virtual void SharedAddressesFound(int /*count*/) {}
  /// Asked only where the build's settling says ask, at an address that neither a choice of the
  /// user's nor the preference file settles: which of `names` (two or more, in address-index
  /// order) does `adr` keep? `place` is the address's place among the shared addresses (0-based,
  /// in increasing order of address); `rulePick` is the name the pick would keep. An index
  /// outside `names` ends the build with an Exception.
  virtual TEntryChoice ChooseEntry(int /*place*/, std::int32_t /*adr*/,
                                   const std::vector<std::string>& /*names*/, int /*rulePick*/) {
    return {};
  }
  /// The "information" message: how many entries left the address index ("There is N entry
  /// discarded"), once in every build, after the shared addresses are settled.
  virtual void ShowInformation(const std::string& /*text*/) {}
  /// Address index slot k of n is written, designating an entry at `adr`.
  virtual void PlotAddressSlot(int /*k*/, int /*n*/, std::int32_t /*adr*/) {}
  /// The crc index is written; the crc tables hold this build's entries, sorted.
  virtual void DrawCrcHistogram(const TCrcTables& /*crcTables*/) {}
  /// The "sumary" message (TBuildSummary::Text), the build's last call; the face shows it and
  /// returns once the user has seen it. The build then returns the table file's bytes, which
  /// the face saves: nothing is written before.
  virtual void ShowBuildSummary(const TBuildSummary& /*summary*/) {}
};

}  // namespace ept
