#include "ui/panetext.h"

#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextDocument>
#include <array>

namespace ept {

namespace {

// Windows-1252 for 0x80..0x9F; the five codes it leaves undefined show as themselves.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char kNoByte = '?';

// The byte of every UTF-16 code unit, or -1 when no byte shows it.
struct TCharToByte {
  std::array<short, 0x10000> bytes;
  TCharToByte() {
    bytes.fill(-1);
    for (int b = 0; b < 256; ++b)
      bytes[ByteToChar(static_cast<unsigned char>(b)).unicode()] = static_cast<short>(b);
  }
};

const TCharToByte& CharToByte() {
  static const TCharToByte table;
  return table;
}

}  // namespace

QChar ByteToChar(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return QChar(kHighControls[byte - 0x80]);
  return QChar(static_cast<char16_t>(byte));
}

QString BytesToPaneText(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      text += QChar(u'\n');
      ++i;
      continue;
    }
    text += ByteToChar(static_cast<unsigned char>(bytes[i]));
  }
  return text;
}

std::string PaneTextToBytes(const QString& text) {
  const TCharToByte& table = CharToByte();
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()) + 64);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    switch (c.unicode()) {
      case u'\n':
      case QChar::ParagraphSeparator:
      case QChar::LineSeparator:
        bytes += "\r\n";
        continue;
      default:
        break;
    }
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      bytes += kNoByte;
      ++i;
      continue;
    }
    const short b = table.bytes[c.unicode()];
    bytes += b < 0 ? kNoByte : static_cast<char>(b);
  }
  return bytes;
}

void SetPaneBytes(QPlainTextEdit& pane, std::string_view bytes) {
  pane.setPlainText(BytesToPaneText(bytes));
}

std::string PaneBytes(const QPlainTextEdit& pane) {
  return PaneTextToBytes(pane.document()->toRawText());
}

QString MessageText(std::string_view message) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text =
      utf8.decode(QByteArrayView(message.data(), static_cast<qsizetype>(message.size())));
  if (!utf8.hasError()) return text;
  return BytesToPaneText(message);
}

}  // namespace ept
