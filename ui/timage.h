#pragma once

#include <QImage>
#include <QWidget>

namespace ept {

/// An image control with a drawing surface. The surface is made on the first drawing, a white
/// bitmap of the control's size; until then the control shows the window's background.
/// Later drawings go over the earlier ones until Clear.
class TImage : public QWidget {
  Q_OBJECT

 public:
  explicit TImage(QWidget* parent = nullptr);

  /// The drawing surface, made white on first use. Call update() after drawing on it.
  QImage& Canvas();
  /// Drops the surface: the control shows the window's background again.
  void Clear();
  bool HasCanvas() const { return !canvas_.isNull(); }
  /// The surface as it stands (a null image before the first drawing).
  const QImage& CanvasImage() const { return canvas_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage canvas_;
};

}  // namespace ept
