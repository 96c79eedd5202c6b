#pragma once

// The window's side of a table build: the caption shows the steps, the two charts grow, the
// dialogs ask about shared addresses and show the messages.

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "table/build_host.h"
#include "table/preferred_names.h"
#include <optional>

class QWidget;

namespace ept {

class TDialogs;
class TImage;

/// Thrown out of a build when the user cancels it in the choose-entry dialog; nothing has been
/// written by then.
class TBuildCancelled : public std::runtime_error {
 public:
  explicit TBuildCancelled(const std::string& where) : std::runtime_error(where) {}
};

class TWindowBuildHost : public TBuildHost {
 public:
  /// `window` shows the steps in its caption; `addressChart` and `crcChart` are the two charts.
  /// All must outlive the host.
  TWindowBuildHost(QWidget& window, TImage& addressChart, TImage& crcChart)
      : window_(window), addressChart_(addressChart), crcChart_(crcChart) {}

  void SetDialogs(TDialogs* dialogs) { dialogs_ = dialogs; }
  TDialogs* Dialogs() const { return dialogs_; }

  /// Before a build: how its shared addresses are settled. The names of `preferred` (when not
  /// null; it must outlive the build) come first; then `pick` when given, else the dialog asks.
  void BeginBuild(std::optional<TPick> pick, const TPreferredNames* preferred);
  /// The questions the last build asked in the dialog.
  int Asked() const { return asked_; }
  /// The rule the user chose in the dialog for the rest of the last build, if any.
  std::optional<TPick> PickForRest() const { return pickForRest_; }

  /// Both charts back to the window's background.
  void ClearCharts();
  /// The address chart of a table read back: slot k of n designates addresses[k].
  void PlotAddressIndex(const std::vector<std::int32_t>& addresses);

  // TBuildHost
  void ShowStep(const std::string& step) override;
  void SharedAddressesFound(int count) override;
  int ChooseEntry(std::int32_t adr, const std::vector<std::string>& names) override;
  void ShowInformation(const std::string& text) override;
  void PlotAddressSlot(int k, int n, std::int32_t adr) override;
  void DrawCrcHistogram(const TCrcTables& crcTables) override;
  void ShowBuildSummary(const TBuildSummary& summary) override;

 private:
  QWidget& window_;
  TImage& addressChart_;
  TImage& crcChart_;
  TDialogs* dialogs_ = nullptr;
  std::optional<TPick> pick_;
  std::optional<TPick> pickForRest_;
  const TPreferredNames* preferred_ = nullptr;
  int sharedAddresses_ = 0;  // offered in this build
  int offered_ = 0;          // of them, settled so far
  int asked_ = 0;            // of them, asked in the dialog
};

}  // namespace ept
