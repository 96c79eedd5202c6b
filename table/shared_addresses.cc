#include "table/shared_addresses.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "model/exception.h"

namespace ept {
namespace {

// The place the user chose among `names` at `adr`, carried across edits of the list by address
// and name.
std::optional<int> UsersChoice(const TSettling& settling, std::int32_t adr,
                               const std::vector<std::string>& names) {
  if (settling.choices == nullptr) return std::nullopt;
  const auto before = settling.choices->find(adr);
  if (before == settling.choices->end()) return std::nullopt;
  const TSharedAddress& row = before->second;
  if (row.names == names) return row.chosen;
  const auto same =
      std::find(names.begin(), names.end(), row.names[static_cast<size_t>(row.chosen)]);
  if (same == names.end()) return std::nullopt;
  return static_cast<int>(same - names.begin());
}

}  // namespace

std::string DiscardedMessage(int discarded) {
  return "There is " + std::to_string(discarded) + " entry discarded";
}

int CountSharedAddresses(const std::vector<Tentry*>& byAdr) {
  int count = 0;
  for (size_t i = 1; i < byAdr.size(); ++i) {
    // A run counts once, at its second entry.
    if (byAdr[i]->adr == byAdr[i - 1]->adr && (i < 2 || byAdr[i - 2]->adr != byAdr[i]->adr)) {
      ++count;
    }
  }
  return count;
}

TSettled ResolveSharedAddresses(std::vector<Tentry*>& byAdr, TBuildView& view,
                                const TSettling& settling) {
  const int n = static_cast<int>(byAdr.size());
  TSettled settled;
  const int runs = CountSharedAddresses(byAdr);
  settled.shared.reserve(static_cast<size_t>(runs));
  view.SharedAddressesFound(runs);
  // The view may set another rule for the rest of the build.
  TSettleRule rule = settling.rule;
  int s = 0;
  int i = 0;
  while (i < n) {
    if (i + 1 < n && byAdr[i + 1]->adr == byAdr[i]->adr) {
      const int r = i;
      const std::int32_t adr = byAdr[r]->adr;
      while (i + 1 < n && byAdr[i + 1]->adr == adr) ++i;
      const int count = i - r + 1;
      // The names go on into the result: one block each, made to measure.
      std::vector<std::string> names;
      names.reserve(static_cast<size_t>(count));
      for (int k = r; k <= i; ++k) names.push_back(byAdr[k]->name.str());
      const std::optional<int> preferred =
          settling.prefer ? PreferredIndex(*settling.prefer, adr, names) : std::nullopt;
      const auto rulePick = [&] {
        return preferred ? *preferred : (rule.pick == TPick::kLast ? count - 1 : 0);
      };
      const int byRule = rulePick();
      std::optional<int> chosen = UsersChoice(settling, adr, names);
      if (!chosen && !preferred && rule.ask) {
        const TEntryChoice answer =
            view.ChooseEntry(static_cast<int>(settled.shared.size()), adr, names, byRule);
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
      settled.shared.push_back({adr, std::move(names), byRule, x});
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
