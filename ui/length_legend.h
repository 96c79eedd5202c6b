#pragma once

#include <QWidget>

namespace ept {

/// The key to the crc histogram's colours: a swatch of each name length 1..33, in the
/// histogram's colours, numbered below at 1, every fifth and 33.
class TLengthLegend : public QWidget {
  Q_OBJECT

 public:
  explicit TLengthLegend(QWidget* parent = nullptr);

  /// Where the swatch of names of `length` characters stands.
  QRect SwatchRect(int length) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ept
