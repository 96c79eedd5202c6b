#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/tentry.h"
#include "nibble/hpstream.h"
#include "table/build_host.h"
#include "table/crc_tables.h"

namespace ept {

/// Why a list of `entries` entry lines cannot make a table whatever its names are (each entry
/// takes 17 nibbles at least), in the words of the build's refusal; empty when it may fit.
std::string TooManyEntriesText(std::int64_t entries);

/// Throws Exception, with the build's words, when `n` entries cannot fit in any table, however
/// short their names: a list that long is refused before it is read.
void CheckEntryCountFits(std::int64_t n);

/// Builds the entry point table of `lines` (one entry per line, the list pane's lines, which
/// need to live only for the call) and returns its HP 48 binary object file with `header`, in
/// memory: loads the entries into `crcTables` (cleared first), sorts them, settles shared
/// addresses through the host, places the records and writes the object. The host sees every
/// step, the address slots, the histogram and the summary. The crc tables keep the entries
/// afterwards, also when the build fails.
///
/// Throws Exception, before anything is written and before any dialog, when
/// - `lines` is empty: there is nothing to look up;
/// - a line's address is not hexadecimal or does not fit in 5 nibbles (lineNo() names it);
/// - the table would reach kMaxObjectNibbles.
std::string BuildTableImage(const std::vector<std::string_view>& lines, TBuildHost& host,
                            TCrcTables& crcTables, std::string_view header = kHP48Header);
/// BuildTableImage of lines held as strings.
std::string BuildTableImage(const std::vector<std::string>& lines, TBuildHost& host,
                            TCrcTables& crcTables, std::string_view header = kHP48Header);

}  // namespace ept
