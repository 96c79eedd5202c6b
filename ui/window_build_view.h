#pragma once

// The window's side of a table build: the caption shows the steps, the two charts grow, the
// dialogs ask about shared addresses and show the messages. The session and the build decide;
// this shows and asks.

#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "table/build_view.h"
#include "table/charted_entries.h"
#include "table/preferred_names.h"

class QWidget;

namespace ept {

class TDialogs;
class TImage;

/// The colour of the histogram's segments of names of `length` (1..33) characters.
QColor NameLengthColor(int length);

/// Thrown out of a build when the user cancels it in the choose-entry dialog; nothing has been
/// written by then.
class TBuildCancelled : public std::runtime_error {
 public:
  explicit TBuildCancelled(const std::string& where) : std::runtime_error(where) {}
};

class TWindowBuildView : public TBuildView {
 public:
  /// `window` shows the steps in its caption; `addressChart` and `crcChart` are the two charts.
  /// Both must outlive the view.
  TWindowBuildView(QWidget& window, TImage& addressChart, TImage& crcChart)
      : window_(window), addressChart_(addressChart), crcChart_(crcChart) {}

  void SetDialogs(TDialogs* dialogs) { dialogs_ = dialogs; }

  /// Before a build.
  void BeginBuild();
  /// The questions the last build asked in the dialog.
  int Asked() const { return asked_; }
  /// The rule the user chose in the dialog for the rest of the last build, if any.
  std::optional<TPick> PickForRest() const { return pickForRest_; }
  /// Stops the build under way at its next step, question or message, which then throws
  /// TBuildCancelled; the window asks this when it is to close during a build.
  void RequestStop() { stopRequested_ = true; }
  /// After a build: a stop requested too late for it stops nothing later.
  void EndBuild() { stopRequested_ = false; }
  /// Whether the last build drew on the charts (it may have failed after that).
  bool Drew() const { return drew_; }

  /// Both charts back to the window's background.
  void ClearCharts();
  /// Draws both charts of `entries` (a table read back).
  void DrawCharts(const TChartedEntries& entries);

  // TBuildView
  void ShowStep(const std::string& step) override;
  void SharedAddressesFound(int count) override;
  TEntryChoice ChooseEntry(int place, std::int32_t adr, const std::vector<std::string>& names,
                           int rulePick) override;
  void ShowInformation(const std::string& text) override;
  void PlotAddressSlot(int k, int n, std::int32_t adr) override;
  void DrawCrcHistogram(const TCrcTables& crcTables) override;
  void ShowBuildSummary(const TBuildSummary& summary) override;

 private:
  QWidget& window_;
  TImage& addressChart_;
  TImage& crcChart_;
  TDialogs* dialogs_ = nullptr;
  std::optional<TPick> pickForRest_;
  int sharedAddresses_ = 0;  // offered in this build
  int asked_ = 0;            // of them, asked in the dialog
  bool stopRequested_ = false;
  bool drew_ = false;

  /// Throws TBuildCancelled at `where` once a stop is requested.
  void StopIfRequested(const QString& where) const;
};

}  // namespace ept
