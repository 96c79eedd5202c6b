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

void TSharedAddresses::Settle(std::size_t k, int rulePick, int chosen) {
  rows_[k].rulePick = rulePick;
  rows_[k].chosen = chosen;
}

void TSharedAddresses::AddFrom(const TSharedAddresses& from, std::size_t k, int chosen) {
  Add(from.Adr(k));
  for (int j = 0; j < from.NameCount(k); ++j) AddName(from.Name(k, j));
  Settle(size() - 1, from.RulePick(k), chosen);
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

}  // namespace

std::string DiscardedMessage(int discarded) {
  return "There is " + std::to_string(discarded) + " entry discarded";
}

TSettled ResolveSharedAddresses(std::vector<Tentry*>& byAdr, TBuildView& view,
                                const TSettling& settling) {
  const int n = static_cast<int>(byAdr.size());
  TSettled settled;
  TSharedAddresses& shared = settled.shared;
  // Each entry is read once, in place order: its address, and its name where it shares the
  // address with the entry before, whose name is then read too. The entries lie in line order,
  // made on other threads; read again after all of them, most would have left the cache.
  // The slots' addresses are then compacted beside the entries in `adrs`.
  std::vector<std::int32_t>& adrs = settled.slotAddresses;
  adrs.resize(byAdr.size());
  for (size_t i = 0; i < byAdr.size(); ++i) {
    const std::int32_t adr = byAdr[i]->adr;
    adrs[i] = adr;
    if (i == 0 || adr != adrs[i - 1]) continue;
    if (shared.empty() || shared.Adr(shared.size() - 1) != adr) {
      shared.Add(adr);
      shared.AddName(byAdr[i - 1]->name.view());
    }
    shared.AddName(byAdr[i]->name.view());
  }
  view.SharedAddressesFound(static_cast<int>(shared.size()));
  // The view may set another rule for the rest of the build.
  TSettleRule rule = settling.rule;
  // The names of an address as strings, made only for a preference file or a question.
  std::vector<std::string> names;
  std::size_t k = 0;  // the shared address of the next run
  int s = 0;
  int i = 0;
  while (i < n) {
    const std::int32_t adr = adrs[static_cast<size_t>(i)];
    if (i + 1 < n && adrs[static_cast<size_t>(i) + 1] == adr) {
      const int r = i;
      const int count = shared.NameCount(k);
      i += count - 1;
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
      shared.Settle(k, byRule, x);
      ++k;
    } else {
      byAdr[s] = byAdr[i];
    }
    adrs[static_cast<size_t>(s)] = adr;
    ++s;
    ++i;
  }
  settled.survivors = s;
  settled.information = DiscardedMessage(n - s);
  view.ShowInformation(settled.information);
  for (int j = s; j < n; ++j) {
    byAdr[j] = byAdr[s - 1];
    adrs[static_cast<size_t>(j)] = adrs[static_cast<size_t>(s) - 1];
  }
  return settled;
}

}  // namespace ept
