#include "ui/timage.h"

#include <QPainter>

namespace ept {

TImage::TImage(QWidget* parent) : QWidget(parent) {}

QImage& TImage::Canvas() {
  if (canvas_.isNull()) {
    canvas_ = QImage(size(), QImage::Format_RGB32);
    canvas_.fill(Qt::white);
  }
  return canvas_;
}

void TImage::Clear() {
  canvas_ = QImage();
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (canvas_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, canvas_);
}

}  // namespace ept
