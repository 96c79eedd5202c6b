#include "nibble/hpstream.h"

#include <cassert>
#include <utility>

namespace ept {

THPStream::THPStream(std::string_view header, std::int64_t nibbles)
    : TNibblePacker(nullptr, 0),
      FImage(header.size() + static_cast<std::size_t>(nibbles + 1) / 2 + 8, '\0'),
      FHeader(header.size()),
      FNibbles(nibbles) {
  FImage.replace(0, header.size(), header);
  Restart(FImage.data() + FHeader, 0);
}

char* THPStream::ByteOf(std::int64_t position) {
  assert(position % 2 == 0 && position >= 0 && position <= FNibbles + 1);
  return FImage.data() + FHeader + static_cast<std::size_t>(position / 2);
}

void THPStream::LeaveToParts(std::int64_t end) {
  assert(Position() % 2 == 0 && (end % 2 == 0 || end == FNibbles));
  assert(end >= Position() && end <= FNibbles);
  Flush();
  Restart(FImage.data() + FHeader + static_cast<std::size_t>(end / 2), end);
}

std::string THPStream::TakeHPFileImage() {
  assert(Position() >= FNibbles);
  Flush();
  FImage.resize(FHeader + static_cast<std::size_t>(FNibbles + 1) / 2);
  return std::move(FImage);
}

THPStreamPart::THPStreamPart(THPStream& stream, std::int64_t from)
    : TNibblePacker(stream.ByteOf(from), from) {}

}  // namespace ept
