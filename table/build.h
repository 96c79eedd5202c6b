#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/tentry.h"
#include "nibble/hpstream.h"
#include "table/address_faults.h"
#include "table/build_view.h"
#include "table/crc_tables.h"
#include "table/shared_addresses.h"
#include "table/summary.h"

namespace ept {

/// Why a list of `entries` entry lines cannot make a table whatever its names are (each entry
/// takes 17 nibbles at least), in the words of the build's refusal; empty when it may fit.
std::string TooManyEntriesText(std::int64_t entries);

/// Throws Exception, with the build's words, when `n` entries cannot fit in any table, however
/// short their names: a list that long is refused before it is read.
void CheckEntryCountFits(std::int64_t n);

/// What a build gives back.
struct TTableImage {
  std::string file;  // the HP 48 binary object file
  TSharedAddresses shared;
  std::string information;  // "There is N entry discarded"
  /// The address of each address index slot, in slot order.
  std::vector<std::int32_t> slotAddresses;
  TBuildSummary summary;
  TWideAddresses wide;  // the lines whose address word was wide, for PointerWarningText
};

/// Builds the entry point table of `lines` (one entry per line, the list pane's lines, which
/// need to live only for the call) and returns its HP 48 binary object file with `header`, in
/// memory: loads the entries into `crcTables` (cleared first), sorts them, settles shared
/// addresses by `settling` (ResolveSharedAddresses), places the records and writes the object.
/// The view sees every step, the questions, the address slots, the histogram and the summary;
/// the result holds what it was shown. The crc tables keep the entries afterwards, also when
/// the build fails.
///
/// Throws Exception, before anything is written and before any question, when
/// - `lines` is empty: there is nothing to look up;
/// - a line's address is not hexadecimal or does not fit in 5 nibbles (lineNo() names it);
/// - the table would reach kMaxObjectNibbles.
/// What the view throws ends the build too.
TTableImage BuildTableImage(const std::vector<std::string_view>& lines, TBuildView& view,
                            TCrcTables& crcTables, std::string_view header = kHP48Header,
                            const TSettling& settling = kAskEach);
/// BuildTableImage of lines held as strings.
TTableImage BuildTableImage(const std::vector<std::string>& lines, TBuildView& view,
                            TCrcTables& crcTables, std::string_view header = kHP48Header,
                            const TSettling& settling = kAskEach);

}  // namespace ept
