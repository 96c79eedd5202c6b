#include <QPlainTextEdit>
#include <QTest>

#include "ui/panetext.h"

namespace ept {

class TestPaneText : public QObject {
  Q_OBJECT

 private slots:
  void everyByteComesBack();
  void glyphs_data();
  void glyphs();
  void typedText_data();
  void typedText();
  void paneKeepsBytes_data();
  void paneKeepsBytes();
  void messageText_data();
  void messageText();
};

void TestPaneText::everyByteComesBack() {
  std::string bytes;
  for (int b = 1; b < 256; ++b) {
    if (b != '\r' && b != '\n') bytes += static_cast<char>(b);
  }
  const QString text = BytesToPaneText(bytes + "\r\n");
  QCOMPARE(text.size(), 254);
  QCOMPARE(PaneTextToBytes(text), bytes + "\r\n");
}

void TestPaneText::glyphs_data() {
  QTest::addColumn<int>("byte");
  QTest::addColumn<int>("unicode");
  QTest::newRow("A") << 0x41 << 0x41;
  QTest::newRow("euro") << 0x80 << 0x20AC;
  QTest::newRow("undefined 81") << 0x81 << 0x81;
  QTest::newRow("undefined 8D") << 0x8D << 0x8D;
  QTest::newRow("undefined 8F") << 0x8F << 0x8F;
  QTest::newRow("undefined 90") << 0x90 << 0x90;
  QTest::newRow("undefined 9D") << 0x9D << 0x9D;
  QTest::newRow("left quote") << 0x91 << 0x2018;
  QTest::newRow("Y diaeresis") << 0x9F << 0x178;
  QTest::newRow("no-break space") << 0xA0 << 0xA0;
  QTest::newRow("e acute") << 0xE9 << 0xE9;
  QTest::newRow("y diaeresis") << 0xFF << 0xFF;
}

void TestPaneText::glyphs() {
  QFETCH(int, byte);
  QFETCH(int, unicode);
  QCOMPARE(ByteToChar(static_cast<unsigned char>(byte)).unicode(), unicode);
}

void TestPaneText::typedText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("line feed") << QString("a\nb") << QByteArray("a\r\nb");
  QTest::newRow("paragraph separator") << QString::fromUtf16(u"a\u2029b") << QByteArray("a\r\nb");
  QTest::newRow("line separator") << QString::fromUtf16(u"a\u2028b") << QByteArray("a\r\nb");
  QTest::newRow("no byte") << QString::fromUtf16(u"=\u0416 x") << QByteArray("=? x");
  QTest::newRow("control without glyph") << QString::fromUtf16(u"\u0082") << QByteArray("?");
  QTest::newRow("outside the BMP") << QString::fromUtf16(u"a\U0001F600b") << QByteArray("a?b");
  QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
  QTest::newRow("euro and accent") << QString::fromUtf16(u"\u20AC\u00E9") << QByteArray("\x80\xE9");
}

void TestPaneText::typedText() {
  QFETCH(QString, text);
  QFETCH(QByteArray, bytes);
  QCOMPARE(QByteArray::fromStdString(PaneTextToBytes(text)), bytes);
}

void TestPaneText::paneKeepsBytes_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("lines") << QByteArray("=A X #1\r\n=B X #2\r\n");
  QTest::newRow("no-break spaces") << QByteArray("=A\xA0\xA0 X #1 \xA0\r\n");
  QTest::newRow("high bytes") << QByteArray("=\x8D\x81\xFF\x9D X #1\r\n");
  QTest::newRow("blank lines") << QByteArray("\r\n\r\n=A\r\n\r\n");
  QTest::newRow("no last line end") << QByteArray("=A\r\n=B");
  QTest::newRow("tabs and controls") << QByteArray("=A\tEQU\t#1\x01\x1F\x0B\x0C\r\n");
}

void TestPaneText::paneKeepsBytes() {
  QFETCH(QByteArray, bytes);
  QPlainTextEdit pane;
  SetPaneBytes(pane, bytes.toStdString());
  QCOMPARE(QByteArray::fromStdString(PaneBytes(pane)), bytes);
}

void TestPaneText::messageText_data() {
  QTest::addColumn<QByteArray>("message");
  QTest::addColumn<QString>("text");
  QTest::newRow("ascii") << QByteArray("12G45 is Not an hex value")
                         << QString("12G45 is Not an hex value");
  QTest::newRow("utf-8 file name")
      << QByteArray("Cannot create file /tmp/\xC3\xA9t\xC3\xA9.hp")
      << QString::fromUtf16(u"Cannot create file /tmp/\u00E9t\u00E9.hp");
  QTest::newRow("list bytes") << QByteArray("1\xE9 is Not an hex value")
                              << QString::fromUtf16(u"1\u00E9 is Not an hex value");
}

void TestPaneText::messageText() {
  QFETCH(QByteArray, message);
  QFETCH(QString, text);
  QCOMPARE(MessageText(message.toStdString()), text);
}

}  // namespace ept

QTEST_MAIN(ept::TestPaneText)
#include "tst_panetext.moc"
