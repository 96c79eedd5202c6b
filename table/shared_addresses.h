#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/tentry.h"
#include "table/build_view.h"
#include "table/preferred_names.h"

namespace ept {

/// An address that several names share, as a build offered it.
struct TSharedAddress {
  std::int32_t adr = 0;
  std::vector<std::string> names;  // in the order of the choose-entry dialog
  int rulePick = 0;                // the name that the preference file, then the pick, keeps
  int chosen = 0;                  // the name that the build kept
};

/// How a build settles an address that several names share where the user chose nothing for
/// it: the preference file's name first, when there is one; failing that, the build asks its
/// view (ChooseEntry) when `ask`, otherwise `pick` decides.
struct TSettleRule {
  TPick pick = TPick::kFirst;
  bool ask = false;
};

/// What a build settles the shared addresses by, in this order: the user's choice at the
/// address, the preference file's name, the rule.
struct TSettling {
  TSettleRule rule;
  const TPreferredNames* prefer = nullptr;  // none when null
  /// The user's choices, by address, each as an earlier build offered its address (`chosen`
  /// the name kept): an address offered the same names keeps the chosen place, one offered
  /// other names keeps the chosen name if it is still offered, and the rule settles the others.
  const std::map<std::int32_t, TSharedAddress>* choices = nullptr;
};

/// Every shared address asked of the view, which the tests, the fuzz targets and the benchmarks
/// answer themselves; where the view leaves one to the rule, the first name.
inline constexpr TSettling kAskEach{{TPick::kFirst, true}};

/// What ResolveSharedAddresses settled.
struct TSettled {
  int survivors = 0;                   // S, the number of distinct addresses
  std::vector<TSharedAddress> shared;  // in increasing order of address
  std::string information;             // "There is <N - S> entry discarded", as shown
};

/// Settles the addresses that several entries share. `byAdr` is sorted by address; every run of
/// entries with one address is settled by `settling`, in increasing order of address, the view
/// asked where it says so (told first how many runs there are: SharedAddressesFound).
/// Afterwards places 0..S-1 of `byAdr` hold one survivor for each distinct address and places
/// S..N-1 repeat the survivor of the highest address, so that every slot of that address answers
/// with the name kept. Shows "There is <N - S> entry discarded" through the view. Throws
/// Exception when the view answers with an index outside the names it was offered.
TSettled ResolveSharedAddresses(std::vector<Tentry*>& byAdr, TBuildView& view,
                                const TSettling& settling = kAskEach);

/// How many addresses of `byAdr`, sorted by address, two or more entries share: the number of
/// runs ResolveSharedAddresses settles.
int CountSharedAddresses(const std::vector<Tentry*>& byAdr);

/// The information text for `discarded` entries.
std::string DiscardedMessage(int discarded);

}  // namespace ept
