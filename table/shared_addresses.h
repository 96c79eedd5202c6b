#pragma once

#include <string>
#include <vector>

#include "model/tentry.h"
#include "table/build_host.h"

namespace ept {

/// Settles the addresses that several entries share. `byAdr` is sorted by address; for every
/// run of entries with one address the host chooses the one the address index keeps, in
/// increasing order of address; it is told the address and offered the names. Afterwards places
/// 0..S-1 of `byAdr` hold one survivor for each distinct address and places S..N-1 repeat the
/// survivor of the highest address, so that every slot of that address answers with the user's
/// choice. Shows "There is <N - S> entry discarded" through the host and returns S. Throws
/// Exception when the host answers with an index outside the names it was given.
int ResolveSharedAddresses(std::vector<Tentry*>& byAdr, TBuildHost& host);

/// How many addresses of `byAdr`, sorted by address, two or more entries share: the number of
/// questions ResolveSharedAddresses asks. The host is told it first (SharedAddressesFound).
int CountSharedAddresses(const std::vector<Tentry*>& byAdr);

/// The information text for `discarded` entries.
std::string DiscardedMessage(int discarded);

}  // namespace ept
