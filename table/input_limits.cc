#include "table/input_limits.h"

namespace ept {

bool BeginsAsTableFile(std::string_view head) {
  return head.substr(0, kHP48Header.size()) == kHP48Header ||
         head.substr(0, kHP49Header.size()) == kHP49Header;
}

}  // namespace ept
