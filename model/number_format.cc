#include "model/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/exception.h"
#include "model/tentry.h"

namespace ept {

std::string CountText(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string FormatHex5(std::int32_t value) {
  char buffer[16];
  if (value < 0) {
    std::snprintf(buffer, sizeof buffer, "-%05llX", -static_cast<long long>(value));
  } else {
    std::snprintf(buffer, sizeof buffer, "%05X", static_cast<unsigned>(value));
  }
  return buffer;
}

std::string FormatGeneral(long double value, char decimalSeparator) {
  if (value == 0) return "0";
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

  constexpr int kDigits = 15;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*Le", kDigits - 1, std::fabs(value));
  // buffer: d.dddddddddddddde[+-]x
  std::string digits;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string text = value < 0 ? "-" : "";
  if (exponent < -5 || exponent >= kDigits) {
    text += digits[0];
    if (digits.size() > 1) {
      text += decimalSeparator;
      text += digits.substr(1);
    }
    text += 'E';
    text += std::to_string(exponent);
  } else if (exponent < 0) {
    text += '0';
    text += decimalSeparator;
    text += std::string(static_cast<size_t>(-exponent - 1), '0');
    text += digits;
  } else {
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      text += digits + std::string(whole - digits.size(), '0');
    } else {
      text += digits.substr(0, whole);
      text += decimalSeparator;
      text += digits.substr(whole);
    }
  }
  return text;
}

std::string QuotedText(std::string_view text) {
  if (text.size() <= kQuotedBytes) return std::string(text);
  return std::string(text.substr(0, kQuotedBytes)) + "... (" +
         CountText(static_cast<std::int64_t>(text.size()), "byte", "bytes") + ")";
}

std::optional<std::int32_t> ParseAddress(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.empty() || text.size() > 5) return std::nullopt;
  const std::optional<std::int64_t> value = HexToInt64(text);
  if (!value) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

std::string NotAnAddressText(std::string_view text) {
  return QuotedText(text) + " is not an address: give one to five hexadecimal digits";
}

}  // namespace ept
