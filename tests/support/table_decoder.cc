#include "tests/support/table_decoder.h"

#include <algorithm>
#include <cstring>

namespace ept {

namespace {

constexpr std::int64_t kHeaderBytes = 8;
constexpr std::int32_t kProlog = 0x02BEE;
constexpr int kMaxName = 33;

// Nibble field of `count` nibbles at `at`, least significant first; the caller checks bounds.
std::int64_t Field(const std::vector<std::uint8_t>& nibbles, std::int64_t at, int count) {
  std::int64_t value = 0;
  for (int k = count - 1; k >= 0; --k) value = value * 16 + nibbles[static_cast<size_t>(at + k)];
  return value;
}

std::string NameAt(const std::vector<std::uint8_t>& body, std::int64_t dataPos) {
  const int length = static_cast<int>(Field(body, dataPos, 2));
  std::string name;
  for (int b = 0; b < length; ++b) {
    name += static_cast<char>(Field(body, dataPos + 2 + 2 * std::int64_t{b}, 2));
  }
  return name;
}

int CompareBytes(std::string_view a, std::string_view b) {
  const size_t shorter = std::min(a.size(), b.size());
  const int c = std::memcmp(a.data(), b.data(), shorter);
  if (c != 0) return c;
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareLengthThenBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return CompareBytes(a, b);
}

int Crc(std::string_view name) {
  int sum = 0;
  for (const char c : name) sum += static_cast<unsigned char>(c);
  return sum & 0x7F;
}

std::optional<TDecodedTable> Fail(std::string* why, std::string text) {
  if (why != nullptr) *why = std::move(text);
  return std::nullopt;
}

// The record whose dataPos is `target`, or -1.
int RecordAt(const std::vector<TDecodedRecord>& records, std::int64_t target) {
  const auto it =
      std::lower_bound(records.begin(), records.end(), target,
                       [](const TDecodedRecord& r, std::int64_t pos) { return r.dataPos < pos; });
  if (it == records.end() || it->dataPos != target) return -1;
  return static_cast<int>(it - records.begin());
}

}  // namespace

std::optional<TDecodedTable> DecodeTable(std::string_view file, std::string* why) {
  if (file.size() < kHeaderBytes ||
      (file.substr(0, 8) != "HPHP48-X" && file.substr(0, 8) != "HPHP49-X")) {
    return Fail(why, "no HP 48 binary object header");
  }
  std::vector<std::uint8_t> object;
  object.reserve(2 * (file.size() - kHeaderBytes));
  for (size_t i = kHeaderBytes; i < file.size(); ++i) {
    const auto byte = static_cast<unsigned char>(file[i]);
    object.push_back(byte & 15);
    object.push_back(byte >> 4);
  }
  const auto total = static_cast<std::int64_t>(object.size());
  if (total < 10) return Fail(why, "shorter than a prolog and a length field");
  if (Field(object, 0, 5) != kProlog) return Fail(why, "the prolog is not 02BEE");
  const std::int64_t objectNibbles = Field(object, 5, 5) + 5;
  if (objectNibbles < 10 || objectNibbles > total || total - objectNibbles > 1) {
    return Fail(why, "the length field does not match the file size");
  }
  if (objectNibbles < total && object.back() != 0) return Fail(why, "the pad nibble is not 0");

  TDecodedTable table;
  table.body.assign(object.begin() + 10, object.begin() + objectNibbles);
  const std::vector<std::uint8_t>& body = table.body;
  const auto bodySize = static_cast<std::int64_t>(body.size());
  if (bodySize < 1297) return Fail(why, "the body is shorter than an empty table");
  const std::int64_t n = Field(body, 0, 5);
  if (17 * n + 1297 > bodySize) return Fail(why, "the entry count does not fit the body");
  if (Field(body, 5, 5) != 10 * n + 1285) return Fail(why, "wrong database offset");
  const std::int64_t dataStart = 10 * n + 1290;

  // The database: N records in name order, then the end mark, then nothing.
  std::int64_t pos = dataStart;
  for (std::int64_t i = 0; i < n; ++i) {
    if (pos + 7 > bodySize) return Fail(why, "a record runs past the body");
    const std::int64_t length = Field(body, pos + 5, 2);
    if (length > kMaxName || pos + 7 + 2 * length > bodySize) {
      return Fail(why, "a record's name is too long");
    }
    TDecodedRecord record;
    record.adr = static_cast<std::int32_t>(Field(body, pos, 5));
    record.dataPos = static_cast<std::int32_t>(pos + 5);
    record.name = NameAt(body, pos + 5);
    if (!table.records.empty() && CompareBytes(table.records.back().name, record.name) > 0) {
      return Fail(why, "the database is not in name order");
    }
    table.records.push_back(std::move(record));
    pos += 7 + 2 * length;
  }
  if (pos + 7 != bodySize) return Fail(why, "the end mark is not where the body ends");
  for (int k = 0; k < 7; ++k) {
    if (body[static_cast<size_t>(pos + k)] != 0) return Fail(why, "the end mark is not 0");
  }

  // The address index: one slot per distinct address in increasing order, then fill slots
  // that repeat the highest address.
  std::int32_t highest = -1;
  std::vector<std::int32_t> distinct;
  for (const TDecodedRecord& r : table.records) {
    highest = std::max(highest, r.adr);
    distinct.push_back(r.adr);
  }
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  table.distinctAddresses = static_cast<int>(distinct.size());
  for (std::int64_t i = 0; i < n; ++i) {
    const std::int64_t slot = 650 + 5 * i;
    const std::int64_t distance = Field(body, slot, 5);
    const int record = distance == 0 ? -1 : RecordAt(table.records, slot + 5 + distance);
    if (record < 0) return Fail(why, "an address index slot designates no record");
    const std::int32_t adr = table.records[static_cast<size_t>(record)].adr;
    const std::int32_t expected =
        i < table.distinctAddresses ? distinct[static_cast<size_t>(i)] : highest;
    if (adr != expected) return Fail(why, "the address index is not in address order");
    table.addressIndex.push_back(record);
  }

  // The crc lists, back to back from 5N + 650 up to the database.
  std::vector<int> reached(table.records.size(), 0);
  std::int64_t list = 5 * n + 650;
  for (int k = 0; k < 128; ++k) {
    const std::int64_t pointer = 10 + 5 * k;
    if (pointer + Field(body, pointer, 5) != list) return Fail(why, "a crc pointer is wrong");
    std::string previous;
    for (std::int64_t slot = list;; slot += 5) {
      if (slot + 5 > dataStart) return Fail(why, "the crc lists run into the database");
      const std::int64_t distance = Field(body, slot, 5);
      if (distance == 0) {
        list = slot + 5;
        break;
      }
      const int record = RecordAt(table.records, slot + distance);
      if (record < 0) return Fail(why, "a crc list slot designates no record");
      const std::string& name = table.records[static_cast<size_t>(record)].name;
      if (Crc(name) != k) return Fail(why, "an entry stands in the wrong crc list");
      if (!table.crcLists[k].empty() && CompareLengthThenBytes(previous, name) > 0) {
        return Fail(why, "a crc list is not in length and name order");
      }
      previous = name;
      ++reached[static_cast<size_t>(record)];
      table.crcLists[k].push_back(record);
    }
  }
  if (list != dataStart) return Fail(why, "the crc lists do not end at the database");
  for (const int count : reached) {
    if (count != 1) return Fail(why, "a record is not in exactly one crc list");
  }
  return table;
}

std::optional<std::string> LookupName(const TDecodedTable& table, std::int32_t adr) {
  const std::vector<std::uint8_t>& body = table.body;
  std::int64_t lo = 0;
  std::int64_t hi = Field(body, 0, 5) - 1;
  while (lo <= hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    const std::int64_t end = 655 + 5 * mid;
    const std::int64_t dataPos = end + Field(body, end - 5, 5);
    const std::int64_t found = Field(body, dataPos - 5, 5);
    if (found == adr) return NameAt(body, dataPos);
    if (found < adr) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return std::nullopt;
}

std::optional<std::int32_t> LookupAddress(const TDecodedTable& table, std::string_view name) {
  const std::vector<std::uint8_t>& body = table.body;
  const std::int64_t pointer = 10 + 5 * Crc(name);
  for (std::int64_t slot = pointer + Field(body, pointer, 5);; slot += 5) {
    const std::int64_t distance = Field(body, slot, 5);
    if (distance == 0) return std::nullopt;
    if (NameAt(body, slot + distance) == name) {
      return static_cast<std::int32_t>(Field(body, slot + distance - 5, 5));
    }
  }
}

}  // namespace ept
