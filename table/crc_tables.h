#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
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
    unfiled_ = 0;
    making_ = false;
  }
  /// Room for `n` entries in a block of their own, to be made in place, in any order and from
  /// any thread, each by assigning it once. KeepMade then keeps
  /// and files the first of them; until then nothing is filed.
  Tentry* MakeRoom(std::size_t n) {
    FileMade();
    NewBlock(n);
    blocks_.back().resize(n);
    making_ = true;
    return blocks_.back().data();
  }
  /// Keeps the first `m` entries of the room MakeRoom made, drops the others and files them.
  void KeepMade(std::size_t m) {
    Keep(m);
    FileMade();
  }
  /// KeepMade, told the crc of each entry kept (`crcs[i]` that of entry i of the room): they
  /// are filed without reading the entries again, which other threads may have made.
  void KeepMade(std::size_t m, const std::uint8_t* crcs) {
    Keep(m);
    FileFrom([crcs](const Tentry& /*entry*/, std::size_t i) { return crcs[i]; });
  }

  /// Files under their crc the entries made since the last filing.
  void FileMade() {
    if (blocks_.empty() || making_) return;
    FileFrom([](const Tentry& entry, std::size_t /*i*/) { return entry.crc; });
  }

  std::vector<Tentry*>& operator[](int crc) { return lists_[static_cast<size_t>(crc)]; }
  const std::vector<Tentry*>& operator[](int crc) const { return lists_[static_cast<size_t>(crc)]; }
  /// The 128 lists, list k at index k.
  std::span<std::vector<Tentry*>> Lists() { return lists_; }
  /// The number of entries in all 128 lists.
  int EntryCount() const { return static_cast<int>(count_); }

 private:
  void Keep(std::size_t m) {
    assert(making_ && m <= blocks_.back().size());
    blocks_.back().resize(m);
    count_ += m;
    making_ = false;
  }

  // Files the last block's entries from unfiled_ on, crcOf(entry, i) giving the crc of its
  // entry i: each list is sized once, then filled in block order from where it ended.
  template <typename CrcOf>
  void FileFrom(CrcOf crcOf) {
    std::vector<Tentry>& block = blocks_.back();
    if (unfiled_ == block.size()) return;
    std::array<std::size_t, kCount> more{};
    for (std::size_t i = unfiled_; i < block.size(); ++i) {
      ++more[static_cast<size_t>(crcOf(block[i], i))];
    }
    // Where each list's next entry goes: each place is written once the list is sized. Pushing
    // the entries one by one, each push testing the list's room, took twice as long in a build
    // of 24,000 entries (60 against 30 us), whose lists were last written on other threads.
    std::array<Tentry**, kCount> next;
    for (std::size_t k = 0; k < kCount; ++k) {
      std::vector<Tentry*>& list = lists_[k];
      const std::size_t filed = list.size();
      list.resize(filed + more[k]);
      next[k] = list.data() + filed;
    }
    for (std::size_t i = unfiled_; i < block.size(); ++i) {
      *next[static_cast<size_t>(crcOf(block[i], i))]++ = &block[i];
    }
    unfiled_ = block.size();
  }

  void NewBlock(std::size_t capacity) {
    blocks_.emplace_back().reserve(capacity);
    unfiled_ = 0;
  }

  // Blocks are never filled past their capacity, so filing an entry never moves the others.
  std::vector<std::vector<Tentry>> blocks_;
  std::size_t count_ = 0;
  std::size_t unfiled_ = 0;  // the entries of the last block below it are filed
  bool making_ = false;      // the last block is MakeRoom's, its entries not all made yet
  std::array<std::vector<Tentry*>, kCount> lists_;
};

}  // namespace ept
