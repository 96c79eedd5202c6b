#include "nibble/hpstream.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "model/exception.h"
#include "model/file_io.h"
#include "nibble/nibble_field.h"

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
  if (count <= 0) return 0;
  std::vector<std::uint8_t> cells(static_cast<size_t>(count));
  WriteNibbleField(cells.data(), count, value);
  Write(cells.data(), count);
  return 1;
}

std::int32_t THPStream::Write5(std::int32_t value) { return WriteNibbles(5, value); }

void THPStream::PokeNibbles(std::int32_t position, std::int32_t count, std::int64_t value) {
  assert(count <= 0 || (position >= 0 && static_cast<size_t>(position) + count <= FNibbles.size()));
  if (count > 0) WriteNibbleField(FNibbles.data() + position, count, value);
}

void THPStream::Insert5(std::int32_t value, std::int32_t position) {
  assert(position >= 0 && static_cast<size_t>(position) <= FNibbles.size());
  FNibbles.insert(FNibbles.begin() + position, 5, 0);
  PokeNibbles(position, 5, value);
}

std::string THPStream::ToHPFileImage(std::string_view header) const {
  return PackNibbles(header, FNibbles);
}

void THPStream::SaveToHPFile(const std::string& fileName, std::string_view header) const {
  WriteFileReplacing(fileName, ToHPFileImage(header));
}

}  // namespace ept
