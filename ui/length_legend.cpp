#include "ui/length_legend.h"

#include <QPainter>

#include "ui/window_build_view.h"

namespace ept {
namespace {

constexpr int kLengths = 33;
constexpr int kSwatchHeight = 10;

bool Numbered(int length) { return length == 1 || length == kLengths || length % 5 == 0; }

}  // namespace

TLengthLegend::TLengthLegend(QWidget* parent) : QWidget(parent) {
  setAccessibleName("name lengths 1 to 33");
}

QRect TLengthLegend::SwatchRect(int length) const {
  const int swatch = width() / kLengths;
  return {(length - 1) * swatch + 1, 0, swatch - 2, kSwatchHeight};
}

void TLengthLegend::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int length = 1; length <= kLengths; ++length) {
    const QRect swatch = SwatchRect(length);
    painter.fillRect(swatch, NameLengthColor(length));
    if (!Numbered(length)) continue;
    const QRect number(swatch.left() - 4, kSwatchHeight, swatch.width() + 8,
                       height() - kSwatchHeight);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(number, Qt::AlignHCenter | Qt::AlignTop, QString::number(length));
  }
}

}  // namespace ept
