#pragma once

// The lines of a list that a build cannot read, all of them at once: the build itself stops at
// the first. The front ends name them all, and leave out the ones out of range on request.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/tentry.h"

namespace ept {

/// Every line of `lines` that BuildTableImage refuses, in line order, as ParseEntryLine finds
/// it: an address that is not hexadecimal or that does not fit in 5 nibbles.
std::vector<TAddressFault> FindAddressFaults(const std::vector<std::string_view>& lines);
std::vector<TAddressFault> FindAddressFaults(const std::vector<std::string>& lines);

/// How many of a list's faulty lines a face names one by one: enough to show what is wrong (a
/// list of thousands of bad lines is seldom read to its end). The rest it counts.
inline constexpr int kLinesNamed = 20;

/// What counts the bad lines past the named ones: "and 23980 more lines that cannot be read".
std::string MoreBadLinesText(std::int64_t more);
/// What counts the lines left out past the named ones: "and 23980 more lines left out".
std::string MoreLeftOutText(std::int64_t more);

/// A line whose address word is a pointer rather than a ROM address: after its prefix it holds
/// 6 or more hexadecimal digits (tables of library and flash pointers write them so, "0000B1"),
/// and its name does not begin with "^", whose wide words the caret rule reads as its own.
struct TPointerLine {
  int lineNo = 0;        // 0-based index among the lines given
  std::string name;      // the name as the line writes it
  std::string digits;    // the address word without its prefix, as written
  bool fits = false;     // the value fits in 5 nibbles: a build takes it for an address
  std::int32_t adr = 0;  // the value, when it fits
};

/// Every pointer line of `lines`, in line order.
std::vector<TPointerLine> FindPointerLines(const std::vector<std::string_view>& lines);

/// The warning that a build gives, once, of the pointer lines that it read as addresses, or ""
/// when there is none: "3 values of 6 or more digits were read as 5-nibble addresses, such as
/// ~DoMsgBox 0000B1 read as 000B1: such a value is a library or flash pointer, not a ROM
/// address, and the table answers its address with that name".
std::string PointerWarningText(const std::vector<TPointerLine>& pointers);

/// The entries of a build whose address word was wide (Tentry::wideAddress), as its parse
/// counted them.
struct TWideAddresses {
  std::int64_t count = 0;
  int firstLine = -1;  // the index of the first of their lines; -1 when there is none
};

/// PointerWarningText(FindPointerLines(lines)) for the lines that a build has just read whole,
/// of which `wide` counted those whose address word was wide: only the first of them is read
/// again.
std::string PointerWarningText(const std::vector<std::string_view>& lines,
                               const TWideAddresses& wide);

/// Why a pointer line is left out on request: "~DoMsgBox at 0000B1: a value of 6 or more
/// digits is a library or flash pointer, not a ROM address".
std::string PointerLeftOutReason(const TPointerLine& pointer);

}  // namespace ept
