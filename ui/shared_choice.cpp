#include "ui/shared_choice.h"

std::optional<int> PreferredIndex(const ept::TPreferredNames& prefer,
                                  std::optional<std::int32_t> adr,
                                  const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (prefer.anywhere.count(names[i]) != 0) return static_cast<int>(i);
    if (adr && prefer.atAddress.count({names[i], *adr}) != 0) return static_cast<int>(i);
  }
  return std::nullopt;
}
