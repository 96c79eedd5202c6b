#include "ui/fonts.h"

#include <QFontDatabase>

namespace {

constexpr int kPointSize = 8;

QFont FamilyOr(const QString& family, QFontDatabase::SystemFont fallback) {
  QFont font =
      QFontDatabase::hasFamily(family) ? QFont(family) : QFontDatabase::systemFont(fallback);
  font.setPointSize(kPointSize);
  return font;
}

}  // namespace

QFont SansFont() { return FamilyOr("MS Sans Serif", QFontDatabase::GeneralFont); }

QFont FixedFont() { return FamilyOr("Courier New", QFontDatabase::FixedFont); }
