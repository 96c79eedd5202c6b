#include "table/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ept {

namespace {

constexpr TColorEntry Fixed(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return {-1, r, g, b};
}
constexpr TColorEntry System(int index) { return {index, 0, 0, 0}; }

}  // namespace

const std::array<TColorEntry, 34> ColorTable = {{
    Fixed(0, 0, 0),  // unused: no name has length 0 in a segment
    Fixed(0, 0, 0),
    Fixed(128, 0, 0),
    Fixed(0, 128, 0),
    Fixed(128, 128, 0),
    Fixed(0, 0, 128),
    Fixed(128, 0, 128),
    Fixed(0, 128, 128),
    Fixed(128, 128, 128),
    Fixed(192, 192, 192),
    Fixed(255, 0, 0),
    Fixed(0, 255, 0),
    Fixed(255, 255, 0),
    Fixed(0, 0, 255),
    Fixed(255, 0, 255),
    Fixed(0, 255, 255),
    Fixed(255, 255, 255),
    System(0),
    System(1),
    System(2),
    System(3),
    System(4),
    System(5),
    System(6),
    System(7),
    System(8),
    System(9),
    System(10),
    System(11),
    System(12),
    System(13),
    System(14),
    System(15),
    System(16),
}};

std::string TBuildSummary::Text(char decimalSeparator) const {
  std::string text;
  text += std::to_string(entries) + " : entries\r\n";
  text += std::to_string(dataBytes) + " : bytes of data table\r\n";
  text += std::to_string(indexBytes) + " : bytes of index\r\n";
  text += FormatHex5(minEntry) + " : min entry\r\n";
  text += FormatHex5(maxEntry) + " : max entry\r\n";
  text += FormatGeneral(mean, decimalSeparator) + " : mean number of entry in each crc table\r\n";
  text += FormatGeneral(stdev, decimalSeparator) + " : stdev number of entry in each crc table";
  return text;
}

TBuildSummary ComputeBuildSummary(std::int32_t n, std::int32_t dataStart, std::int32_t position,
                                  const std::vector<Tentry*>& byAdr, const TCrcTables& crcTables) {
  TBuildSummary summary;
  summary.entries = n;
  summary.dataBytes = (position - dataStart) / 2;
  summary.indexBytes = (10 * n + 1049) / 2;
  summary.minEntry = byAdr.front()->adr;
  summary.maxEntry = byAdr.back()->adr;

  // Extended precision, as the figures users compare against were computed.
  long double sum = 0;
  long double sumOfSquares = 0;
  for (int t = 0; t < TCrcTables::kCount; ++t) {
    const long double s = static_cast<long double>(crcTables[t].size());
    sum += s;
    sumOfSquares += s * s;
  }
  summary.mean = sum / 128;
  summary.stdev = std::sqrt((sumOfSquares - sum * sum / 128) / 127);
  return summary;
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

TPixel AddressSlotPixel(int k, int n, std::int32_t adr, int width, int height) {
  const std::int64_t x = static_cast<std::int64_t>(width) * k / n;
  const std::int64_t y = height - static_cast<std::int64_t>(adr) * height / 1048576;
  return {static_cast<int>(x), static_cast<int>(y)};
}

std::vector<THistogramRect> CrcHistogramRects(const TCrcTables& crcTables, int width, int height) {
  std::int64_t fullest = 0;
  for (int t = 0; t < TCrcTables::kCount; ++t) {
    fullest = std::max<std::int64_t>(fullest, static_cast<std::int64_t>(crcTables[t].size()));
  }
  std::vector<THistogramRect> rects;
  if (fullest == 0) return rects;

  rects.reserve(TCrcTables::kCount * TShortName::kMaxLength);
  const std::int64_t w = width;
  const std::int64_t h = height;
  for (int t = 0; t < TCrcTables::kCount; ++t) {
    std::array<std::int64_t, TShortName::kMaxLength + 1> byLength{};
    for (const Tentry* e : crcTables[t]) ++byLength[static_cast<size_t>(e->name.length())];
    std::int64_t cum = 0;
    for (int d = 1; d <= TShortName::kMaxLength; ++d) {
      const std::int64_t count = byLength[static_cast<size_t>(d)];
      THistogramRect r;
      r.x1 = static_cast<int>(w * t / 128);
      r.y1 = static_cast<int>(h - h * cum / fullest);
      r.x2 = static_cast<int>(w * (t + 1) / 128);
      r.y2 = static_cast<int>(h - h * (cum + count) / fullest);
      r.colorIndex = d;
      rects.push_back(r);
      cum += count;
    }
  }
  return rects;
}

}  // namespace ept
