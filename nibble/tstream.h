#pragma once

#include <cstdint>

namespace ept {

/// A stream with a position, in the units of the stream that derives from it. The position and
/// the size are derived from Seek, so a derived stream only implements the four operations.
class TStream {
 public:
  enum TSeekOrigin : std::uint16_t { kFromBeginning = 0, kFromCurrent = 1, kFromEnd = 2 };

  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  virtual void SetSize(std::int32_t newSize) = 0;
  /// Copies up to `count` units out from the position; returns the number copied.
  virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
  /// Copies `count` units in at the position, growing the stream as needed; returns `count`.
  virtual std::int32_t Write(const void* buffer, std::int32_t count) = 0;
  /// Moves the position by `offset` from `origin`; returns the new position.
  virtual std::int32_t Seek(std::int32_t offset, std::uint16_t origin) = 0;

  std::int32_t Position() { return Seek(0, kFromCurrent); }
  void SetPosition(std::int32_t position) { Seek(position, kFromBeginning); }
  std::int32_t Size() {
    const std::int32_t position = Seek(0, kFromCurrent);
    const std::int32_t size = Seek(0, kFromEnd);
    Seek(position, kFromBeginning);
    return size;
  }
};

}  // namespace ept
