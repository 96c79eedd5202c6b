#include "ui/window_build_view.h"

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
// text, selection, selection text, button face, button shadow); the others have no role in a
// Qt palette and take the core's classic defaults, which the page shows too.
QColor SystemColor(int index) {
  const QPalette palette = QApplication::palette();
  const QPalette menu = QApplication::palette("QMenu");
  switch (index) {
    case 4:
      return menu.color(QPalette::Window);
    case 5:
      return palette.color(QPalette::Base);
    case 7:
      return menu.color(QPalette::WindowText);
    case 8:
      return palette.color(QPalette::Text);
    case 13:
      return palette.color(QPalette::Highlight);
    case 14:
      return palette.color(QPalette::HighlightedText);
    case 15:
      return palette.color(QPalette::Button);
    case 16:
      return palette.color(QPalette::Dark);
    default:
      break;
  }
  const TRgb classic = ClassicSystemColors.at(static_cast<size_t>(index));
  return QColor(classic.red, classic.green, classic.blue);
}

QColor ColorOf(const TColorEntry& entry) {
  if (entry.systemColor >= 0) return SystemColor(entry.systemColor);
  const TRgb rgb = ClassicColorOf(entry);
  return QColor(rgb.red, rgb.green, rgb.blue);
}

}  // namespace

QColor NameLengthColor(int length) { return ColorOf(ColorTable.at(static_cast<size_t>(length))); }

void TWindowBuildView::BeginBuild() {
  pickForRest_.reset();
  sharedAddresses_ = 0;
  asked_ = 0;
  stopRequested_ = false;
  drew_ = false;
}

void TWindowBuildView::StopIfRequested(const QString& where) const {
  if (stopRequested_) throw TBuildCancelled(where.toStdString());
}

void TWindowBuildView::ClearCharts() {
  addressChart_.Clear();
  crcChart_.Clear();
}

void TWindowBuildView::DrawCharts(const TChartedEntries& entries) {
  QImage& canvas = addressChart_.Canvas();
  for (const TPixel& p : entries.ScatterPoints(canvas.width(), canvas.height())) {
    canvas.setPixel(p.x, p.y, qRgb(0, 0, 0));
  }
  addressChart_.update();
  DrawCrcHistogram(entries.CrcTables());
}

void TWindowBuildView::ShowStep(const std::string& step) {
  window_.setWindowTitle(QString::fromStdString(step));
  QCoreApplication::processEvents();
  StopIfRequested(QString::fromStdString(step));
}

void TWindowBuildView::SharedAddressesFound(int count) { sharedAddresses_ = count; }

TEntryChoice TWindowBuildView::ChooseEntry(int place, std::int32_t adr,
                                           const std::vector<std::string>& names, int rulePick) {
  // Once the user chose a rule for the rest of the build, the build keeps it without asking.
  static_cast<void>(rulePick);
  TChoiceQuestion question;
  for (const std::string& name : names) question.names << BytesToPaneText(name);
  question.address = QString::fromStdString(FormatHex5(adr));
  question.number = place + 1;
  question.count = std::max(sharedAddresses_, question.number);
  ++asked_;
  const TChoiceAnswer answer = dialogs_->ChooseEntry(question);
  const QString where = QString("address %1, %2 of %3")
                            .arg(question.address)
                            .arg(question.number)
                            .arg(question.count);
  StopIfRequested(where);
  switch (answer.kind) {
    case TChoiceAnswer::kPick:
      return {answer.index};
    case TChoiceAnswer::kFirstRest:
    case TChoiceAnswer::kLastRest:
      pickForRest_ = answer.kind == TChoiceAnswer::kFirstRest ? TPick::kFirst : TPick::kLast;
      return {std::nullopt, pickForRest_};  // this address too, by that pick
    case TChoiceAnswer::kCancel:
      break;
  }
  throw TBuildCancelled(where.toStdString());
}

void TWindowBuildView::ShowInformation(const std::string& text) {
  dialogs_->ShowMessage("information", MessageText(text));
  StopIfRequested("information");
}

void TWindowBuildView::PlotAddressSlot(int k, int n, std::int32_t adr) {
  QImage& canvas = addressChart_.Canvas();
  const TPixel p = AddressSlotPixel(k, n, adr, canvas.width(), canvas.height());
  if (canvas.valid(p.x, p.y)) canvas.setPixel(p.x, p.y, qRgb(0, 0, 0));
  addressChart_.update();
  drew_ = true;
}

void TWindowBuildView::DrawCrcHistogram(const TCrcTables& crcTables) {
  QImage& canvas = crcChart_.Canvas();
  QPainter painter(&canvas);
  for (const THistogramRect& r : CrcHistogramRects(crcTables, canvas.width(), canvas.height())) {
    // The rectangle covers the pixels from its left corner up to, not including, its right
    // one, and likewise in height; outline and inside share one colour, so filling it is
    // drawing it outlined and filled. One of height 0 draws nothing.
    const QRect area(QPoint(std::min(r.x1, r.x2), std::min(r.y1, r.y2)),
                     QPoint(std::max(r.x1, r.x2) - 1, std::max(r.y1, r.y2) - 1));
    if (area.isEmpty()) continue;
    painter.fillRect(area, NameLengthColor(r.colorIndex));
  }
  painter.end();
  crcChart_.update();
  drew_ = true;
}

void TWindowBuildView::ShowBuildSummary(const TBuildSummary& summary) {
  // The text takes one separator byte; a placeholder carries the locale's, whatever its length.
  const QString separator = QLocale().decimalPoint();
  QString text = QString::fromStdString(summary.Text('\x01'));
  text.replace(QChar(0x01), separator);
  dialogs_->ShowMessage("sumary", text);
  StopIfRequested("sumary");
}

}  // namespace ept
