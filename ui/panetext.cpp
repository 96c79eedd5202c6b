#include "ui/panetext.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextDocument>
#include <array>

#include "model/western_text.h"

namespace ept {

namespace {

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

// Every character that a byte stands for is in the Basic Multilingual Plane: one QChar.
QChar ByteToChar(unsigned char byte) {
  return QChar(static_cast<char16_t>(WesternCharacter(byte)));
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

std::string FileNameBytes(const QString& fileName) {
  return QFile::encodeName(fileName).toStdString();
}

QString ShortName(const QString& fileName) { return QFileInfo(fileName).fileName(); }

}  // namespace ept
