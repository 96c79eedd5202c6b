#include "nibble/nibble_field.h"

namespace ept {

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
