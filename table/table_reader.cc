#include "table/table_reader.h"

#include <algorithm>

#include "model/name_order.h"
#include "model/number_format.h"
#include "model/opened_file.h"
#include "nibble/nibble_field.h"
#include "table/input_limits.h"
#include "table/layout.h"

namespace ept {

namespace {

constexpr std::string_view kHeaders[] = {kHP48Header, kHP49Header};
constexpr size_t kHeaderBytes = kHP48Header.size();

// "#" and five digits or more, as the messages give fields of 5 nibbles.
std::string Hex5(std::int64_t value) { return "#" + FormatHex5(static_cast<std::int32_t>(value)); }

std::string Num(std::int64_t value) { return std::to_string(value); }

// The object's nibbles, position 0 being the first nibble of the prolog, read through body
// positions (object position - kWrapNibbles). Every read is bounds-checked: a field that does
// not lie inside the object breaks the rule its reader names.
class TNibbleReader {
 public:
  explicit TNibbleReader(std::string_view data)
      : cells_(UnpackNibbles(data)), limit_(static_cast<std::int64_t>(cells_.size())) {}

  /// Restricts reads to the first `objectNibbles` nibbles (the rest is padding).
  void Limit(std::int64_t objectNibbles) { limit_ = std::min(limit_, objectNibbles); }

  bool Has(std::int64_t bodyPos, int count) const {
    const std::int64_t object = bodyPos + kWrapNibbles;
    return object >= 0 && object + count <= limit_;
  }

  /// Nibble `object` of the object, with no limit but the data.
  unsigned Nibble(std::int64_t object) const { return cells_[static_cast<size_t>(object)]; }

  /// The `count`-nibble field at `bodyPos`, least significant nibble first.
  /// Throws TableError(rule) when it does not lie inside the object.
  std::int64_t Read(std::int64_t bodyPos, int count, TTableRule rule, const char* what) const {
    if (!Has(bodyPos, count)) {
      throw TableError(rule, bodyPos,
                       std::string("the table ends at body nibble ") + Num(limit_ - kWrapNibbles) +
                           ", inside " + what);
    }
    return ReadNibbleField(cells_.data() + bodyPos + kWrapNibbles, count);
  }

 private:
  std::vector<std::uint8_t> cells_;
  std::int64_t limit_;
};

class TTableDecoder {
 public:
  explicit TTableDecoder(std::string_view fileBytes)
      : fileBytes_(fileBytes), in_(Data(fileBytes)) {}

  TEntryTable Decode() {
    ReadHeader();
    ReadLength();
    ReadCounts();
    ReadCrcPointers();
    ReadRecords();
    ReadAddressIndex();
    ReadCrcLists();
    return std::move(table_);
  }

 private:
  static std::string_view Data(std::string_view fileBytes) {
    return fileBytes.size() < kHeaderBytes ? std::string_view() : fileBytes.substr(kHeaderBytes);
  }

  void ReadHeader() {
    table_.fileBytes = static_cast<std::int64_t>(fileBytes_.size());
    const std::string_view header =
        fileBytes_.substr(0, std::min<size_t>(kHeaderBytes, fileBytes_.size()));
    if (header == kHeaders[0]) {
      table_.model = 48;
    } else if (header == kHeaders[1]) {
      table_.model = 49;
    } else {
      // What the file looks like instead, where it tells: a list, UTF-16 text, a binary file.
      const std::string instead = NotATableReason(fileBytes_);
      throw TableError(TTableRule::kFileHeader, TableError::kFileHeaderPosition,
                       "the file does not begin with \"" + std::string(kHP48Header) + "\" or \"" +
                           std::string(kHP49Header) + "\"" +
                           (instead.empty() ? "" : ": " + instead));
    }
    const std::int64_t prolog =
        in_.Read(kPrologAt, kFieldNibbles, TTableRule::kProlog, "the prolog");
    if (prolog != kEntryTableProlog) {
      throw TableError(TTableRule::kProlog, kPrologAt,
                       "the prolog is " + Hex5(prolog) + ", not " + Hex5(kEntryTableProlog));
    }
  }

  void ReadLength() {
    const std::int64_t length =
        in_.Read(kLengthAt, kFieldNibbles, TTableRule::kLength, "the length field");
    const std::int64_t objectNibbles = length + kFieldNibbles;
    const auto dataBytes = static_cast<std::int64_t>(fileBytes_.size() - kHeaderBytes);
    if ((objectNibbles + 1) / 2 != dataBytes) {
      throw TableError(TTableRule::kLength, kLengthAt,
                       "the length field holds " + Num(length) + ": an object of " +
                           Num(objectNibbles) + " nibbles needs " + Num((objectNibbles + 1) / 2) +
                           " bytes after the file header, and the file has " + Num(dataBytes));
    }
    if (length < LengthFieldValue(kEmptyBodyNibbles)) {
      throw TableError(TTableRule::kLength, kLengthAt,
                       "the length field holds " + Num(length) + ", less than the " +
                           Num(LengthFieldValue(kEmptyBodyNibbles)) + " of a table of no entries");
    }
    if (objectNibbles % 2 == 1 && in_.Nibble(objectNibbles) != 0) {
      throw TableError(TTableRule::kPadding, objectNibbles - kWrapNibbles,
                       "the high half of the last byte, after the object's last nibble, is not 0");
    }
    in_.Limit(objectNibbles);
    body_ = length - kFieldNibbles;
    table_.objectNibbles = static_cast<std::int32_t>(objectNibbles);
    table_.bodyNibbles = static_cast<std::int32_t>(body_);
  }

  void ReadCounts() {
    n_ = in_.Read(kEntryCountAt, kFieldNibbles, TTableRule::kEntryCount, "the entry count");
    const std::int64_t least = TableBodyNibbles(n_, 0);
    if (least > body_) {
      throw TableError(TTableRule::kEntryCount, kEntryCountAt,
                       "the entry count " + Num(n_) + " needs a body of at least " + Num(least) +
                           " nibbles, and the body has " + Num(body_));
    }
    const std::int64_t offset = in_.Read(kDatabaseOffsetAt, kFieldNibbles,
                                         TTableRule::kDatabaseOffset, "the database offset");
    if (offset != DatabaseOffset(n_)) {
      throw TableError(TTableRule::kDatabaseOffset, kDatabaseOffsetAt,
                       "the database offset is " + Num(offset) + ", not 10N + " +
                           Num(DatabaseOffset(0)) + " = " + Num(DatabaseOffset(n_)) +
                           " for N = " + Num(n_));
    }
    dataStart_ = DatabaseAt(n_);
    table_.dataStart = static_cast<std::int32_t>(dataStart_);
  }

  // Follows the 128 pointers and finds each list's end slot; the entries are read later,
  // once the records they designate are known.
  void ReadCrcPointers() {
    std::int64_t list = CrcListsAt(n_);
    for (int k = 0; k < kCrcListCount; ++k) {
      const std::int64_t pointer = CrcPointerAt(k);
      const std::int64_t value =
          in_.Read(pointer, kFieldNibbles, TTableRule::kCrcPointer, "a pointer");
      if (pointer + value != list) {
        throw TableError(TTableRule::kCrcPointer, pointer,
                         "crc table pointer " + Num(k) + " designates body nibble " +
                             Num(pointer + value) + "; crc list " + Num(k) +
                             " begins at body nibble " + Num(list));
      }
      std::int64_t slot = list;
      while (slot < dataStart_ &&
             in_.Read(slot, kFieldNibbles, TTableRule::kCrcListEnd, "a slot") != 0) {
        slot += kFieldNibbles;
      }
      if (slot >= dataStart_) {
        throw TableError(TTableRule::kCrcListEnd, list,
                         "crc list " + Num(k) +
                             " has no end slot before the database at body "
                             "nibble " +
                             Num(dataStart_));
      }
      listBegin_[k] = list;
      listEnd_[k] = slot;
      list = slot + kFieldNibbles;
    }
    if (list != dataStart_) {
      throw TableError(TTableRule::kCrcListEnd, list - kFieldNibbles,
                       "the crc lists end at body nibble " + Num(list) +
                           ", before the database at body nibble " + Num(dataStart_) +
                           ": they hold fewer than N = " + CountText(n_, "entry", "entries"));
    }
  }

  void ReadRecords() {
    std::int64_t pos = dataStart_;
    table_.records.reserve(static_cast<size_t>(n_));
    for (std::int64_t i = 0; i < n_; ++i) {
      TTableRecord record;
      constexpr std::int64_t kNameAt = kRecordNameLengthAt + kNameLengthNibbles;
      record.adr =
          static_cast<std::int32_t>(in_.Read(pos, kFieldNibbles, TTableRule::kRecord, "a record"));
      const std::int64_t length =
          in_.Read(pos + kRecordNameLengthAt, kNameLengthNibbles, TTableRule::kRecord, "a record");
      if (length > kMaxNameBytes) {
        throw TableError(TTableRule::kRecord, pos + kRecordNameLengthAt,
                         "record " + Num(i) + " has a name of " + Num(length) +
                             " bytes; a name holds at most " + Num(kMaxNameBytes));
      }
      for (std::int64_t b = 0; b < length; ++b) {
        record.name +=
            static_cast<char>(in_.Read(pos + kNameAt + 2 * b, 2, TTableRule::kRecord, "a record"));
      }
      record.dataPos = static_cast<std::int32_t>(pos + kRecordNameLengthAt);
      if (i > 0 && CompareNameBytes(table_.records.back().name, record.name) > 0) {
        throw TableError(TTableRule::kDatabaseOrder, pos,
                         "record " + Num(i) + " (" + record.name + ") stands after record " +
                             Num(i - 1) + " (" + table_.records.back().name +
                             "), which sorts after it");
      }
      table_.records.push_back(std::move(record));
      pos += kNameAt + 2 * length;
    }
    const std::int64_t mark = in_.Read(pos, kEndMarkNibbles, TTableRule::kEndMark, "the end mark");
    if (mark != 0) {
      throw TableError(TTableRule::kEndMark, pos,
                       "the " + Num(kEndMarkNibbles) +
                           " nibbles after the last record are not the end mark of 0s");
    }
    if (pos + kEndMarkNibbles != body_) {
      throw TableError(
          TTableRule::kEndMark, pos + kEndMarkNibbles,
          CountText(body_ - pos - kEndMarkNibbles, "nibble follows", "nibbles follow") +
              " the end mark");
    }
  }

  // The record whose name-length field stands at body position `target`.
  std::optional<int> RecordAt(std::int64_t target) const {
    const std::vector<TTableRecord>& records = table_.records;
    const auto it =
        std::lower_bound(records.begin(), records.end(), target,
                         [](const TTableRecord& r, std::int64_t pos) { return r.dataPos < pos; });
    if (it == records.end() || it->dataPos != target) return std::nullopt;
    return static_cast<int>(it - records.begin());
  }

  void ReadAddressIndex() {
    std::vector<std::int32_t> distinct;
    for (const TTableRecord& r : table_.records) distinct.push_back(r.adr);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const std::int64_t s = static_cast<std::int64_t>(distinct.size());

    std::vector<int>& index = table_.addressIndex;
    for (std::int64_t i = 0; i < n_; ++i) {
      const std::int64_t slot = AddressSlotAt(i);
      // Measured from the slot's end.
      const std::int64_t target =
          slot + kFieldNibbles +
          in_.Read(slot, kFieldNibbles, TTableRule::kAddressTarget, "the address index");
      const std::optional<int> record = RecordAt(target);
      if (!record) {
        throw TableError(TTableRule::kAddressTarget, slot,
                         "address index slot " + Num(i) + " designates body nibble " + Num(target) +
                             ", which is no record's name-length field");
      }
      const std::int32_t adr = table_.records[static_cast<size_t>(*record)].adr;
      if (i > 0) {
        const std::int32_t before = table_.records[static_cast<size_t>(index.back())].adr;
        if (adr < before) {
          throw TableError(TTableRule::kAddressOrder, slot,
                           "address index slot " + Num(i) + " holds address " + Hex5(adr) +
                               ", lower than the " + Hex5(before) + " of slot " + Num(i - 1));
        }
        // Slots 0..S-1 rise strictly, so they hold each of the S distinct addresses once; the
        // fill slots after them can then only repeat the highest.
        if (i < s && adr == before) {
          throw TableError(TTableRule::kAddressDistinct, slot,
                           "address index slot " + Num(i) + " repeats address " + Hex5(adr) +
                               " before the fill slots; the " + Num(s) +
                               " distinct addresses need one slot each, and " +
                               Hex5(MissingAddress(distinct, index)) + " has none");
        }
      }
      index.push_back(*record);
    }
    table_.distinctAddresses = static_cast<int>(s);
  }

  // The lowest distinct address that the slots read so far do not hold.
  std::int32_t MissingAddress(const std::vector<std::int32_t>& distinct,
                              const std::vector<int>& index) const {
    for (const std::int32_t adr : distinct) {
      const bool held = std::any_of(index.begin(), index.end(), [&](int r) {
        return table_.records[static_cast<size_t>(r)].adr == adr;
      });
      if (!held) return adr;
    }
    return distinct.back();
  }

  void ReadCrcLists() {
    std::vector<std::int64_t> reachedFrom(table_.records.size(), -1);
    for (int k = 0; k < kCrcListCount; ++k) {
      std::vector<int>& list = table_.crcLists[static_cast<size_t>(k)];
      for (std::int64_t slot = listBegin_[k]; slot < listEnd_[k]; slot += kFieldNibbles) {
        const std::int64_t target =
            slot + in_.Read(slot, kFieldNibbles, TTableRule::kCrcTarget, "a crc list");
        const std::optional<int> record = RecordAt(target);
        if (!record) {
          throw TableError(TTableRule::kCrcTarget, slot,
                           "a slot of crc list " + Num(k) + " designates body nibble " +
                               Num(target) + ", which is no record's name-length field");
        }
        const std::string& name = table_.records[static_cast<size_t>(*record)].name;
        if (NameHash(name) != k) {
          throw TableError(
              TTableRule::kCrcHash, slot,
              "crc list " + Num(k) + " holds " + name + ", whose hash is " + Num(NameHash(name)));
        }
        if (!list.empty()) {
          const std::string& before = table_.records[static_cast<size_t>(list.back())].name;
          if (CompareLenNameBytes(before, name) > 0) {
            throw TableError(TTableRule::kCrcOrder, slot,
                             "crc list " + Num(k) + " holds " + name + " after " + before +
                                 ": shorter names come first, then names in byte order");
          }
        }
        std::int64_t& from = reachedFrom[static_cast<size_t>(*record)];
        if (from >= 0) {
          throw TableError(TTableRule::kCrcReach, slot,
                           "record " + Num(*record) + " (" + name +
                               ") is reached a second time; the first slot is at body nibble " +
                               Num(from));
        }
        from = slot;
        list.push_back(*record);
      }
    }
    // The lists hold N entry slots between them (they end where the database begins), and no
    // record is reached twice, so every one of the N records is reached.
  }

  std::string_view fileBytes_;
  TNibbleReader in_;
  TEntryTable table_;
  std::int64_t body_ = 0;
  std::int64_t n_ = 0;
  std::int64_t dataStart_ = 0;
  std::array<std::int64_t, kCrcListCount> listBegin_{};
  std::array<std::int64_t, kCrcListCount> listEnd_{};
};

std::string Where(std::int64_t position) {
  if (position == TableError::kFileHeaderPosition) return "file byte 0";
  return "body nibble " + Num(position);
}

}  // namespace

std::string_view TableRuleName(TTableRule rule) {
  switch (rule) {
    case TTableRule::kFileHeader:
      return "file-header";
    case TTableRule::kProlog:
      return "prolog";
    case TTableRule::kLength:
      return "length";
    case TTableRule::kPadding:
      return "padding";
    case TTableRule::kEntryCount:
      return "entry-count";
    case TTableRule::kDatabaseOffset:
      return "database-offset";
    case TTableRule::kCrcPointer:
      return "crc-pointer";
    case TTableRule::kCrcListEnd:
      return "crc-list-end";
    case TTableRule::kRecord:
      return "record";
    case TTableRule::kDatabaseOrder:
      return "database-order";
    case TTableRule::kEndMark:
      return "end-mark";
    case TTableRule::kAddressTarget:
      return "address-target";
    case TTableRule::kAddressOrder:
      return "address-order";
    case TTableRule::kAddressDistinct:
      return "address-distinct";
    case TTableRule::kCrcTarget:
      return "crc-target";
    case TTableRule::kCrcHash:
      return "crc-hash";
    case TTableRule::kCrcOrder:
      return "crc-order";
    case TTableRule::kCrcReach:
      return "crc-reach";
  }
  return "unknown";
}

namespace {

std::string TableErrorText(TTableRule rule, std::int64_t position, const std::string& what) {
  return Where(position) + ": " + what + " (rule " + std::string(TableRuleName(rule)) + ")";
}

}  // namespace

TableError::TableError(TTableRule rule, std::int64_t position, const std::string& what)
    : Exception(TableErrorText(rule, position, what), -1, TableErrorText(rule, position, what),
                std::string(TableRuleName(rule))),
      rule_(rule),
      position_(position) {}

TEntryTable ReadEntryTable(std::string_view fileBytes) { return TTableDecoder(fileBytes).Decode(); }

std::optional<int> FindByAddress(const TEntryTable& table, std::int32_t adr) {
  const std::vector<int>& index = table.addressIndex;
  auto slotAdr = [&](size_t i) { return table.records[static_cast<size_t>(index[i])].adr; };
  size_t lo = 0;
  size_t hi = index.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (slotAdr(mid) < adr) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo == index.size() || slotAdr(lo) != adr) return std::nullopt;
  return index[lo];
}

std::optional<int> FindByName(const TEntryTable& table, std::string_view name) {
  for (const int r : table.crcLists[static_cast<size_t>(NameHash(name))]) {
    const int order = CompareLenNameBytes(table.records[static_cast<size_t>(r)].name, name);
    if (order == 0) return r;
    if (order > 0) break;  // the list is in (length, name) order
  }
  return std::nullopt;
}

std::string SoundTableText(const TEntryTable& table) {
  return "sound HP " + std::to_string(table.model) +
         " entry point table: " + CountText(table.entryCount(), "entry", "entries") + ", " +
         CountText(table.distinctAddresses, "distinct address", "distinct addresses") + ", " +
         CountText(table.fileBytes, "byte", "bytes");
}

}  // namespace ept
