#pragma once

#include <QMainWindow>
#include <QString>

#include "table/build_host.h"

class QAction;
class QListWidget;
class QPlainTextEdit;
class TDialogs;
class TImage;

namespace ept {
class TCrcTables;
}

/// A file dialog of the window: its default extension and the file name it holds, which it
/// shows in its name field the next time it runs.
struct TFileDialog {
  bool save = false;
  QString defaultExt;
  QString fileName;
};

/// The main window "entry point table creator": the list pane, the hash value list with the
/// pane of names filed under the selected value, the two charts, and the menu of commands.
/// It is the front end of the table build.
class TForm1 : public QMainWindow, public ept::TBuildHost {
  Q_OBJECT

 public:
  /// `crcTables` are the tables of the last build, which the browser reads; they must outlive
  /// the window. `dialogs` answers the window's questions; it may be set later (SetDialogs),
  /// but before the first command.
  explicit TForm1(ept::TCrcTables& crcTables, TDialogs* dialogs = nullptr,
                  QWidget* parent = nullptr);

  void SetDialogs(TDialogs* dialogs) { dialogs_ = dialogs; }
  bool Building() const { return building_; }

  // The commands of the menu.
  void Loadtxtfile1Click();
  void saveentrypointlist1Click();
  void saveentrypointtable1Click();
  // The browser: lists the names filed under the selected hash value in Memo2.
  void ListBox1Click();

  // ept::TBuildHost
  void ShowStep(const std::string& step) override;
  int ChooseEntry(std::int32_t adr, const std::vector<std::string>& names) override;
  void ShowInformation(const std::string& text) override;
  void PlotAddressSlot(int k, int n, std::int32_t adr) override;
  void DrawCrcHistogram(const ept::TCrcTables& crcTables) override;
  void ShowBuildSummary(const ept::TBuildSummary& summary) override;

  QAction* Loadtxtfile1 = nullptr;
  QAction* Loadentrypointtable1 = nullptr;
  QAction* saveentrypointlist1 = nullptr;
  QAction* saveentrypointtable1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  TFileDialog OpenDialog1{false, "a", {}};
  TFileDialog SaveDialog1{true, "a", {}};
  TFileDialog OpenDialog2{false, "hp", {}};
  TFileDialog SaveDialog2{true, "hp", {}};

 protected:
  /// A close while a build runs waits for the build's end: the build uses the window, its
  /// charts and the crc tables until then.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateWidgets();
  void FormCreate();

  /// Runs `dialog`; returns false when the user cancels.
  bool Execute(TFileDialog& dialog);
  /// Shows an error of a command in the error box.
  void ShowError(const std::exception& error);
  void SetBuilding(bool building);

  ept::TCrcTables& crcTables_;
  TDialogs* dialogs_;
  bool building_ = false;
  bool closePending_ = false;
};
