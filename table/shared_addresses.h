#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/tentry.h"
#include "table/build_view.h"
#include "table/preferred_names.h"

namespace ept {

/// The addresses that several names share, as a build offered them, in increasing order of
/// address, each with its names in the order of the choose-entry dialog. The names of all of
/// them are kept in one block: a build of 24,000 entries offers a thousand such addresses, and a
/// block of strings for each would take longer to make, to copy and to free than the rest of
/// their settling.
class TSharedAddresses {
 public:
  /// The number of shared addresses.
  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }

  /// Shared address k (0-based, in increasing order of address).
  std::int32_t Adr(std::size_t k) const { return rows_[k].adr; }
  /// The name that the preference file, then the pick, keeps at address k.
  int RulePick(std::size_t k) const { return rows_[k].rulePick; }
  /// The name that the build kept at address k.
  int Chosen(std::size_t k) const { return rows_[k].chosen; }
  /// The number of names that share address k: 2 or more.
  int NameCount(std::size_t k) const { return static_cast<int>(rows_[k].nameCount); }
  /// Name `j` of address k, valid while this is not changed.
  std::string_view Name(std::size_t k, int j) const;
  /// The names of address k, as the choose-entry dialog lists them.
  std::vector<std::string> Names(std::size_t k) const;
  /// Whether address k holds the same names, in the same order, as address `j` of `other`.
  bool SameNames(std::size_t k, const TSharedAddresses& other, std::size_t j) const;
  /// The place of `adr` among the addresses, or -1 when it is not one of them.
  int Find(std::int32_t adr) const;

  /// Adds the address `adr` after the others, which all lie below it, with no name yet.
  void Add(std::int32_t adr);
  /// Adds `name` to the names of the address added last.
  void AddName(std::string_view name);
  /// Sets the rule's pick and the name kept at address k.
  void Settle(std::size_t k, int rulePick, int chosen);
  /// Adds address k of `from`, with its names, keeping name `chosen`.
  void AddFrom(const TSharedAddresses& from, std::size_t k, int chosen);
  void clear();

 private:
  struct TRow {
    std::int32_t adr = 0;
    int rulePick = 0;
    int chosen = 0;
    std::uint32_t firstName = 0;  // the index of its first name in nameEnds_
    std::uint32_t nameCount = 0;
  };
  std::vector<TRow> rows_;
  // Name i is bytes_ from nameEnds_[i - 1] (0 for the first) up to nameEnds_[i].
  std::vector<std::uint32_t> nameEnds_;
  std::string bytes_;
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
  /// The user's choices, each address as an earlier build offered it (Chosen() the name kept):
  /// an address offered the same names keeps the chosen place, one offered other names keeps
  /// the chosen name if it is still offered, and the rule settles the others.
  const TSharedAddresses* choices = nullptr;
};

/// Every shared address asked of the view, which the tests, the fuzz targets and the benchmarks
/// answer themselves; where the view leaves one to the rule, the first name.
inline constexpr TSettling kAskEach{{TPick::kFirst, true}};

/// What ResolveSharedAddresses settled.
struct TSettled {
  int survivors = 0;  // S, the number of distinct addresses
  TSharedAddresses shared;
  std::string information;  // "There is <N - S> entry discarded", as shown
  /// The address of each place of `byAdr` afterwards: of each address index slot.
  std::vector<std::int32_t> slotAddresses;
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

/// The information text for `discarded` entries.
std::string DiscardedMessage(int discarded);

}  // namespace ept
