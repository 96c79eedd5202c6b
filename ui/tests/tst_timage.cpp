#include <QTest>

#include "ui/timage.h"

namespace ept {

class TestTImage : public QObject {
  Q_OBJECT

 private slots:
  void surfaceIsMadeWhiteOnFirstUse();
  void drawingsAreKept();
};

void TestTImage::surfaceIsMadeWhiteOnFirstUse() {
  TImage image;
  image.resize(37, 21);
  QVERIFY(!image.HasCanvas());
  QImage& canvas = image.Canvas();
  QVERIFY(image.HasCanvas());
  QCOMPARE(canvas.size(), QSize(37, 21));
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) QCOMPARE(canvas.pixel(x, y), qRgb(255, 255, 255));
  }
}

void TestTImage::drawingsAreKept() {
  TImage image;
  image.resize(10, 10);
  image.Canvas().setPixel(3, 4, qRgb(0, 0, 0));
  image.resize(20, 20);
  QCOMPARE(image.Canvas().size(), QSize(10, 10));
  QCOMPARE(image.Canvas().pixel(3, 4), qRgb(0, 0, 0));
  QCOMPARE(image.grab().toImage().pixel(3, 4), qRgb(0, 0, 0));
}

}  // namespace ept

QTEST_MAIN(ept::TestTImage)
#include "tst_timage.moc"
