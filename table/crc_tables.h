#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "model/name_order.h"
#include "model/tentry.h"

namespace ept {

/// The 128 crc tables of a build: list k refers to the entries whose crc is k. The tables own
/// the entries of the build that filled them, until the next build clears them; the browser of
/// hash values reads them in between.
class TCrcTables {
 public:
  static constexpr int kCount = kNameHashCount;

  TCrcTables() = default;
  TCrcTables(const TCrcTables&) = delete;
  TCrcTables& operator=(const TCrcTables&) = delete;

  /// Releases every entry and empties the 128 lists.
  void Clear() {
    for (std::vector<Tentry*>& list : lists_) list.clear();
    blocks_.clear();
    count_ = 0;
  }
  /// Makes room for `n` more entries in one block, so that filing them allocates nothing.
  void Reserve(std::size_t n) {
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < n) NewBlock(n);
  }
  /// Makes the entry of a line, files it under its crc and returns it. Throws as Tentry does;
  /// nothing is filed then. With `addressDigits`, stores there the digits of the address word.
  Tentry& Add(std::string_view line, int lineNo, std::string_view* addressDigits = nullptr) {
    if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity()) NewBlock(kBlock);
    Tentry& entry = blocks_.back().emplace_back(line, lineNo, addressDigits);
    lists_[static_cast<size_t>(entry.crc)].push_back(&entry);
    ++count_;
    return entry;
  }

  std::vector<Tentry*>& operator[](int crc) { return lists_[static_cast<size_t>(crc)]; }
  const std::vector<Tentry*>& operator[](int crc) const { return lists_[static_cast<size_t>(crc)]; }
  /// The number of entries in all 128 lists.
  int EntryCount() const { return static_cast<int>(count_); }

 private:
  static constexpr std::size_t kBlock = 256;

  void NewBlock(std::size_t capacity) { blocks_.emplace_back().reserve(capacity); }

  // Blocks are never filled past their capacity, so filing an entry never moves the others.
  std::vector<std::vector<Tentry>> blocks_;
  std::size_t count_ = 0;
  std::array<std::vector<Tentry*>, kCount> lists_;
};

}  // namespace ept
