#include "table/shared_addresses.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "model/exception.h"

namespace ept {

// ---- TSharedAddresses ----

std::string_view TSharedAddresses::Name(std::size_t k, int j) const {
  const std::size_t i = rows_[k].firstName + static_cast<std::size_t>(j);
  const std::uint32_t begin = i == 0 ? 0 : nameEnds_[i - 1];
  return std::string_view(bytes_).substr(begin, nameEnds_[i] - begin);
}

std::vector<std::string> TSharedAddresses::Names(std::size_t k) const {
  std::vector<std::string> names;
  names.reserve(rows_[k].nameCount);
  for (int j = 0; j < NameCount(k); ++j) names.emplace_back(Name(k, j));
  return names;
}

bool TSharedAddresses::SameNames(std::size_t k, const TSharedAddresses& other,
                                 std::size_t j) const {
  if (NameCount(k) != other.NameCount(j)) return false;
  for (int i = 0; i < NameCount(k); ++i) {
    if (Name(k, i) != other.Name(j, i)) return false;
  }
  return true;
}

int TSharedAddresses::Find(std::int32_t adr) const {
  const auto at = std::lower_bound(rows_.begin(), rows_.end(), adr,
                                   [](const TRow& row, std::int32_t a) { return row.adr < a; });
  return at != rows_.end() && at->adr == adr ? static_cast<int>(at - rows_.begin()) : -1;
}

void TSharedAddresses::Add(std::int32_t adr) {
  rows_.push_back({adr, 0, 0, static_cast<std::uint32_t>(nameEnds_.size()), 0});
}

void TSharedAddresses::AddName(std::string_view name) {
  bytes_ += name;
  nameEnds_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  ++rows_.back().nameCount;
}

void TSharedAddresses::Settle(int rulePick, int chosen) {
  rows_.back().rulePick = rulePick;
  rows_.back().chosen = chosen;
}

void TSharedAddresses::AddFrom(const TSharedAddresses& from, std::size_t k, int chosen) {
  Add(from.Adr(k));
  for (int j = 0; j < from.NameCount(k); ++j) AddName(from.Name(k, j));
  Settle(from.RulePick(k), chosen);
}

void TSharedAddresses::Reserve(std::size_t addresses, std::size_t names, std::size_t nameBytes) {
  rows_.reserve(addresses);
  nameEnds_.reserve(names);
  bytes_.reserve(nameBytes);
}

void TSharedAddresses::clear() {
  rows_.clear();
  nameEnds_.clear();
  bytes_.clear();
}

namespace {

// The place the user chose among the names of address k of `offered`, carried across edits of
// the list by address and name.
std::optional<int> UsersChoice(const TSettling& settling, const TSharedAddresses& offered,
                               std::size_t k) {
  if (settling.choices == nullptr) return std::nullopt;
  const TSharedAddresses& before = *settling.choices;
  const int at = before.Find(offered.Adr(k));
  if (at < 0) return std::nullopt;
  const auto b = static_cast<std::size_t>(at);
  if (offered.SameNames(k, before, b)) return before.Chosen(b);
  const std::string_view kept = before.Name(b, before.Chosen(b));
  for (int j = 0; j < offered.NameCount(k); ++j) {
    if (offered.Name(k, j) == kept) return j;
  }
  return std::nullopt;
}

// The shared addresses of `byAdr`, sorted by address, and the entries they hold in all.
struct TRuns {
  int count = 0;
  std::size_t entries = 0;
};

TRuns CountRuns(const std::vector<Tentry*>& byAdr) {
  TRuns runs;
  for (size_t i = 1; i < byAdr.size(); ++i) {
    if (byAdr[i]->adr != byAdr[i - 1]->adr) continue;
    // A run counts once, at its second entry, which counts its first too.
    const bool second = i < 2 || byAdr[i - 2]->adr != byAdr[i]->adr;
    runs.count += second ? 1 : 0;
    runs.entries += second ? 2 : 1;
  }
  return runs;
}

}  // namespace

std::string DiscardedMessage(int discarded) {
  return "There is " + std::to_string(discarded) + " entry discarded";
}

int CountSharedAddresses(const std::vector<Tentry*>& byAdr) { return CountRuns(byAdr).count; }

TSettled ResolveSharedAddresses(std::vector<Tentry*>& byAdr, TBuildView& view,
                                const TSettling& settling) {
  const int n = static_cast<int>(byAdr.size());
  TSettled settled;
  const TRuns runs = CountRuns(byAdr);
  // Names are 12 bytes long on average, 33 at most: the block grows where they are longer.
  settled.shared.Reserve(static_cast<size_t>(runs.count), runs.entries, runs.entries * 16);
  view.SharedAddressesFound(runs.count);
  // The view may set another rule for the rest of the build.
  TSettleRule rule = settling.rule;
  // The names of an address as strings, made only for a preference file or a question.
  std::vector<std::string> names;
  TSharedAddresses& shared = settled.shared;
  int s = 0;
  int i = 0;
  while (i < n) {
    if (i + 1 < n && byAdr[i + 1]->adr == byAdr[i]->adr) {
      const int r = i;
      const std::int32_t adr = byAdr[r]->adr;
      const std::size_t k = shared.size();
      shared.Add(adr);
      shared.AddName(byAdr[r]->name.view());
      while (i + 1 < n && byAdr[i + 1]->adr == adr) {
        ++i;
        shared.AddName(byAdr[i]->name.view());
      }
      const int count = i - r + 1;
      if (settling.prefer || rule.ask) names = shared.Names(k);
      const std::optional<int> preferred =
          settling.prefer ? PreferredIndex(*settling.prefer, adr, names) : std::nullopt;
      const auto rulePick = [&] {
        return preferred ? *preferred : (rule.pick == TPick::kLast ? count - 1 : 0);
      };
      const int byRule = rulePick();
      std::optional<int> chosen = UsersChoice(settling, shared, k);
      if (!chosen && !preferred && rule.ask) {
        const TEntryChoice answer = view.ChooseEntry(static_cast<int>(k), adr, names, byRule);
        if (answer.pickForRest) rule = {*answer.pickForRest, false};
        chosen = answer.index;
      }
      // The rule read again: the view may have set another one as it answered.
      const int x = chosen.value_or(rulePick());
      if (x < 0 || x >= count) {
        throw Exception("The choice " + std::to_string(x) + " lies outside the " +
                        std::to_string(count) + " names offered");
      }
      byAdr[s] = byAdr[r + x];
      shared.Settle(byRule, x);
    } else {
      byAdr[s] = byAdr[i];
    }
    ++s;
    ++i;
  }
  settled.survivors = s;
  settled.information = DiscardedMessage(n - s);
  view.ShowInformation(settled.information);
  for (int k = s; k < n; ++k) byAdr[k] = byAdr[s - 1];
  return settled;
}

}  // namespace ept
