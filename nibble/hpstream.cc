#include "nibble/hpstream.h"

#include <cassert>
#include <utility>

namespace ept {

THPStream::THPStream(std::string_view header, std::int64_t nibbles)
    : FImage(header.size() + static_cast<std::size_t>(nibbles + 1) / 2 + 8, '\0'),
      FOut(header.size()),
      FNibbles(nibbles) {
  FImage.replace(0, header.size(), header);
}

std::string THPStream::TakeHPFileImage() {
  assert(FPosition == FNibbles);
  const std::size_t end = FOut + static_cast<std::size_t>(FPending + 1) / 2;
  for (std::size_t k = FOut; k < end; ++k) {
    FImage[k] = static_cast<char>(FWord >> (8 * (k - FOut)));
  }
  FImage.resize(FImage.size() - 8);
  FWord = 0;
  FPending = 0;
  return std::move(FImage);
}

}  // namespace ept
