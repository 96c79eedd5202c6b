#include "table/entry_diff.h"

#include <algorithm>
#include <map>
#include <set>

#include "model/number_format.h"

namespace ept {

namespace {

// The addresses of each name. std::string orders names byte by byte, as unsigned bytes.
using TAddressesByName = std::map<std::string, std::set<std::int32_t>>;

TAddressesByName AddressesByName(const TEntryTable& table) {
  TAddressesByName names;
  for (const TTableRecord& record : table.records) names[record.name].insert(record.adr);
  return names;
}

std::vector<std::int32_t> Without(const std::set<std::int32_t>& all,
                                  const std::set<std::int32_t>& these) {
  std::vector<std::int32_t> left;
  std::set_difference(all.begin(), all.end(), these.begin(), these.end(), std::back_inserter(left));
  return left;
}

// The changes of one name, in address order.
void DiffName(const std::string& name, const std::set<std::int32_t>& a,
              const std::set<std::int32_t>& b, TEntryDiff& diff) {
  const std::vector<std::int32_t> gone = Without(a, b);
  const std::vector<std::int32_t> come = Without(b, a);
  const size_t moves = std::min(gone.size(), come.size());
  std::vector<TEntryChange> changes;
  for (size_t i = 0; i < moves; ++i) {
    changes.push_back({TEntryChange::TKind::kMoved, name, gone[i], come[i]});
  }
  for (size_t i = moves; i < gone.size(); ++i) {
    changes.push_back({TEntryChange::TKind::kRemoved, name, gone[i], 0});
  }
  for (size_t i = moves; i < come.size(); ++i) {
    changes.push_back({TEntryChange::TKind::kAdded, name, 0, come[i]});
  }
  const auto at = [](const TEntryChange& c) {
    return c.kind == TEntryChange::TKind::kAdded ? c.to : c.from;
  };
  std::stable_sort(changes.begin(), changes.end(),
                   [&](const TEntryChange& x, const TEntryChange& y) { return at(x) < at(y); });
  diff.moved += static_cast<int>(moves);
  diff.removed += static_cast<int>(gone.size() - moves);
  diff.added += static_cast<int>(come.size() - moves);
  diff.changes.insert(diff.changes.end(), changes.begin(), changes.end());
}

std::string Counts(const TEntryDiff& diff) {
  return std::to_string(diff.added) + " added, " + std::to_string(diff.removed) + " removed, " +
         std::to_string(diff.moved) + " moved\n";
}

std::string Lines(const TEntryDiff& diff, char separator) {
  std::string text;
  for (const TEntryChange& c : diff.changes) {
    switch (c.kind) {
      case TEntryChange::TKind::kAdded:
        text += std::string("+") + separator + c.name + separator + FormatHex5(c.to);
        break;
      case TEntryChange::TKind::kRemoved:
        text += std::string("-") + separator + c.name + separator + FormatHex5(c.from);
        break;
      case TEntryChange::TKind::kMoved:
        text += std::string(">") + separator + c.name + separator + FormatHex5(c.from) + separator +
                FormatHex5(c.to);
        break;
    }
    text += '\n';
  }
  return text;
}

}  // namespace

TEntryDiff DiffTables(const TEntryTable& a, const TEntryTable& b) {
  const TAddressesByName first = AddressesByName(a);
  const TAddressesByName second = AddressesByName(b);
  const std::set<std::int32_t> none;
  TEntryDiff diff;
  auto i = first.begin();
  auto j = second.begin();
  while (i != first.end() || j != second.end()) {
    if (j == second.end() || (i != first.end() && i->first < j->first)) {
      DiffName(i->first, i->second, none, diff);
      ++i;
    } else if (i == first.end() || j->first < i->first) {
      DiffName(j->first, none, j->second, diff);
      ++j;
    } else {
      DiffName(i->first, i->second, j->second, diff);
      ++i;
      ++j;
    }
  }
  return diff;
}

std::string DiffText(const TEntryDiff& diff) { return Lines(diff, ' ') + Counts(diff); }

std::string DiffTsv(const TEntryDiff& diff) { return Lines(diff, '\t') + "# " + Counts(diff); }

}  // namespace ept
