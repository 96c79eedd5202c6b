#include "ui/window_build_host.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <algorithm>

#include "model/number_format.h"
#include "table/charts.h"
#include "table/crc_tables.h"
#include "table/summary.h"
#include "ui/dialogs.h"
#include "ui/panetext.h"
#include "ui/timage.h"

namespace ept {
namespace {

// The colours of the desktop by the classic system colour index 0..16. Where the desktop's
// palette has a role for the colour, the palette gives it (menu, window, menu text, window
// text, selection, selection text, button face, button shadow); the others have no role in
// a Qt palette and take the classic Windows defaults (scroll bar, desktop, captions, window
// frame, caption text, borders, application workspace).
QColor SystemColor(int index) {
  const QPalette palette = QApplication::palette();
  const QPalette menu = QApplication::palette("QMenu");
  switch (index) {
    case 0:
      return QColor(192, 192, 192);  // scroll bar
    case 1:
      return QColor(0, 128, 128);  // desktop background
    case 2:
      return QColor(0, 0, 128);  // active caption
    case 3:
      return QColor(128, 128, 128);  // inactive caption
    case 4:
      return menu.color(QPalette::Window);
    case 5:
      return palette.color(QPalette::Base);
    case 6:
      return QColor(0, 0, 0);  // window frame
    case 7:
      return menu.color(QPalette::WindowText);
    case 8:
      return palette.color(QPalette::Text);
    case 9:
      return QColor(255, 255, 255);  // caption text
    case 10:
      return QColor(192, 192, 192);  // active border
    case 11:
      return QColor(192, 192, 192);  // inactive border
    case 12:
      return QColor(128, 128, 128);  // application workspace
    case 13:
      return palette.color(QPalette::Highlight);
    case 14:
      return palette.color(QPalette::HighlightedText);
    case 15:
      return palette.color(QPalette::Button);
    case 16:
      return palette.color(QPalette::Dark);
    default:
      return QColor(0, 0, 0);
  }
}

QColor ColorOf(const TColorEntry& entry) {
  if (entry.systemColor >= 0) return SystemColor(entry.systemColor);
  return QColor(entry.red, entry.green, entry.blue);
}

}  // namespace

void TWindowBuildHost::BeginBuild(std::optional<TPick> pick, const TPreferredNames* preferred) {
  pick_ = pick;
  pickForRest_.reset();
  preferred_ = preferred;
  sharedAddresses_ = 0;
  offered_ = 0;
  asked_ = 0;
}

void TWindowBuildHost::ClearCharts() {
  addressChart_.Clear();
  crcChart_.Clear();
}

void TWindowBuildHost::PlotAddressIndex(const std::vector<std::int32_t>& addresses) {
  const int n = static_cast<int>(addresses.size());
  for (int k = 0; k < n; ++k) PlotAddressSlot(k, n, addresses[static_cast<size_t>(k)]);
}

void TWindowBuildHost::ShowStep(const std::string& step) {
  window_.setWindowTitle(QString::fromStdString(step));
  QCoreApplication::processEvents();
}

void TWindowBuildHost::SharedAddressesFound(int count) { sharedAddresses_ = count; }

int TWindowBuildHost::ChooseEntry(std::int32_t adr, const std::vector<std::string>& names) {
  ++offered_;
  static const TPreferredNames kNone;
  const TPreferredNames& preferred = preferred_ != nullptr ? *preferred_ : kNone;
  if (const std::optional<TPick> pick = pickForRest_ ? pickForRest_ : pick_) {
    return ChooseByPreference(preferred, *pick, adr, names);
  }
  if (const std::optional<int> index = PreferredIndex(preferred, adr, names)) return *index;

  TChoiceQuestion question;
  for (const std::string& name : names) question.names << BytesToPaneText(name);
  question.address = QString::fromStdString(FormatHex5(adr));
  question.number = offered_;
  question.count = std::max(sharedAddresses_, offered_);
  ++asked_;
  const TChoiceAnswer answer = dialogs_->ChooseEntry(question);
  switch (answer.kind) {
    case TChoiceAnswer::kPick:
      return answer.index;
    case TChoiceAnswer::kFirstRest:
      pickForRest_ = TPick::kFirst;
      break;
    case TChoiceAnswer::kLastRest:
      pickForRest_ = TPick::kLast;
      break;
    case TChoiceAnswer::kCancel:
      throw TBuildCancelled(QString("address %1, %2 of %3")
                                .arg(question.address)
                                .arg(question.number)
                                .arg(question.count)
                                .toStdString());
  }
  return ChooseByPreference(preferred, *pickForRest_, adr, names);
}

void TWindowBuildHost::ShowInformation(const std::string& text) {
  dialogs_->ShowMessage("information", MessageText(text));
}

void TWindowBuildHost::PlotAddressSlot(int k, int n, std::int32_t adr) {
  QImage& canvas = addressChart_.Canvas();
  const TPixel p = AddressSlotPixel(k, n, adr, canvas.width(), canvas.height());
  if (canvas.valid(p.x, p.y)) canvas.setPixel(p.x, p.y, qRgb(0, 0, 0));
  addressChart_.update();
}

void TWindowBuildHost::DrawCrcHistogram(const TCrcTables& crcTables) {
  QImage& canvas = crcChart_.Canvas();
  QPainter painter(&canvas);
  for (const THistogramRect& r : CrcHistogramRects(crcTables, canvas.width(), canvas.height())) {
    // The rectangle covers the pixels from its left corner up to, not including, its right
    // one, and likewise in height; outline and inside share one colour, so filling it is
    // drawing it outlined and filled. One of height 0 draws nothing.
    const QRect area(QPoint(std::min(r.x1, r.x2), std::min(r.y1, r.y2)),
                     QPoint(std::max(r.x1, r.x2) - 1, std::max(r.y1, r.y2) - 1));
    if (area.isEmpty()) continue;
    painter.fillRect(area, ColorOf(ColorTable[static_cast<size_t>(r.colorIndex)]));
  }
  painter.end();
  crcChart_.update();
}

void TWindowBuildHost::ShowBuildSummary(const TBuildSummary& summary) {
  // The text takes one separator byte; a placeholder carries the locale's, whatever its length.
  const QString separator = QLocale().decimalPoint();
  QString text = QString::fromStdString(summary.Text('\x01'));
  text.replace(QChar(0x01), separator);
  dialogs_->ShowMessage("sumary", text);
}

}  // namespace ept
