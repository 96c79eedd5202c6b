#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <cstddef>

#include "table/build_host.h"
#include "table/preferred_names.h"
#include "ui/shared_choice.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QListWidget;
class QPlainTextEdit;
class TDialogs;
class TImage;

namespace ept {
class TCrcTables;
}

/// A file dialog of the window: its default extension, its filters and the file name it holds,
/// which it shows in its name field the next time it runs.
struct TFileDialog {
  bool save = false;
  QString defaultExt;
  QStringList filters;
  QString fileName;
};

inline const QStringList kListFilters{"Entry point lists (*.a *.A)", "All files (*)"};
inline const QStringList kTableFilters{"Entry point tables (*.hp *.HP)", "All files (*)"};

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
  void Loadentrypointtable1Click();
  void saveentrypointlist1Click();
  void saveentrypointtable1Click();
  /// "use choices from a file...": reads the names a build prefers; keeps the mode before
  /// when the dialog is cancelled or the file cannot be read.
  void UseChoicesFromFile1Click();
  TSettleMode SettleMode() const { return settleMode_; }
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
  QMenuBar* MainMenu1 = nullptr;  // its first row
  QMenuBar* MainMenu2 = nullptr;  // its second row
  QMenu* SharedAddresses1 = nullptr;
  QAction* AskForEach1 = nullptr;
  QAction* KeepFirstName1 = nullptr;
  QAction* KeepLastName1 = nullptr;
  QAction* UseChoicesFromFile1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  TFileDialog OpenDialog1{false, "a", kListFilters, {}};
  TFileDialog SaveDialog1{true, "a", kListFilters, {}};
  TFileDialog OpenDialog2{false, "hp", kTableFilters, {}};
  TFileDialog SaveDialog2{true, "hp", kTableFilters, {}};
  // The file of "use choices from a file...".
  TFileDialog OpenDialog3{false, "", kListFilters, {}};

 protected:
  /// A close while a build runs waits for the build's end: the build uses the window, its
  /// charts and the crc tables until then. A close with unsaved edits in the list pane asks
  /// whether to save them first.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateWidgets();
  void FormCreate();

  /// Runs `dialog`, with `preset` in its name field instead of the name it holds when given;
  /// returns false when the user cancels.
  bool Execute(TFileDialog& dialog, const QString& preset = {});
  /// Shows an error of a command in the error box.
  void ShowError(const std::exception& error);
  void SetBuilding(bool building);
  /// Writes the list pane through SaveDialog1; false when cancelled or failed.
  bool SaveList();
  /// Before the pane's text is replaced or the window closes: asks about unsaved edits.
  /// Returns false when the user cancels (or the save they asked for did not happen).
  bool MaybeSaveEdits();
  /// Names every bad line of `lines` in the error box and selects the first in the pane.
  void ShowLineFaults(const std::vector<std::string>& lines);
  /// The table's save dialog proposes the list's name with the extension "hp" until a table
  /// was saved in this run, then the name it was saved under.
  QString ProposedTableName() const;
  void SetSettleMode(TSettleMode mode);

  ept::TCrcTables& crcTables_;
  TDialogs* dialogs_;
  bool building_ = false;
  bool closePending_ = false;
  QString lastFolder_;    // the folder of the file chosen last in any file dialog
  QString listFileName_;  // the list file the pane was last loaded from or saved to
  QActionGroup* settleGroup_ = nullptr;
  TSettleMode settleMode_ = TSettleMode::kAsk;
  ept::TPreferredNames preferred_;
  bool tableSaved_ = false;  // a build of this run saved its table
};
