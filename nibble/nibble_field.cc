#include "nibble/nibble_field.h"

#include <cstring>

namespace ept {

std::string PackNibbles(std::string_view header, const std::vector<std::uint8_t>& cells) {
  const size_t n = cells.size();
  std::string image(header.size() + (n + 1) / 2, '\0');
  std::memcpy(image.data(), header.data(), header.size());
  char* data = image.data() + header.size();
  for (size_t i = 0; i + 1 < n; i += 2) {
    data[i / 2] = static_cast<char>((cells[i] & 15) | ((cells[i + 1] & 15) << 4));
  }
  if (n % 2 == 1) data[n / 2] = static_cast<char>(cells[n - 1] & 15);
  return image;
}

std::vector<std::uint8_t> UnpackNibbles(std::string_view bytes) {
  std::vector<std::uint8_t> cells(2 * bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    cells[2 * i] = byte & 15;
    cells[2 * i + 1] = byte >> 4;
  }
  return cells;
}

}  // namespace ept
