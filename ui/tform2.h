#pragma once

#include <QDialog>
#include <QStringList>
#include <cstdint>

#include "ui/dialogs.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace ept {

/// The choose-entry dialog "Choose an entry": where several names share one address, the user
/// picks the one that the address index keeps. One instance serves the whole run; created with
/// the main window as its parent, it stays above that window and is never minimised alone.
/// Besides OK it offers a way out: Cancel stops the build, and the two "for the rest" buttons
/// settle this address and every later one of the build by a rule.
class TForm2 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent = nullptr);

  /// Shows the question's names with the first one selected, with the parent window disabled,
  /// and returns once the dialog has closed. OK, Enter, Escape and the close box answer kPick
  /// with `chosen`: the index picked at the latest OK, in this call or an earlier one (0 when
  /// OK was never pressed); when that index is not less than the number of names, 0.
  TChoiceAnswer ChooseEntry(const TChoiceQuestion& question);

  /// OK: keeps the selected index (0 when nothing is selected) in `chosen` and closes.
  void BitBtn1Click();

  QLabel* Label1 = nullptr;  // "address 02A4E, 3 of 217"
  QListWidget* ListBox1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* CancelButton1 = nullptr;
  QPushButton* FirstForRest1 = nullptr;
  QPushButton* LastForRest1 = nullptr;
  std::int32_t chosen = 0;

 protected:
  void showEvent(QShowEvent* event) override;
  /// A window manager may offer to minimise the dialog, hints or not: it comes back at once,
  /// since the build waits for its answer and the main window takes no input meanwhile.
  void changeEvent(QEvent* event) override;

 private:
  void CreateWidgets();
  /// Ends the showing with an answer of `kind`.
  void Finish(TChoiceAnswer::Kind kind);

  bool placed_ = false;
  TChoiceAnswer::Kind answer_ = TChoiceAnswer::kPick;
};

}  // namespace ept
