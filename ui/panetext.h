#pragma once

// The text panes hold the bytes of an entry point list. Qt holds text as UTF-16, so every byte
// 1..255 is shown as its Western (Windows-1252) glyph, and the five codes that have none (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) as the control characters of the same value, which keeps the mapping
// one-to-one: a byte read into a pane comes back from it unchanged.

#include <QString>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace ept {

/// The character that shows `byte`.
QChar ByteToChar(unsigned char byte);

/// The text of `bytes`; each CR LF becomes a line break of the pane.
QString BytesToPaneText(std::string_view bytes);

/// The bytes of `text`; each line break becomes CR LF. A character that no byte shows becomes
/// "?" (one "?" for a character outside the Basic Multilingual Plane).
std::string PaneTextToBytes(const QString& text);

/// Replaces the whole text of `pane` by `bytes`.
void SetPaneBytes(QPlainTextEdit& pane, std::string_view bytes);

/// The whole text of `pane` as bytes, lines separated by CR LF. Reads the document's raw
/// text, since its plain text turns every no-break space (byte 0xA0) into a space.
std::string PaneBytes(const QPlainTextEdit& pane);

/// The bytes of a file's name as the core takes it, in the system's encoding of file names.
std::string FileNameBytes(const QString& fileName);

/// The name of a file without its folder.
QString ShortName(const QString& fileName);

/// A message of the core for a message box: the bytes read as UTF-8 where they are UTF-8 (file
/// names), and as list bytes otherwise (a line's word).
QString MessageText(std::string_view message);

}  // namespace ept
