#include "nibble/hpstream.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "model/exception.h"
#include "model/file_io.h"

namespace ept {

void THPStream::SetSize(std::int32_t newSize) {
  if (newSize < 0) throw Exception("Range check error: negative stream size");
  FNibbles.resize(static_cast<size_t>(newSize), 0);
}

std::int32_t THPStream::Read(void* buffer, std::int32_t count) {
  const std::int32_t size = static_cast<std::int32_t>(FNibbles.size());
  const std::int32_t n = std::max(0, std::min(count, size - FPosition));
  if (n > 0) std::memcpy(buffer, FNibbles.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

std::int32_t THPStream::Write(const void* buffer, std::int32_t count) {
  if (count <= 0) return 0;
  const size_t end = static_cast<size_t>(FPosition) + static_cast<size_t>(count);
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  if (static_cast<size_t>(FPosition) == FNibbles.size()) {
    // Appending, the common case: no zero fill to overwrite at once.
    FNibbles.insert(FNibbles.end(), bytes, bytes + count);
  } else {
    if (FNibbles.size() < end) FNibbles.resize(end, 0);
    std::memcpy(FNibbles.data() + FPosition, bytes, static_cast<size_t>(count));
  }
  FPosition += count;
  return count;
}

std::int32_t THPStream::Seek(std::int32_t offset, std::uint16_t origin) {
  const std::int64_t size = static_cast<std::int64_t>(FNibbles.size());
  std::int64_t position = FPosition;
  switch (origin) {
    case kFromBeginning:
      position = offset;
      break;
    case kFromCurrent:
      position += offset;
      break;
    case kFromEnd:
      position = size - offset;
      break;
    default:
      break;
  }
  FPosition = static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 0, size));
  return FPosition;
}

std::int32_t THPStream::WriteNibbles(std::int32_t count, std::int64_t value) {
  std::int32_t result = 0;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::uint8_t cell = static_cast<std::uint8_t>(value & 15);
    result = Write(&cell, 1);
    value >>= 4;  // arithmetic: a negative value goes on giving 15s
  }
  return result;
}

std::int32_t THPStream::Write5(std::int32_t value) { return WriteNibbles(5, value); }

void THPStream::PokeNibbles(std::int32_t position, std::int32_t count, std::int64_t value) {
  assert(count <= 0 || (position >= 0 && static_cast<size_t>(position) + count <= FNibbles.size()));
  for (std::int32_t k = 0; k < count; ++k) {
    FNibbles[static_cast<size_t>(position + k)] = static_cast<std::uint8_t>(value & 15);
    value >>= 4;
  }
}

void THPStream::Insert5(std::int32_t value, std::int32_t position) {
  assert(position >= 0 && static_cast<size_t>(position) <= FNibbles.size());
  FNibbles.insert(FNibbles.begin() + position, 5, 0);
  PokeNibbles(position, 5, value);
}

std::string THPStream::ToHPFileImage(std::string_view header) const {
  const size_t n = FNibbles.size();
  std::string image(header.size() + (n + 1) / 2, '\0');
  std::memcpy(image.data(), header.data(), header.size());
  char* data = image.data() + header.size();
  for (size_t i = 0; i + 1 < n; i += 2) {
    data[i / 2] = static_cast<char>((FNibbles[i] & 15) | ((FNibbles[i + 1] & 15) << 4));
  }
  if (n % 2 == 1) data[n / 2] = static_cast<char>(FNibbles[n - 1] & 15);
  return image;
}

void THPStream::SaveToHPFile(const std::string& fileName, std::string_view header) const {
  WriteFileReplacing(fileName, ToHPFileImage(header));
}

}  // namespace ept
