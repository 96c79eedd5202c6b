#include "table/shared_addresses.h"

#include "model/exception.h"

namespace ept {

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

int ResolveSharedAddresses(std::vector<Tentry*>& byAdr, TBuildHost& host) {
  const int n = static_cast<int>(byAdr.size());
  host.SharedAddressesFound(CountSharedAddresses(byAdr));
  std::vector<std::string> candidates;
  int s = 0;
  int i = 0;
  while (i < n) {
    if (i + 1 < n && byAdr[i + 1]->adr == byAdr[i]->adr) {
      const int r = i;
      candidates.clear();
      candidates.push_back(byAdr[i]->name.str());
      while (i + 1 < n && byAdr[i + 1]->adr == byAdr[i]->adr) {
        ++i;
        candidates.push_back(byAdr[i]->name.str());
      }
      const int x = host.ChooseEntry(byAdr[r]->adr, candidates);
      if (x < 0 || x >= static_cast<int>(candidates.size())) {
        throw Exception("The choice " + std::to_string(x) + " lies outside the " +
                        std::to_string(candidates.size()) + " names offered");
      }
      byAdr[s] = byAdr[r + x];
    } else {
      byAdr[s] = byAdr[i];
    }
    ++s;
    ++i;
  }
  host.ShowInformation(DiscardedMessage(n - s));
  for (int k = s; k < n; ++k) byAdr[k] = byAdr[s - 1];
  return s;
}

}  // namespace ept
