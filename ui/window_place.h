#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace ept {

/// The band between the main window's client and its scroll bar, where the client scrolls.
inline constexpr int kScrollBarGap = 6;

/// Where a window of client size `wanted` goes on the free area `area` of its screen, with
/// `frame` the room its frame takes (width and height together): at `place` when it fits,
/// moved into `area` otherwise, and no larger than `area` (the window then shows its client
/// through a scroll area, `scrollBar` wider for the bar). Returns the client's place and size.
QRect PlaceWindow(QSize wanted, QPoint place, const QRect& area, QSize frame, int scrollBar);

}  // namespace ept
