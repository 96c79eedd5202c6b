#pragma once

// The choices made in advance for the addresses that several names share: a rule (the first or
// the last name offered) and a file of preferred names, as `eptable build --pick/--prefer`,
// the window's "shared addresses" menu and the browser page take them.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/crc_tables.h"

namespace ept {

/// Which name an address shared by several names keeps, with no one to ask.
enum class TPick { kFirst, kLast };

/// The names a build prefers where names share an address.
struct TPreferredNames {
  std::set<std::string> anywhere;                            // at whatever address
  std::set<std::pair<std::string, std::int32_t>> atAddress;  // only at that address
};

/// Reads a preference file. A line that begins with "=" is read as an entry point list line:
/// its name is preferred at its address (a line whose address does not fit in 5 nibbles
/// prefers nothing). Any other line's first word is a name, preferred at every address. Names
/// are cut to the 33 bytes a name keeps; lines without a word are skipped. Throws Exception,
/// with lineNo() the 0-based line of the file, for a list line whose address is not
/// hexadecimal.
TPreferredNames ReadPreferredNames(std::string_view bytes);

/// ReadPreferredNames for the file `fileName` holds: a fault's message names the file and its
/// line, as "<fileName>:<line>: <reason>".
TPreferredNames ReadPreferenceFile(std::string_view bytes, const std::string& fileName);

/// The index of the first of `names` (offered for the shared address `adr`) that `prefer`
/// holds, anywhere or at `adr`; nullopt when it holds none of them.
std::optional<int> PreferredIndex(const TPreferredNames& prefer, std::int32_t adr,
                                  const std::vector<std::string>& names);

/// PreferredIndex, failing that the first or the last of `names` as `pick` says.
/// REQUIRES: names is not empty.
int ChooseByPreference(const TPreferredNames& prefer, TPick pick, std::int32_t adr,
                       const std::vector<std::string>& names);

/// A line of a preference file that changes nothing, and why.
struct TPreferenceFault {
  int fileLine;  // 1-based, as the file's reader counts
  std::string reason;
};

/// The lines of the preference file `bytes` that matched no entry of the build whose entries
/// `crcTables` hold, in file order: a list line whose address does not fit in 5 nibbles, a name
/// that no entry has, or that no entry has at the line's address. `listName` names the list in
/// the reasons.
std::vector<TPreferenceFault> UnmatchedPreferences(std::string_view bytes,
                                                   const TCrcTables& crcTables,
                                                   const std::string& listName);

}  // namespace ept
