#include "ui/window_place.h"

#include <algorithm>

namespace ept {

QRect PlaceWindow(QSize wanted, QPoint place, const QRect& area, QSize frame, int scrollBar) {
  // A screen smaller than this is taken for this size: the window stays usable.
  constexpr int kLeast = 200;
  const QSize room(std::max(kLeast, area.width() - frame.width()),
                   std::max(kLeast, area.height() - frame.height()));
  QSize size = wanted;
  if (size.height() > room.height()) size = QSize(size.width() + scrollBar, room.height());
  if (size.width() > room.width()) {
    size.setWidth(room.width());
    if (wanted.height() <= room.height())
      size.setHeight(std::min(room.height(), size.height() + scrollBar));
  }
  const int x =
      std::max(area.left(), std::min(place.x(), area.left() + room.width() - size.width()));
  const int y =
      std::max(area.top(), std::min(place.y(), area.top() + room.height() - size.height()));
  return QRect(QPoint(x, y), size);
}

}  // namespace ept
