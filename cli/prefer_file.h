#pragma once

// What a --prefer file says that no entry of the list can take up.

#include <string>
#include <string_view>
#include <vector>

#include "table/crc_tables.h"

namespace ept {

/// A line of a --prefer file that changes nothing, and why.
struct TPreferenceFault {
  int fileLine;  // 1-based, as the file's reader counts
  std::string reason;
};

/// The lines of the --prefer file `bytes` (read as ReadPreferredNames reads them) that can match
/// no entry of the build whose entries `crcTables` hold, in file order: a list line whose
/// address does not fit in 5 nibbles, a name that no entry has, or that no entry has at the
/// line's address. `listName` names the list in the reasons.
std::vector<TPreferenceFault> UnmatchablePreferences(std::string_view bytes,
                                                     const TCrcTables& crcTables,
                                                     const std::string& listName);

}  // namespace ept
