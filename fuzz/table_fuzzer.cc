// Arbitrary bytes as a table file: the decoder accepts or refuses them, and never reads
// outside them. A table it accepts answers look-ups without leaving the table either.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "tests/support/table_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const auto table = ept::DecodeTable(file);
  if (!table) return 0;
  for (const ept::TDecodedRecord& r : table->records) {
    EPT_FUZZ_CHECK(ept::LookupName(*table, r.adr).has_value());
    EPT_FUZZ_CHECK(ept::LookupAddress(*table, r.name).has_value());
  }
  return 0;
}
