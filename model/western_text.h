#pragma once

// Names are bytes, one a character, as the calculator keeps them; where a system hands over
// text as Unicode, each byte stands for its Western (Windows-1252) character. The five codes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters
// of the same value, so that every byte has one character and every such character one byte.

#include <string>
#include <string_view>

namespace ept {

/// The character that `byte` stands for: U+0000..U+007F and U+00A0..U+00FF as themselves,
/// 0x80..0x9F as Windows-1252 has them ("€" for 0x80, "Œ" for 0x8C).
char32_t WesternCharacter(unsigned char byte);

/// The byte that stands for `c`, or -1 where none does ("ā", "→").
int WesternByte(char32_t c);

/// The bytes of the UTF-8 text `utf8`, a character a byte. A character that no byte stands for,
/// and a byte that is no part of a UTF-8 character, is kept as its UTF-8 bytes: it names
/// nothing that a byte name can be, and a message shows it as it was given.
std::string WesternBytesOfUtf8(std::string_view utf8);

/// `bytes`, a character a byte, as UTF-8.
std::string Utf8OfWesternBytes(std::string_view bytes);

/// Output that mixes UTF-8 text (file names) and names' bytes, as a console shows it: the
/// well-formed UTF-8 characters as they are, every other byte as its Western character.
std::string Utf8ForDisplay(std::string_view bytes);

}  // namespace ept
