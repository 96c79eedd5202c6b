#pragma once

// The hash that files a name under one of the crc lists, and the two orders of names, over the
// name's bytes. Bytes compare as unsigned values; no code page is applied.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace ept {

/// The number of hash values: a name hashes to 0..kNameHashCount - 1.
inline constexpr int kNameHashCount = 128;

/// The hash of a name: the sum of its byte values AND 0x7F.
inline std::int32_t NameHash(std::string_view name) {
  std::int32_t sum = 0;
  for (const char c : name) sum += static_cast<unsigned char>(c);
  return sum & (kNameHashCount - 1);
}

/// The name order: byte by byte as unsigned values, a name before every longer name that
/// begins with it. Returns -1, 0 or +1.
inline std::int32_t CompareNameBytes(std::string_view a, std::string_view b) {
  const size_t shorter = a.size() < b.size() ? a.size() : b.size();
  // Most names differ in their first byte, which is settled before memcmp is called.
  if (shorter > 0 && a[0] != b[0]) {
    return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]) ? -1 : 1;
  }
  // memcmp compares as unsigned char, which is the byte order we need.
  const int c = shorter == 0 ? 0 : std::memcmp(a.data(), b.data(), shorter);
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

/// The crc list order: by length, then by CompareNameBytes. Returns the length difference
/// itself when the lengths differ.
inline std::int32_t CompareLenNameBytes(std::string_view a, std::string_view b) {
  const std::int32_t d = static_cast<std::int32_t>(a.size()) - static_cast<std::int32_t>(b.size());
  return d != 0 ? d : CompareNameBytes(a, b);
}

}  // namespace ept
