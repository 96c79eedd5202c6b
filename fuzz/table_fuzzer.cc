// Arbitrary bytes as a table file, read by the table reader and by the independent decoder of
// the tests. Neither may crash or read outside the bytes; both must accept the same files and
// read the same table from them, and answer every look-up alike.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "table/table_reader.h"
#include "tests/support/table_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto decoded = ept::DecodeTable(file, &why);
  std::optional<ept::TEntryTable> read;
  std::string readerWhy;
  try {
    read = ept::ReadEntryTable(file);
  } catch (const ept::TableError& e) {
    readerWhy = e.what();
  }
  if (decoded.has_value() != read.has_value()) {
    std::fprintf(stderr, "decoder: %s\nreader: %s\n", decoded ? "accepts" : why.c_str(),
                 read ? "accepts" : readerWhy.c_str());
  }
  EPT_FUZZ_CHECK(decoded.has_value() == read.has_value());
  if (!decoded) return 0;

  EPT_FUZZ_CHECK(read->records.size() == decoded->records.size());
  for (size_t i = 0; i < decoded->records.size(); ++i) {
    const ept::TDecodedRecord& d = decoded->records[i];
    const ept::TTableRecord& r = read->records[i];
    EPT_FUZZ_CHECK(d.adr == r.adr && d.name == r.name && d.dataPos == r.dataPos);
  }
  EPT_FUZZ_CHECK(read->addressIndex == decoded->addressIndex);
  EPT_FUZZ_CHECK(read->distinctAddresses == decoded->distinctAddresses);
  for (size_t k = 0; k < read->crcLists.size(); ++k) {
    EPT_FUZZ_CHECK(read->crcLists[k] == decoded->crcLists[k]);
  }

  for (const ept::TDecodedRecord& d : decoded->records) {
    const auto name = ept::LookupName(*decoded, d.adr);
    const auto found = ept::FindByAddress(*read, d.adr);
    EPT_FUZZ_CHECK(name.has_value() && found.has_value());
    EPT_FUZZ_CHECK(read->records[static_cast<size_t>(*found)].name == *name);
    const auto adr = ept::LookupAddress(*decoded, d.name);
    const auto byName = ept::FindByName(*read, d.name);
    EPT_FUZZ_CHECK(adr.has_value() && byName.has_value());
    EPT_FUZZ_CHECK(read->records[static_cast<size_t>(*byName)].adr == *adr);
  }
  // An address between two kept ones is found by neither.
  const std::int32_t missing = decoded->records.empty() ? 0 : decoded->records[0].adr + 1;
  EPT_FUZZ_CHECK(ept::LookupName(*decoded, missing).has_value() ==
                 ept::FindByAddress(*read, missing).has_value());
  return 0;
}
