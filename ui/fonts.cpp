#include "ui/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace ept {

namespace {

constexpr int kPointSize = 8;

QFont SystemFont(QFontDatabase::SystemFont which) {
  QFont font = QFontDatabase::systemFont(which);
  font.setPointSize(kPointSize);
  return font;
}

}  // namespace

QFont SansFont() {
  if (!QFontDatabase::hasFamily("MS Sans Serif")) return SystemFont(QFontDatabase::GeneralFont);
  QFont font("MS Sans Serif");
  font.setPointSize(kPointSize);
  return font;
}

QFont FixedFont() {
  // Where "Courier New" itself is missing, the font configuration usually stands a face with
  // the same metrics in for it (Liberation Mono); that keeps the columns of the classic layout,
  // so it is taken when it is fixed-pitch.
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(kPointSize);
  if (QFontInfo(font).fixedPitch()) return font;
  return SystemFont(QFontDatabase::FixedFont);
}

}  // namespace ept
