#include "ui/tform1.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/file_io.h"
#include "table/build.h"
#include "table/charts.h"
#include "table/crc_tables.h"
#include "table/summary.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/list_faults.h"
#include "ui/panetext.h"
#include "ui/table_open.h"
#include "ui/timage.h"

namespace {

constexpr int kClientWidth = 449;
constexpr int kClientHeight = 628;
constexpr int kItemHeight = 13;
// Bad lines named in one error box; the box stays on the screen with this many.
constexpr size_t kFaultsShown = 20;

std::string FileNameBytes(const QString& fileName) {
  return QFile::encodeName(fileName).toStdString();
}

QPlainTextEdit* NewPane(QWidget* parent, const char* name) {
  auto* pane = new QPlainTextEdit(parent);
  pane->setObjectName(name);
  pane->setFont(FixedFont());
  pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pane->setTabChangesFocus(true);
  // Tab stops every 8 characters, as in a classic edit control.
  pane->setTabStopDistance(8 * pane->fontMetrics().horizontalAdvance(' '));
  return pane;
}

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

QColor ColorOf(const ept::TColorEntry& entry) {
  if (entry.systemColor >= 0) return SystemColor(entry.systemColor);
  return QColor(entry.red, entry.green, entry.blue);
}

// The error box adds a full stop when the message's last character sorts after ".".
QString ErrorBoxText(const std::string& message) {
  QString text = MessageText(message);
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') text += '.';
  return text;
}

}  // namespace

TForm1::TForm1(ept::TCrcTables& crcTables, TDialogs* dialogs, QWidget* parent)
    : QMainWindow(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint),
      crcTables_(crcTables),
      dialogs_(dialogs) {
  setObjectName("Form1");
  // A tool window does not end the run when it closes unless told; the main window does.
  setAttribute(Qt::WA_QuitOnClose);
  setWindowTitle("entry point table creator");
  setFont(SansFont());
  CreateActions();
  CreateMenus();
  CreateWidgets();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  move(252, 91);
  FormCreate();
}

void TForm1::CreateActions() {
  Loadtxtfile1 = new QAction("Load entry point list", this);
  Loadtxtfile1->setObjectName("Loadtxtfile1");
  connect(Loadtxtfile1, &QAction::triggered, this, &TForm1::Loadtxtfile1Click);

  Loadentrypointtable1 = new QAction("Load entry point table", this);
  Loadentrypointtable1->setObjectName("Loadentrypointtable1");
  connect(Loadentrypointtable1, &QAction::triggered, this, &TForm1::Loadentrypointtable1Click);

  saveentrypointlist1 = new QAction("save entry point list", this);
  saveentrypointlist1->setObjectName("saveentrypointlist1");
  connect(saveentrypointlist1, &QAction::triggered, this, &TForm1::saveentrypointlist1Click);

  saveentrypointtable1 = new QAction("save entry point table", this);
  saveentrypointtable1->setObjectName("saveentrypointtable1");
  connect(saveentrypointtable1, &QAction::triggered, this, &TForm1::saveentrypointtable1Click);

  settleGroup_ = new QActionGroup(this);
  settleGroup_->setExclusive(true);
  const auto settleAction = [this](const char* caption, const char* name, TSettleMode mode) {
    auto* action = new QAction(caption, settleGroup_);
    action->setObjectName(name);
    action->setCheckable(true);
    if (mode != TSettleMode::kFile) {
      connect(action, &QAction::triggered, this, [this, mode] { SetSettleMode(mode); });
    }
    return action;
  };
  AskForEach1 = settleAction("ask for each", "AskForEach1", TSettleMode::kAsk);
  KeepFirstName1 = settleAction("keep the first name", "KeepFirstName1", TSettleMode::kFirst);
  KeepLastName1 = settleAction("keep the last name", "KeepLastName1", TSettleMode::kLast);
  UseChoicesFromFile1 =
      settleAction("use choices from a file...", "UseChoicesFromFile1", TSettleMode::kFile);
  connect(UseChoicesFromFile1, &QAction::triggered, this, &TForm1::UseChoicesFromFile1Click);
  AskForEach1->setChecked(true);
}

// The bar keeps the two commands it always showed in their places, with "shared addresses"
// after them; the commands made visible later take a second row, as a menu bar too wide for
// its window wraps.
void TForm1::CreateMenus() {
  auto* bars = new QWidget(this);
  bars->setObjectName("menuRows");
  auto* rows = new QVBoxLayout(bars);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  MainMenu1 = new QMenuBar(bars);
  MainMenu1->setObjectName("MainMenu1");
  MainMenu2 = new QMenuBar(bars);
  MainMenu2->setObjectName("MainMenu2");
  for (QMenuBar* bar : {MainMenu1, MainMenu2}) {
    bar->setNativeMenuBar(false);
    rows->addWidget(bar);
  }
  MainMenu1->addAction(Loadtxtfile1);
  MainMenu1->addAction(saveentrypointtable1);
  SharedAddresses1 = MainMenu1->addMenu("shared addresses");
  SharedAddresses1->setObjectName("SharedAddresses1");
  SharedAddresses1->addActions(settleGroup_->actions());
  MainMenu2->addAction(Loadentrypointtable1);
  MainMenu2->addAction(saveentrypointlist1);
  setMenuWidget(bars);
}

void TForm1::CreateWidgets() {
  auto* client = new QWidget(this);
  client->setObjectName("client");
  client->setFixedSize(kClientWidth, kClientHeight);
  client->setBackgroundRole(QPalette::Button);
  client->setAutoFillBackground(true);
  setCentralWidget(client);

  Memo1 = NewPane(client, "Memo1");
  Memo1->setGeometry(0, 0, 249, 304);

  ListBox1 = new QListWidget(client);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setGeometry(256, 0, 41, 305);
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setUniformItemSizes(true);
  // A click lists again also when it selects the value already selected, so the user can
  // refresh a listing after a build.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TForm1::ListBox1Click);
  connect(ListBox1, &QListWidget::itemClicked, this, &TForm1::ListBox1Click);

  Memo2 = NewPane(client, "Memo2");
  Memo2->setGeometry(304, 0, 145, 305);

  Image1 = new TImage(client);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 304, 449, 183);

  Image2 = new TImage(client);
  Image2->setObjectName("Image2");
  Image2->setGeometry(0, 488, 449, 137);

  setTabOrder(Memo1, ListBox1);
  setTabOrder(ListBox1, Memo2);
  Memo1->setFocus();
}

void TForm1::FormCreate() {
  for (int i = 0; i < ept::TCrcTables::kCount; ++i) {
    auto* item = new QListWidgetItem(QString("%1").arg(i, 2, 16, QChar('0')).toUpper(), ListBox1);
    item->setSizeHint(QSize(0, kItemHeight));
  }
}

bool TForm1::Execute(TFileDialog& dialog, const QString& preset) {
  const TFileQuestion question{dialog.defaultExt, preset.isEmpty() ? dialog.fileName : preset,
                               dialog.filters, lastFolder_};
  const QString name =
      dialog.save ? dialogs_->SaveFileName(question) : dialogs_->OpenFileName(question);
  if (name.isEmpty()) return false;
  dialog.fileName = name;
  lastFolder_ = QFileInfo(name).absolutePath();
  return true;
}

void TForm1::ShowError(const std::exception& error) {
  dialogs_->ShowError(ErrorBoxText(error.what()));
}

bool TForm1::MaybeSaveEdits() {
  if (!Memo1->document()->isModified()) return true;
  switch (dialogs_->AskSaveChanges("Save changes to the entry point list?")) {
    case TSaveAnswer::kSave:
      return SaveList();
    case TSaveAnswer::kDiscard:
      return true;
    case TSaveAnswer::kCancel:
      break;
  }
  return false;
}

void TForm1::Loadtxtfile1Click() {
  if (building_ || !MaybeSaveEdits()) return;
  OpenDialog1.fileName = "*.a";
  if (!Execute(OpenDialog1)) return;
  try {
    const std::string bytes = ept::ReadFileBytes(FileNameBytes(OpenDialog1.fileName));
    SetPaneBytes(*Memo1, ept::JoinLines(ept::ReadEntryLines(bytes).lines));
    Memo1->document()->setModified(false);
    listFileName_ = OpenDialog1.fileName;
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void TForm1::Loadentrypointtable1Click() {
  if (building_ || !MaybeSaveEdits()) return;
  if (!Execute(OpenDialog2)) return;
  TOpenedTable opened;
  try {
    opened = OpenTableFile(FileNameBytes(OpenDialog2.fileName));
  } catch (const std::exception& e) {
    ShowError(e);
    return;
  }
  SetPaneBytes(*Memo1, opened.list);
  Memo1->document()->setModified(false);
  FillCrcTables(opened, crcTables_);
  const ept::TEntryTable& table = opened.table;
  const int n = table.entryCount();
  for (int i = 0; i < n; ++i) {
    const ept::TTableRecord& record = table.records[static_cast<size_t>(table.addressIndex[i])];
    PlotAddressSlot(i, n, record.adr);
  }
  DrawCrcHistogram(crcTables_);
  ShowBuildSummary(opened.summary);
}

bool TForm1::SaveList() {
  if (!Execute(SaveDialog1)) return false;
  try {
    ept::WriteFileReplacing(FileNameBytes(SaveDialog1.fileName), PaneBytes(*Memo1));
  } catch (const std::exception& e) {
    ShowError(e);
    return false;
  }
  Memo1->document()->setModified(false);
  listFileName_ = SaveDialog1.fileName;
  return true;
}

void TForm1::saveentrypointlist1Click() { SaveList(); }

void TForm1::SetSettleMode(TSettleMode mode) {
  settleMode_ = mode;
  AskForEach1->setChecked(mode == TSettleMode::kAsk);
  KeepFirstName1->setChecked(mode == TSettleMode::kFirst);
  KeepLastName1->setChecked(mode == TSettleMode::kLast);
  UseChoicesFromFile1->setChecked(mode == TSettleMode::kFile);
}

void TForm1::UseChoicesFromFile1Click() {
  const TSettleMode before = settleMode_;
  // The check mark moves when the item is clicked; it stays there only once the file is read.
  SetSettleMode(before);
  if (!Execute(OpenDialog3)) return;
  try {
    const std::string fileName = FileNameBytes(OpenDialog3.fileName);
    preferred_ = ept::ReadPreferenceFile(ept::ReadFileBytes(fileName), fileName);
  } catch (const std::exception& e) {
    ShowError(e);
    return;
  }
  SetSettleMode(TSettleMode::kFile);
}

QString TForm1::ProposedTableName() const {
  if (tableSaved_ || listFileName_.isEmpty()) return SaveDialog2.fileName;
  const QFileInfo list(listFileName_);
  return list.absolutePath() + '/' + list.completeBaseName() + ".hp";
}

void TForm1::ShowLineFaults(const std::vector<std::string>& lines) {
  const std::vector<ept::TLineFault> faults = ept::FindLineFaults(lines);
  if (faults.empty()) return;
  dialogs_->ShowError(MessageText(LineFaultsMessage(faults, kFaultsShown)));
  // The first bad line, selected with its line end: the cursor stands at its start, and a
  // Delete takes the whole line out.
  const QTextBlock block = Memo1->document()->findBlockByNumber(faults.front().lineNo);
  QTextCursor cursor(block);
  const QTextBlock next = block.next();
  cursor.setPosition(next.isValid() ? next.position() : block.position() + block.length() - 1);
  cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
  Memo1->setTextCursor(cursor);
  Memo1->ensureCursorVisible();
  Memo1->setFocus();
}

void TForm1::SetBuilding(bool building) {
  building_ = building;
  for (QMenuBar* bar : {MainMenu1, MainMenu2}) {
    bar->setEnabled(!building);
    for (QAction* action : bar->actions()) action->setEnabled(!building);
  }
}

void TForm1::saveentrypointtable1Click() {
  // ShowStep lets events run, so the command can be entered again from inside a build.
  if (building_) return;
  if (!Execute(SaveDialog2, ProposedTableName())) return;
  // Before any question of the build: a table file that cannot be made is refused at once.
  try {
    ept::CheckFileWritable(FileNameBytes(SaveDialog2.fileName));
  } catch (const std::exception& e) {
    ShowError(e);
    return;
  }
  SetBuilding(true);
  const std::vector<std::string> lines = ept::SplitPaneLines(PaneBytes(*Memo1));
  try {
    ept::BuildTable(lines, FileNameBytes(SaveDialog2.fileName), *this, crcTables_);
    tableSaved_ = true;
  } catch (const ept::Exception& e) {
    if (e.lineNo() >= 0) {
      ShowLineFaults(lines);
    } else {
      ShowError(e);
    }
  } catch (const std::exception& e) {
    ShowError(e);
  }
  SetBuilding(false);
  if (closePending_) {
    closePending_ = false;
    close();
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (building_) {
    closePending_ = true;
    event->ignore();
    return;
  }
  if (!MaybeSaveEdits()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void TForm1::ListBox1Click() {
  const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
  const int h = selected.isEmpty() ? -1 : ListBox1->row(selected.first());
  std::vector<std::string> names;
  if (h >= 0 && h < ept::TCrcTables::kCount) {
    for (const ept::Tentry* entry : crcTables_[h]) names.push_back(entry->name.str());
  }
  SetPaneBytes(*Memo2, ept::JoinLines(names));
}

void TForm1::ShowStep(const std::string& step) {
  setWindowTitle(QString::fromStdString(step));
  QCoreApplication::processEvents();
}

int TForm1::ChooseEntry(std::int32_t adr, const std::vector<std::string>& names) {
  switch (settleMode_) {
    case TSettleMode::kFirst:
      return 0;
    case TSettleMode::kLast:
      return static_cast<int>(names.size()) - 1;
    case TSettleMode::kFile:
      if (const std::optional<int> preferred = ept::PreferredIndex(preferred_, adr, names)) {
        return *preferred;
      }
      break;
    case TSettleMode::kAsk:
      break;
  }
  QStringList list;
  for (const std::string& name : names) list << BytesToPaneText(name);
  return dialogs_->ChooseEntry(list);
}

void TForm1::ShowInformation(const std::string& text) {
  dialogs_->ShowMessage("information", MessageText(text));
}

void TForm1::PlotAddressSlot(int k, int n, std::int32_t adr) {
  QImage& canvas = Image1->Canvas();
  const ept::TPixel p = ept::AddressSlotPixel(k, n, adr, canvas.width(), canvas.height());
  if (canvas.valid(p.x, p.y)) canvas.setPixel(p.x, p.y, qRgb(0, 0, 0));
  Image1->update();
}

void TForm1::DrawCrcHistogram(const ept::TCrcTables& crcTables) {
  QImage& canvas = Image2->Canvas();
  QPainter painter(&canvas);
  for (const ept::THistogramRect& r :
       ept::CrcHistogramRects(crcTables, canvas.width(), canvas.height())) {
    // The rectangle covers the pixels from its left corner up to, not including, its right
    // one, and likewise in height; outline and inside share one colour, so filling it is
    // drawing it outlined and filled. One of height 0 draws nothing.
    const QRect area(QPoint(std::min(r.x1, r.x2), std::min(r.y1, r.y2)),
                     QPoint(std::max(r.x1, r.x2) - 1, std::max(r.y1, r.y2) - 1));
    if (area.isEmpty()) continue;
    painter.fillRect(area, ColorOf(ept::ColorTable[static_cast<size_t>(r.colorIndex)]));
  }
  painter.end();
  Image2->update();
}

void TForm1::ShowBuildSummary(const ept::TBuildSummary& summary) {
  // The text takes one separator byte; a placeholder carries the locale's, whatever its length.
  const QString separator = QLocale().decimalPoint();
  QString text = QString::fromStdString(summary.Text('\x01'));
  text.replace(QChar(0x01), separator);
  dialogs_->ShowMessage("sumary", text);
}
