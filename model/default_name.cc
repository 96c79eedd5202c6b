/*
 * Proposes an output name by swapping the extension of a path's last part, working on the text
 * alone.
 */
#include "model/default_name.h"

namespace ept {

std::string_view WrittenFileExtension(TWrittenFile kind) {
  switch (kind) {
    case TWrittenFile::kTable:
      return "hp";
    case TWrittenFile::kList:
      return "a";
    case TWrittenFile::kSymbols:
      return "o";
    case TWrittenFile::kChoices:
      return "choices.txt";
  }
  return "";
}

std::string DefaultFileName(std::string_view from, TWrittenFile kind) {
  const size_t slash = from.find_last_of("/\\");
  const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = from.rfind('.');
  // A dot before start belongs to a folder: "dir.v2/rom" has dot 3 and start 7, so nothing is cut.
  const bool hasExtension = dot != std::string_view::npos && dot > start;
  std::string name(hasExtension ? from.substr(0, dot) : from);
  name += '.';
  name += WrittenFileExtension(kind);
  return name;
}

}  // namespace ept
