/*
 * Collects lists, tables and symbol files in memory piece by piece, and stops or refuses as soon
 * as the bytes so far decide it. The two reader templates feed each piece to a collector's Take
 * until it returns false or the input ends, then move the collected bytes out. TListOrTableText
 * first gathers a header's length of bytes, which picks the collector for everything, those bytes
 * included.
 */
#include "io/file_readers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "io/file_io.h"
#include "model/exception.h"
#include "model/opened_file.h"
#include "table/symbol_file.h"

namespace ept {

bool TListText::Take(std::string_view piece) {
  if (ended_) return KeepSample(piece);
  const size_t nul = piece.find('\0');
  // Without a NUL, nul is npos and substr takes the whole piece.
  const std::string_view text = piece.substr(0, nul);
  // Counted before the append, so a piece that breaks the entry limit is not stored.
  if (const std::string tooMany = entryLines_.Take(text); !tooMany.empty()) {
    throw Exception(fileName_ + ": " + tooMany);
  }
  bytes_.append(text);
  if (nul == std::string_view::npos) return true;
  ended_ = true;
  // The NUL goes along with what follows it, and both are dropped if the text already fills the
  // sample.
  return KeepSample(piece.substr(nul));
}

bool TListText::KeepSample(std::string_view piece) {
  // The text may already be longer than the sample; without this test the unsigned subtraction
  // would wrap.
  if (bytes_.size() < kOpenedSampleBytes) {
    bytes_.append(piece.substr(0, kOpenedSampleBytes - bytes_.size()));
  }
  return bytes_.size() < kOpenedSampleBytes;
}

bool TBoundedFileBytes::Take(std::string_view piece) {
  // Tested before the append, so bytes_ never passes limit_; a file of exactly limit_ bytes is
  // accepted.
  if (static_cast<std::int64_t>(bytes_.size() + piece.size()) > limit_) {
    throw Exception(fileName_ + ": the file is longer than " + std::to_string(limit_) +
                    " bytes, the longest " + what_ + " can be");
  }
  bytes_.append(piece);
  return true;
}

bool TListOrTableText::Take(std::string_view piece) {
  if (std::holds_alternative<std::monostate>(text_)) {
    const size_t headerBytes = kHP48Header.size();
    // Takes only what the header still lacks: with "HPHP" held and "49-X" plus three bytes
    // arriving, four go to head_ and three stay in piece.
    const size_t more = std::min(piece.size(), headerBytes - head_.size());
    head_.append(piece.substr(0, more));
    piece.remove_prefix(more);
    if (head_.size() < headerBytes) return true;
    if (BeginsAsTableFile(head_)) {
      text_.emplace<TBoundedFileBytes>(fileName_);
    } else if (IsSymbolFile(head_)) {
      text_.emplace<TBoundedFileBytes>(fileName_, kMaxSymbolFileBytes, "a Saturn3 symbol file");
    } else {
      text_.emplace<TListText>(fileName_);
    }
    // The head goes in before the rest of the piece, which keeps the file's order.
    if (!TakePiece(head_)) return false;
  }
  return TakePiece(piece);
}

bool TListOrTableText::TakePiece(std::string_view piece) {
  if (TListText* list = std::get_if<TListText>(&text_)) return list->Take(piece);
  return std::get<TBoundedFileBytes>(text_).Take(piece);
}

std::string& TListOrTableText::bytes() {
  // Shorter than a header: a list, if anything.
  if (std::holds_alternative<std::monostate>(text_))
    text_.emplace<TListText>(fileName_).Take(head_);
  if (TListText* list = std::get_if<TListText>(&text_)) return list->bytes();
  return std::get<TBoundedFileBytes>(text_).bytes();
}

namespace {

// What `fileName` holds, as `Text` (TListText or TBoundedFileBytes) takes it; a text that the
// memory cannot hold is refused by its name.
template <typename Text>
std::string ReadFileWithin(const std::string& fileName) {
  Text text(fileName);
  try {
    ReadFilePieces(fileName, [&text](std::string_view piece) { return text.Take(piece); });
  } catch (const std::bad_alloc&) {
    throw Exception("Cannot read file " + fileName + ": " + std::strerror(ENOMEM));
  }
  return std::move(text.bytes());
}

template <typename Text>
std::string ReadStreamWithin(std::istream& in, const std::string& name) {
  Text text(name);
  try {
    std::string piece(1 << 16, '\0');
    while (in) {
      in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
      const auto n = static_cast<size_t>(in.gcount());
      // The last read is often short and sets failbit, but gcount() still counts its bytes, so
      // they are taken before the loop ends.
      if (n > 0 && !text.Take(std::string_view(piece).substr(0, n))) break;
    }
  } catch (const std::bad_alloc&) {
    throw Exception("Cannot read " + name + ": " + std::strerror(ENOMEM));
  }
  // Reaching the end sets eofbit and failbit, not badbit, so it is no error here.
  if (in.bad()) throw Exception("Cannot read " + name);
  return std::move(text.bytes());
}

}  // namespace

std::string ReadListFile(const std::string& fileName) {
  return ReadFileWithin<TListText>(fileName);
}

std::string ReadTableFileBytes(const std::string& fileName) {
  return ReadFileWithin<TBoundedFileBytes>(fileName);
}

std::string ReadListStream(std::istream& in, const std::string& name) {
  return ReadStreamWithin<TListText>(in, name);
}

std::string ReadTableStream(std::istream& in, const std::string& name) {
  return ReadStreamWithin<TBoundedFileBytes>(in, name);
}

std::string ReadListOrTableFile(const std::string& fileName) {
  return ReadFileWithin<TListOrTableText>(fileName);
}

std::string ReadListOrTableStream(std::istream& in, const std::string& name) {
  return ReadStreamWithin<TListOrTableText>(in, name);
}

}  // namespace ept
