#pragma once

#include <QDialog>
#include <QStringList>
#include <cstdint>

class QListWidget;
class QPushButton;

/// The choose-entry dialog "Choose an entry": where several names share one address, the user
/// picks the one that the address index keeps. One instance serves the whole run; created with
/// the main window as its parent, it stays above that window and is never minimised alone.
class TForm2 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent = nullptr);

  /// Shows `names` with the first one selected, with the parent window disabled, and returns
  /// `chosen` once the dialog has closed: the index picked at the latest OK, in this call or an
  /// earlier one (0 when OK was never pressed). When the carried index is not less than the number
  /// of names, the call returns 0, the first name.
  int ChooseEntry(const QStringList& names);

  /// OK: keeps the selected index (0 when nothing is selected) in `chosen` and closes.
  void BitBtn1Click();

  QListWidget* ListBox1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  std::int32_t chosen = 0;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateWidgets();

  bool placed_ = false;
};
