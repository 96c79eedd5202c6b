#pragma once

// How the window settles the addresses that several names share.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_build_host.h"

enum class TSettleMode {
  kAsk,    // the choose-entry dialog for each shared address
  kFirst,  // the first name offered, as `eptable build --pick first`
  kLast,   // the last name offered, as `eptable build --pick last`
  kFile,   // the names of a file, as `eptable build --prefer`; a name it does not settle is asked
};

/// The index of the first of `names` that `prefer` holds, at any address or at `adr` (when
/// known), as `eptable build --prefer` picks; nullopt when the file settles none of them.
std::optional<int> PreferredIndex(const ept::TPreferredNames& prefer,
                                  std::optional<std::int32_t> adr,
                                  const std::vector<std::string>& names);
