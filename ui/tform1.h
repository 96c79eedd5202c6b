#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "table/charted_entries.h"
#include "table/preferred_names.h"
#include "table/session.h"
#include "table/table_session.h"
#include "ui/window_build_view.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QSettings;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;

namespace ept {

class TDialogs;
class TImage;
class TLengthLegend;

/// A file dialog of the window: its default extension, its filters, its caption (empty for the
/// toolkit's own) and the file name it holds, which it shows in its name field the next time
/// it runs.
struct TWindowFileDialog {
  bool save = false;
  QString defaultExt;
  QStringList filters;
  QString fileName;
  QString title = {};
};

inline const QStringList kListFilters{"Entry point lists (*.a *.A)", "All files (*)"};
/// "Load entry point list" opens a debugger symbol file as well, and converts it.
inline const QStringList kOpenListFilters{"Entry point lists (*.a *.A)",
                                          "Debugger symbol files (*.o *.O)", "All files (*)"};
inline const QStringList kTableFilters{"Entry point tables (*.hp *.HP)", "All files (*)"};

/// The main window "entry point table creator": the list pane, the hash value list with the
/// pane of names filed under the selected value, the two charts, the menu of commands and two
/// lines below that say which files the pane and the charts belong to and what the last
/// command did. It holds two sessions: the list and its builds (Session()), and the table read
/// (TableSession()); the charts and the names pane show whichever came last (Charts()). A
/// build's steps, questions and charts go through the window's build view.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  /// `dialogs` answers the window's questions; it may be set later (SetDialogs), but before
  /// the first command. `place` offsets the window from its usual place, so that a second
  /// program does not cover the first exactly.
  explicit TForm1(TDialogs* dialogs = nullptr, int place = 0, QWidget* parent = nullptr);
  ~TForm1() override;

  void SetDialogs(TDialogs* dialogs);
  /// Where the window keeps what the user chose for the next run: the "shared addresses" mode
  /// and its choices file, the header, the folder of the file dialogs and the recent files.
  /// Read at once; each command that changes them writes them once, before it reports what it
  /// did (WriteSettings). Without it (tests) nothing is kept.
  void UseSettings(QSettings* settings);

  /// Opens `file` as the menus open it, a table when it begins with a table's file header and
  /// a list otherwise, after the question about unsaved edits; refused during a build.
  void OpenFile(const QString& file);
  /// Opens recent file `index` (0 the latest); one that is no longer there is said so and
  /// taken off the list.
  void OpenRecent(int index);
  QStringList RecentFiles() const { return recentFiles_; }
  static constexpr int kRecentCount = 8;
  bool Building() const { return building_; }
  /// The list last handed to the session (a build, a check, a jump), and its last build.
  const TSession& Session() const { return session_; }
  /// The table read last by "Load entry point table", whose dump the pane then shows.
  const TTableSession& TableSession() const { return table_; }
  /// What the charts and the names pane show: the last build of the pane or the table read
  /// since; null once another list or table fills the pane.
  const TChartedEntries* Charts() const { return charts_; }

  // The commands of the menu.
  void Loadtxtfile1Click();
  void Loadentrypointtable1Click();
  void saveentrypointlist1Click();
  void saveentrypointtable1Click();
  /// Lists every line of the pane that a build cannot read; from the listing the user goes to
  /// one of them or takes all lines out of range out of the pane in one edit (Ctrl+Z undoes
  /// it).
  void checkentrypointlist1Click();
  /// "use choices from a file...": reads the names a build prefers; keeps the mode before
  /// when the dialog is cancelled or the file cannot be read.
  void UseChoicesFromFile1Click();
  /// Finds text in the list pane (Ctrl+F), again from the cursor (F3), wrapping at the end.
  void Find1Click();
  void FindNext1Click();
  /// Goes to a line of the file the pane was read from or saved to, or to a line of the pane
  /// where no file gave its lines (a table's dump, a typed list): the session says which.
  void GoToLine1Click();
  void RemovePointers1Click();
  /// The short help page (F1) and the about box.
  void Help1Click();
  void About1Click();
  /// The rule that settles shared addresses without asking; none while "ask for each" or the
  /// choices file (whose names come first, then the dialog asks) is in force.
  std::optional<TPick> Pick() const { return pick_; }
  bool PrefersFile() const { return prefersFile_; }
  // The browser: lists the names filed under the selected hash value in Memo2.
  void ListBox1Click();

  /// The line of the status area: what the last command did.
  QString StatusText() const;
  /// The line of the status area that names the files of the pane and the charts.
  QString FilesText() const;

  QAction* Loadtxtfile1 = nullptr;
  QAction* Loadentrypointtable1 = nullptr;
  QAction* saveentrypointlist1 = nullptr;
  QAction* saveentrypointtable1 = nullptr;
  QAction* checkentrypointlist1 = nullptr;
  QAction* Find1 = nullptr;
  QAction* FindNext1 = nullptr;
  QAction* GoToLine1 = nullptr;
  QAction* RemovePointers1 = nullptr;
  QMenu* Recent1 = nullptr;
  std::array<QAction*, kRecentCount> RecentFiles1{};  // Ctrl+1 ... Ctrl+8
  QAction* NoRecent1 = nullptr;                       // "(none yet)"
  QMenu* HelpMenu1 = nullptr;
  QAction* Help1 = nullptr;
  QAction* About1 = nullptr;
  QMenuBar* MainMenu1 = nullptr;  // its first row
  QMenuBar* MainMenu2 = nullptr;  // its second row
  QMenuBar* MainMenu3 = nullptr;  // its third row: the recent files and the help
  QMenu* SharedAddresses1 = nullptr;
  QAction* AskForEach1 = nullptr;
  QAction* KeepFirstName1 = nullptr;
  QAction* KeepLastName1 = nullptr;
  QAction* UseChoicesFromFile1 = nullptr;
  QMenu* Edit1 = nullptr;  // the pane's find and go to line, and the header of saved tables
  QAction* Header48 = nullptr;
  QAction* Header49 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  QLabel* ListCaption1 = nullptr;    // above Memo1
  QLabel* HashCaption1 = nullptr;    // above ListBox1
  QLabel* NamesCaption1 = nullptr;   // above Memo2: the hash value listed and its count
  QLabel* Chart1Caption = nullptr;   // under Image1: what its axes mean
  QLabel* Chart2Caption = nullptr;   // under Image2: what its axes and colours mean
  TLengthLegend* Legend2 = nullptr;  // the colours of Image2 by name length
  QLabel* Files1 = nullptr;
  QLabel* Status1 = nullptr;
  TWindowFileDialog OpenDialog1{false, "a", kOpenListFilters, {}};
  TWindowFileDialog SaveDialog1{true, "a", kListFilters, {}};
  TWindowFileDialog OpenDialog2{false, "hp", kTableFilters, {}};
  TWindowFileDialog SaveDialog2{true, "hp", kTableFilters, {}};
  // The file of "use choices from a file...".
  TWindowFileDialog OpenDialog3{
      false, "", kListFilters, {}, "Choose the file of names preferred at shared addresses"};

 protected:
  /// A close while a build runs asks whether the build stops (AskStopForClose); the window
  /// closes once the stopped build has ended, or stays open. A close with unsaved edits in the
  /// list pane asks whether to save them first.
  void closeEvent(QCloseEvent* event) override;
  /// While a dialog of the window is open, activating the window gives the dialog the focus.
  void changeEvent(QEvent* event) override;
  /// A file dropped on the window, its panes included, opens as OpenFile opens it.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateWidgets();
  void FormCreate();
  /// Makes the window no larger than the screen's free area (the client then scrolls) and
  /// puts it on that area.
  void FitScreen(int place);

  /// Runs `dialog`, with `preset` in its name field instead of the name it holds when given;
  /// returns false when the user cancels.
  bool Execute(TWindowFileDialog& dialog, const QString& preset = {});
  /// Shows an error of a command in the error box.
  void ShowError(const std::exception& error);
  void ShowStatus(const QString& text);
  void SetBuilding(bool building);
  /// A close during a build: asks whether the build stops for it; if so, the build stops at
  /// once and the window closes after it.
  void AskStopForClose();
  /// Writes the list pane through SaveDialog1; false when cancelled or failed.
  bool SaveList();
  /// Before the pane's text is replaced or the window closes: asks about unsaved edits.
  /// Returns false when the user cancels (or the save they asked for did not happen).
  bool MaybeSaveEdits();
  /// The pane's text was replaced by what `file` holds (a list or a table): the results of an
  /// earlier build go, and the status area names the file.
  void PaneReplaced(const QString& file);
  /// The check of the pane: lists its bad lines until the user closes the listing or goes to
  /// one. True when no bad line is left; `removed` counts the lines the user took out.
  bool ListBadLines(size_t& removed);
  /// Hands the pane's lines to the session, as the list it builds and numbers.
  void PaneToSession();
  /// Selects pane line `lineNo` (0-based) with its line end and shows it.
  void SelectPaneLine(int lineNo);
  /// Takes the pane lines `lineNos` (ascending) out of the pane as one edit.
  void RemovePaneLines(const std::vector<int>& lineNos);
  /// The table's save dialog proposes the list's name with the extension "hp", in the list's
  /// folder (DefaultFileName), whatever was saved or failed before; with no list file, the
  /// name it held last.
  QString ProposedTableName() const;
  /// The list's save dialog proposes the file the pane was read from or saved to.
  QString ProposedListName() const;
  void SetPick(std::optional<TPick> pick, bool prefersFile);
  /// After a build with the choices file: its lines that matched nothing, as a message.
  void ShowUnmatchedPreferences();
  void UpdateFiles();
  /// Reads `file` into the pane as a list, or as a table; false when it was not loaded (the
  /// error shown).
  bool LoadList(const QString& file);
  bool LoadTable(const QString& file);
  static bool DroppedFile(const QMimeData* mime);
  void OpenDropped(const QMimeData* mime);
  void AddRecent(const QString& file);
  void UpdateRecentMenu();
  /// Reads the choices file `file`, which the session refuses when a line is bad, and makes it
  /// the one in force (its mode is the caller's to set). Throws naming the file and the line;
  /// the choices in force stay then.
  void ReadChoicesFile(const QString& file);
  void ReadSettings();
  /// Puts every setting into the settings file and syncs it to the disk. A command calls it
  /// once, after its last change and before its status line or message box; the steps it is
  /// made of (Execute, AddRecent, SetPick) only change the members.
  void WriteSettings();

  TSession session_;
  TTableSession table_;
  const TChartedEntries* charts_ = nullptr;  // session_ or table_, with chartsFile_
  TDialogs* dialogs_;
  std::unique_ptr<TWindowBuildView> view_;
  bool building_ = false;
  bool closePending_ = false;
  bool askingClose_ = false;
  QString lastFolder_;  // the folder of the file chosen last in any file dialog
  // The list file the pane was loaded from or saved to; for a converted file, the list it
  // proposes; none once a table's dump fills the pane.
  QString listFileName_;
  QString paneFile_;    // the file the pane's text came from or went to (a list or a table)
  QString chartsFile_;  // what the charts show: a build of the pane, or a table read
  QString findText_;
  QString statusText_;
  QString filesText_;
  QActionGroup* settleGroup_ = nullptr;
  std::optional<TPick> pick_;
  bool prefersFile_ = false;
  std::string preferredBytes_;  // the choices file in force
  QString preferredFile_;
  QStringList recentFiles_;  // absolute names, the latest first
  QSettings* settings_ = nullptr;
};

}  // namespace ept
