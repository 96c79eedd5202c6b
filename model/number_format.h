#pragma once

// Numbers as the user sees them: five-digit hexadecimal addresses and the general format of
// floating-point figures; addresses as the user gives them to a look-up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ept {

/// Upper-case hexadecimal, zero-padded to at least 5 digits; a negative value is "-" and the
/// digits of its magnitude.
std::string FormatHex5(std::int32_t value);

/// A count and what it counts, in the singular for one: "1 entry", "0 entries", "2 entries".
/// Every message that counts goes through it, so that none says "1 entries".
std::string CountText(std::int64_t n, std::string_view one, std::string_view many);

/// A piece of a file (a name, an address word) as a message quotes it: whole up to
/// kQuotedBytes bytes; a longer one is cut there and followed by "... (N bytes)", so that a
/// name of a megabyte does not fill the screen.
inline constexpr std::size_t kQuotedBytes = 64;
std::string QuotedText(std::string_view text);

/// The general number format: at most 15 significant digits, rounded to nearest; trailing zeros
/// and a bare separator dropped; plain notation from 0.00001 up to 15 digits before the
/// separator, otherwise d.dddEx (as 1.5E-7 or 1E20). Zero is "0".
std::string FormatGeneral(long double value, char decimalSeparator = '.');

/// An address as the look-ups take it: one to five hexadecimal digits, optionally after "#";
/// nullopt for any other text.
std::optional<std::int32_t> ParseAddress(std::string_view text);

/// Why `text`, refused by ParseAddress, is no address to look up.
std::string NotAnAddressText(std::string_view text);

}  // namespace ept
