#pragma once

#include <QFont>

namespace ept {

/// "MS Sans Serif", 8 point, or the desktop's default sans-serif font at 8 point where that
/// family is missing.
QFont SansFont();

/// "Courier New", 8 point, or the face the font configuration stands in for it when that is
/// fixed-pitch, or else the desktop's default fixed-pitch font at 8 point.
QFont FixedFont();

}  // namespace ept
