#pragma once

// The name a face proposes for a file it writes from another: a table from its list, a list
// from its table, the symbol file and the choices of a table. Every face asks here.

#include <string>
#include <string_view>

namespace ept {

/// What is written.
enum class TWrittenFile {
  kTable,    // "hp"
  kList,     // "a"
  kSymbols,  // "o"
  kChoices,  // "choices.txt"
};

/// The extension of `kind`, without its dot.
std::string_view WrittenFileExtension(TWrittenFile kind);

/// `from` (a path, with "/" or, as Windows writes them, "\" between its folders) with the
/// extension of its last part replaced by that of `kind`, in the same folder: "rom/suprom39.a"
/// gives "rom/suprom39.hp". A last part without a dot, or whose only dot is its first byte
/// (".a", a hidden file), has no extension: the new one is added (".a.hp"). A name ending in a
/// dot loses the dot ("x." gives "x.hp").
std::string DefaultFileName(std::string_view from, TWrittenFile kind);

}  // namespace ept
