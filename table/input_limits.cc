#include "table/input_limits.h"

#include "model/entry_list_text.h"
#include "table/build.h"

namespace ept {

std::string TEntryLineLimit::Take(std::string_view text) {
  // Where the first line begins after a byte order mark, looked for once, at the text's start.
  const size_t afterMark = atStart_ && StartsWithByteOrderMark(text) ? kUtf8ByteOrderMark.size()
                                                                     : std::string_view::npos;
  // The search goes from one "=" to the next, about one a line, instead of looking at every
  // byte.
  for (size_t at = text.find('='); at != std::string_view::npos; at = text.find('=', at + 1)) {
    const bool lineStart = at == 0           ? atLineStart_
                           : at == afterMark ? true
                                             : text[at - 1] == '\r' || text[at - 1] == '\n';
    // In the build's words: even the entries read so far cannot fit.
    if (lineStart && ++entryLines_ > kMaxTableEntries) return TooManyEntriesText(entryLines_);
  }
  if (!text.empty()) {
    atStart_ = false;
    atLineStart_ = text.back() == '\r' || text.back() == '\n';
  }
  return "";
}

bool BeginsAsTableFile(std::string_view head) {
  return head.substr(0, kHP48Header.size()) == kHP48Header ||
         head.substr(0, kHP49Header.size()) == kHP49Header;
}

}  // namespace ept
