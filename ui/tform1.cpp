#include "ui/tform1.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "io/file_io.h"
#include "io/file_readers.h"
#include "model/default_name.h"
#include "model/entry_list_text.h"
#include "model/exception.h"
#include "model/number_format.h"
#include "nibble/hpstream.h"
#include "table/build.h"
#include "table/line_jump.h"
#include "table/summary.h"
#include "ui/about.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/length_legend.h"
#include "ui/panetext.h"
#include "ui/timage.h"
#include "ui/window_place.h"

// The library's resources (the icon) are linked in only where they are asked for.
static void InitResources() { Q_INIT_RESOURCE(eptable_gui); }

namespace ept {
namespace {

constexpr int kClientWidth = 449;
constexpr int kItemHeight = 13;
// The usual place of the window, and how far each further program moves it.
constexpr QPoint kPlace(252, 91);
constexpr int kPlaceStep = 24;

// The core's name for a file written from `from` (DefaultFileName), in `from`'s folder.
QString DefaultName(const QString& from, TWrittenFile kind) {
  return QString::fromStdString(DefaultFileName(from.toStdString(), kind));
}

// "1 line", "2 lines" (CountText).
QString Count(qint64 n, const char* one, const char* many) {
  return QString::fromStdString(CountText(n, one, many));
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

// Each line of the status area takes two lines of text, so that a long message shows whole.
constexpr int kStatusLines = 2;
constexpr int kStatusMargin = 3;

// What the name pane shows before a hash value is chosen.
const char* const kNoHashHint = "click a hash value to see its names";

QLabel* NewCaption(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QLabel* NewStatusLine(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setContentsMargins(kStatusMargin, 0, kStatusMargin, 0);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setFixedWidth(kClientWidth);
  label->setFixedHeight(kStatusLines * label->fontMetrics().lineSpacing() + 2);
  return label;
}

// `text` broken into lines no wider than `width`: after a blank where one is near enough, else
// anywhere. Past `maxLines` the last line ends in an ellipsis.
QString WrapText(const QString& text, const QFontMetrics& metrics, int width, int maxLines) {
  QStringList lines;
  QString rest = text;
  while (!rest.isEmpty()) {
    if (static_cast<int>(lines.size()) == maxLines - 1 ||
        metrics.horizontalAdvance(rest) <= width) {
      lines << metrics.elidedText(rest, Qt::ElideRight, width);
      break;
    }
    qsizetype fit = 1;
    while (fit < rest.size() && metrics.horizontalAdvance(rest.left(fit + 1)) <= width) ++fit;
    const qsizetype blank = rest.lastIndexOf(' ', fit);
    const qsizetype cut = blank > fit / 2 ? blank + 1 : fit;
    lines << rest.left(cut).trimmed();
    rest = rest.mid(cut);
  }
  return lines.join('\n');
}

// A tooltip that shows `text` as it is, markup and all.
QString PlainToolTip(const QString& text) {
  if (text.isEmpty()) return {};
  return "<p style='white-space:pre'>" + text.toHtmlEscaped() + "</p>";
}

// The error box adds a full stop when the message's last character sorts after ".".
QString ErrorBoxText(const std::string& message) {
  QString text = MessageText(message);
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') text += '.';
  return text;
}

// Alt alone enters the first row of the menu bar and highlights its first item, as desktop
// programs do, though the desktop's style may not. The second row is reached by mnemonics.
class TAltEntersMenuStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
  // The item the keys are on is drawn as the one the mouse opened: some styles draw no
  // highlight for it otherwise.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarItem && item != nullptr && (item->state & State_Selected) &&
        widget != nullptr && widget->hasFocus()) {
      QStyleOptionMenuItem selected = *item;
      selected.state |= State_Sunken;
      QProxyStyle::drawControl(element, &selected, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

// The scroll area of the client, with room between the client and its scroll bars.
class TClientScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  void SetBarGaps(int right, int bottom) { setViewportMargins(0, 0, right, bottom); }
};

// A wait cursor for as long as it lives.
class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace

TForm1::TForm1(TDialogs* dialogs, int place, QWidget* parent)
    : QMainWindow(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint),
      dialogs_(dialogs) {
  setObjectName("Form1");
  // A tool window does not end the run when it closes unless told; the main window does.
  setAttribute(Qt::WA_QuitOnClose);
  setWindowTitle("entry point table creator");
  InitResources();
  setWindowIcon(QIcon(":/icons/eptable.svg"));
  setFont(SansFont());
  CreateActions();
  CreateMenus();
  CreateWidgets();
  view_ = std::make_unique<TWindowBuildView>(*this, *Image1, *Image2);
  view_->SetDialogs(dialogs_);
  connect(Memo1->document(), &QTextDocument::modificationChanged, this, &TForm1::UpdateFiles);
  FormCreate();
  FitScreen(place);
  UpdateFiles();
}

TForm1::~TForm1() = default;

void TForm1::SetDialogs(TDialogs* dialogs) {
  dialogs_ = dialogs;
  view_->SetDialogs(dialogs);
}

void TForm1::CreateActions() {
  const auto command = [this](const char* caption, const char* name, const QKeySequence& keys,
                              void (TForm1::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, handler);
    addAction(action);
    return action;
  };
  Loadtxtfile1 = command("&Load entry point list", "Loadtxtfile1", QKeySequence("Ctrl+O"),
                         &TForm1::Loadtxtfile1Click);
  saveentrypointtable1 = command("&save entry point table", "saveentrypointtable1",
                                 QKeySequence("Ctrl+S"), &TForm1::saveentrypointtable1Click);
  Loadentrypointtable1 = command("Load entry point &table", "Loadentrypointtable1",
                                 QKeySequence("Ctrl+Shift+O"), &TForm1::Loadentrypointtable1Click);
  saveentrypointlist1 = command("save entry point l&ist", "saveentrypointlist1",
                                QKeySequence("Ctrl+Shift+S"), &TForm1::saveentrypointlist1Click);
  checkentrypointlist1 = command("&check entry point list", "checkentrypointlist1",
                                 QKeySequence("Ctrl+K"), &TForm1::checkentrypointlist1Click);
  Find1 = command("&find...", "Find1", QKeySequence("Ctrl+F"), &TForm1::Find1Click);
  FindNext1 = command("find &next", "FindNext1", QKeySequence("F3"), &TForm1::FindNext1Click);
  GoToLine1 =
      command("&go to line...", "GoToLine1", QKeySequence("Ctrl+G"), &TForm1::GoToLine1Click);
  // The window's form of `eptable build --skip-pointers`.
  RemovePointers1 = command("remove &pointer lines", "RemovePointers1",
                            QKeySequence("Ctrl+Shift+P"), &TForm1::RemovePointers1Click);
  Help1 = command("&help", "Help1", QKeySequence(Qt::Key_F1), &TForm1::Help1Click);
  for (int i = 0; i < kRecentCount; ++i) {
    auto* action = new QAction(this);
    action->setObjectName(QString("RecentFile%1").arg(i + 1));
    action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setVisible(false);
    connect(action, &QAction::triggered, this, [this, i] { OpenRecent(i); });
    addAction(action);
    RecentFiles1[static_cast<size_t>(i)] = action;
  }
  NoRecent1 = new QAction("(none yet)", this);
  NoRecent1->setObjectName("NoRecent1");
  NoRecent1->setEnabled(false);
  About1 = command("&about eptable-gui", "About1", QKeySequence(), &TForm1::About1Click);

  settleGroup_ = new QActionGroup(this);
  settleGroup_->setExclusive(true);
  const auto settleAction = [this](const char* caption, const char* name) {
    auto* action = new QAction(caption, settleGroup_);
    action->setObjectName(name);
    action->setCheckable(true);
    return action;
  };
  AskForEach1 = settleAction("&ask for each", "AskForEach1");
  KeepFirstName1 = settleAction("keep the &first name", "KeepFirstName1");
  KeepLastName1 = settleAction("keep the &last name", "KeepLastName1");
  UseChoicesFromFile1 = settleAction("use &choices from a file...", "UseChoicesFromFile1");
  connect(AskForEach1, &QAction::triggered, this, [this] {
    SetPick(std::nullopt, false);
    WriteSettings();
  });
  connect(KeepFirstName1, &QAction::triggered, this, [this] {
    SetPick(TPick::kFirst, false);
    WriteSettings();
  });
  connect(KeepLastName1, &QAction::triggered, this, [this] {
    SetPick(TPick::kLast, false);
    WriteSettings();
  });
  connect(UseChoicesFromFile1, &QAction::triggered, this, &TForm1::UseChoicesFromFile1Click);
  AskForEach1->setChecked(true);

  auto* headers = new QActionGroup(this);
  Header48 = new QAction("HP 4&8 (\"HPHP48-X\")", headers);
  Header48->setObjectName("Header48");
  Header49 = new QAction("HP 4&9 (\"HPHP49-X\")", headers);
  Header49->setObjectName("Header49");
  for (QAction* action : headers->actions()) {
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, &TForm1::WriteSettings);
  }
  Header48->setChecked(true);
}

// The bar keeps the two commands it always showed in their places, with "shared addresses"
// after them; the other commands take a second row, as a menu bar too wide for its window
// wraps, and the recent files and the help a third. The order never changes.
void TForm1::CreateMenus() {
  auto* bars = new QWidget(this);
  bars->setObjectName("menuRows");
  auto* rows = new QVBoxLayout(bars);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  setMenuWidget(bars);
  // A bar looks at its style for Alt when it joins its window: the style comes first.
  MainMenu1 = new QMenuBar;
  MainMenu1->setObjectName("MainMenu1");
  auto* altStyle = new TAltEntersMenuStyle;
  altStyle->setParent(MainMenu1);
  MainMenu1->setStyle(altStyle);
  MainMenu2 = new QMenuBar;
  MainMenu2->setObjectName("MainMenu2");
  MainMenu3 = new QMenuBar;
  MainMenu3->setObjectName("MainMenu3");
  for (QMenuBar* bar : {MainMenu1, MainMenu2, MainMenu3}) {
    bar->setNativeMenuBar(false);
    rows->addWidget(bar);
  }
  MainMenu1->addAction(Loadtxtfile1);
  MainMenu1->addAction(saveentrypointtable1);
  SharedAddresses1 = MainMenu1->addMenu("s&hared addresses");
  SharedAddresses1->setObjectName("SharedAddresses1");
  SharedAddresses1->addActions(settleGroup_->actions());
  Recent1 = MainMenu3->addMenu("&recent");
  Recent1->setObjectName("Recent1");
  Recent1->addAction(NoRecent1);
  for (QAction* action : RecentFiles1) Recent1->addAction(action);
  MainMenu2->addAction(Loadentrypointtable1);
  MainMenu2->addAction(saveentrypointlist1);
  MainMenu2->addAction(checkentrypointlist1);
  Edit1 = MainMenu2->addMenu("&edit");
  Edit1->setObjectName("Edit1");
  Edit1->addActions({Find1, FindNext1, GoToLine1, RemovePointers1});
  Edit1->addSection("header of the tables saved");
  Edit1->addActions({Header48, Header49});
  HelpMenu1 = MainMenu3->addMenu("hel&p");
  HelpMenu1->setObjectName("HelpMenu1");
  HelpMenu1->addActions({Help1, About1});
}

void TForm1::CreateWidgets() {
  auto* central = new QWidget(this);
  central->setObjectName("central");
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* scroll = new TClientScrollArea(central);
  scroll->setObjectName("clientScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  // The band between the client and a scroll bar of the window.
  scroll->setBackgroundRole(QPalette::Dark);
  scroll->setAutoFillBackground(true);
  scroll->setWidgetResizable(false);
  auto* client = new QWidget;
  client->setObjectName("client");
  client->setBackgroundRole(QPalette::Button);
  client->setAutoFillBackground(true);
  client->setFont(SansFont());
  scroll->setWidget(client);
  column->addWidget(scroll, 1);

  Files1 = NewStatusLine(central, "Files1");
  Status1 = NewStatusLine(central, "Status1");
  column->addWidget(Files1);
  column->addWidget(Status1);
  setCentralWidget(central);

  // The classic controls keep their sizes and places among themselves; a line of headings
  // stands above the panes, and a caption under each chart says what it shows.
  const int line = client->fontMetrics().lineSpacing();
  const int top = line + 2;
  const int caption = 2 * line + 2;
  ListCaption1 = NewCaption(client, "ListCaption1", "entry point list");
  ListCaption1->setGeometry(2, 0, 247, top);
  HashCaption1 = NewCaption(client, "HashCaption1", "hash");
  HashCaption1->setGeometry(256, 0, 48, top);
  NamesCaption1 = NewCaption(client, "NamesCaption1", "names");
  NamesCaption1->setGeometry(304, 0, 145, top);

  Memo1 = NewPane(client, "Memo1");
  Memo1->setGeometry(0, top, 249, 304);
  Memo1->setPlaceholderText("Load an entry point list (Ctrl+O), or drop a file here");
  Memo1->setAccessibleName("entry point list");
  ListCaption1->setBuddy(Memo1);

  ListBox1 = new QListWidget(client);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setGeometry(256, top, 41, 305);
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setUniformItemSizes(true);
  ListBox1->setAccessibleName("hash values");
  HashCaption1->setBuddy(ListBox1);
  // A click lists again also when it selects the value already selected, so the user can
  // refresh a listing after a build.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TForm1::ListBox1Click);
  connect(ListBox1, &QListWidget::itemClicked, this, &TForm1::ListBox1Click);

  Memo2 = NewPane(client, "Memo2");
  Memo2->setGeometry(304, top, 145, 305);
  Memo2->setPlaceholderText(kNoHashHint);
  Memo2->setAccessibleName("names of the hash value");
  NamesCaption1->setBuddy(Memo2);

  Image1 = new TImage(client);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, top + 304, 449, 183);
  Image1->setAccessibleName("address index chart");
  Chart1Caption = NewCaption(client, "Chart1Caption",
                             "address index: one dot per slot, slot 0 at the left; its address "
                             "up, from 00000 at the bottom to FFFFF at the top");
  Chart1Caption->setWordWrap(true);
  Chart1Caption->setGeometry(2, top + 487, 445, caption);

  Image2 = new TImage(client);
  Image2->setObjectName("Image2");
  Image2->setGeometry(0, top + 488 + caption, 449, 137);
  Image2->setAccessibleName("crc lists chart");
  Chart2Caption = NewCaption(client, "Chart2Caption",
                             "crc lists: a column per hash value, 00 at the left to 7F at the "
                             "right, as high as its list is full; stacked by name length:");
  Chart2Caption->setWordWrap(true);
  const int below = Image2->geometry().bottom() + 1;
  Chart2Caption->setGeometry(2, below, 445, caption);
  Legend2 = new TLengthLegend(client);
  Legend2->setObjectName("Legend2");
  Legend2->setGeometry(0, below + caption, 449, 10 + line);
  Image1->setAccessibleDescription(Chart1Caption->text());
  Image2->setAccessibleDescription(Chart2Caption->text());
  client->setFixedSize(kClientWidth, Legend2->geometry().bottom() + 4);

  // A file dropped on a pane opens; text dragged within a pane still moves as text.
  setAcceptDrops(true);
  Memo1->viewport()->installEventFilter(this);
  Memo2->viewport()->installEventFilter(this);

  setTabOrder(Memo1, ListBox1);
  setTabOrder(ListBox1, Memo2);
  Memo1->setFocus();
}

void TForm1::FormCreate() {
  for (int i = 0; i < TCrcTables::kCount; ++i) {
    auto* item = new QListWidgetItem(QString("%1").arg(i, 2, 16, QChar('0')).toUpper(), ListBox1);
    item->setSizeHint(QSize(0, kItemHeight));
  }
}

void TForm1::FitScreen(int place) {
  const int statusHeight = Files1->sizeHint().height() + Status1->sizeHint().height();
  const int menuHeight = menuWidget()->sizeHint().height();
  const QSize wanted(kClientWidth,
                     findChild<QWidget*>("client")->height() + statusHeight + menuHeight);
  const QPoint where = kPlace + QPoint(place, place) * kPlaceStep;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    setFixedSize(wanted);
    move(where);
    return;
  }
  // The frame is not known before the window is shown; this much is left for it. Where the
  // client scrolls, a band stands between it and the window's scroll bar, so that the bar is
  // not taken for one of the panes'.
  const QRect fitted =
      PlaceWindow(wanted, where, screen->availableGeometry(), QSize(8, 32),
                  style()->pixelMetric(QStyle::PM_ScrollBarExtent) + kScrollBarGap);
  const bool across = fitted.width() < wanted.width();
  const bool down = fitted.height() < wanted.height();
  static_cast<TClientScrollArea*>(findChild<QScrollArea*>("clientScroll"))
      ->SetBarGaps(down ? kScrollBarGap : 0, across ? kScrollBarGap : 0);
  setFixedSize(fitted.size());
  move(fitted.topLeft());
}

bool TForm1::Execute(TWindowFileDialog& dialog, const QString& preset) {
  const TFileQuestion question{dialog.defaultExt, preset.isEmpty() ? dialog.fileName : preset,
                               dialog.filters, lastFolder_, dialog.title};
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

void TForm1::ShowStatus(const QString& text) {
  Status1->setText(
      WrapText(text, Status1->fontMetrics(), kClientWidth - 2 * kStatusMargin, kStatusLines));
  Status1->setToolTip(PlainToolTip(text));
  statusText_ = text;
}

QString TForm1::StatusText() const { return statusText_; }

QString TForm1::FilesText() const { return filesText_; }

void TForm1::UpdateFiles() {
  QString text = "list: " + (paneFile_.isEmpty() ? QString("none") : ShortName(paneFile_));
  if (Memo1->document()->isModified()) text += " (edited)";
  text += "   charts: " + (chartsFile_.isEmpty() ? QString("none") : chartsFile_);
  filesText_ = text;
  Files1->setText(
      WrapText(text, Files1->fontMetrics(), kClientWidth - 2 * kStatusMargin, kStatusLines));
  Files1->setToolTip(PlainToolTip(paneFile_));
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

void TForm1::PaneReplaced(const QString& file) {
  Memo1->document()->setModified(false);
  paneFile_ = file;
  view_->ClearCharts();
  charts_ = nullptr;
  chartsFile_.clear();
  // No hash value stays selected beside a name pane that no longer lists it.
  ListBox1->clearSelection();
  ListBox1->setCurrentItem(nullptr);
  ListBox1Click();
  UpdateFiles();
}

void TForm1::Loadtxtfile1Click() {
  if (building_ || !MaybeSaveEdits()) return;
  OpenDialog1.fileName = "*.a";
  if (!Execute(OpenDialog1)) return;
  LoadList(OpenDialog1.fileName);
}

bool TForm1::LoadList(const QString& file) {
  const QString name = ShortName(file);
  QString status;
  try {
    const TWaitCursor wait;
    const std::string fileName = FileNameBytes(file);
    // A file that is no list is refused before it fills the pane; the pane stays as it was. A
    // symbol file is read whole: its NUL bytes end no text.
    const TOpenedFile& opened =
        session_.LoadList(ReadListOrTableFile(fileName), FileNameBytes(name));
    if (opened.Refused()) throw Exception(opened.text).InFile(fileName);
    SetPaneBytes(*Memo1, session_.ListText());
    listFileName_ = file;
    PaneReplaced(file);
    if (opened.kind == TOpenedKind::kConvertedTable ||
        opened.kind == TOpenedKind::kConvertedSymbols) {
      // The pane holds no copy of the file: saving the list proposes a list file of its own.
      listFileName_ = DefaultName(file, TWrittenFile::kList);
      status = name + ": " + QString::fromStdString(opened.text);
    } else {
      status = QString("%1: %2 loaded")
                   .arg(name)
                   .arg(Count(session_.LineCount(), "entry line", "entry lines"));
    }
    if (session_.ListByteOrderMark()) {
      status += "; " + QString::fromUtf8(kByteOrderMarkNotice.data(),
                                         static_cast<qsizetype>(kByteOrderMarkNotice.size()));
    }
  } catch (const std::exception& e) {
    WriteSettings();
    ShowStatus(name + " not loaded");
    ShowError(e);
    return false;
  }
  AddRecent(file);
  WriteSettings();
  ShowStatus(status);
  return true;
}

void TForm1::Loadentrypointtable1Click() {
  if (building_ || !MaybeSaveEdits()) return;
  if (!Execute(OpenDialog2)) return;
  LoadTable(OpenDialog2.fileName);
}

bool TForm1::LoadTable(const QString& file) {
  const QString name = ShortName(file);
  const std::string fileName = FileNameBytes(file);
  TTableDump dump;
  TBuildSummary summary;
  try {
    const TWaitCursor wait;
    const std::string bytes = ReadTableFileBytes(fileName);
    try {
      table_.OpenTable(bytes);
      dump = table_.Dump();
      summary = table_.TableSummary();
    } catch (const Exception& e) {
      throw e.InFile(fileName);
    }
  } catch (const std::exception& e) {
    WriteSettings();
    ShowStatus(name + " not loaded");
    ShowError(e);
    return false;
  }
  SetPaneBytes(*Memo1, dump.list);
  session_.ForgetLoadedLines();
  // The pane holds no list file now: saving it proposes the table's name (ProposedListName),
  // not the list's read before.
  listFileName_.clear();
  PaneReplaced(file);
  table_.ShowTable();
  view_->DrawCharts(table_);
  charts_ = &table_;
  chartsFile_ = name;
  UpdateFiles();
  AddRecent(file);
  WriteSettings();
  ShowStatus(QString("%1: table of %2 loaded")
                 .arg(name)
                 .arg(Count(table_.Table().entryCount(), "entry", "entries")));
  view_->ShowBuildSummary(summary);
  return true;
}

QString TForm1::ProposedListName() const {
  if (!listFileName_.isEmpty()) return listFileName_;
  if (paneFile_.isEmpty()) return SaveDialog1.fileName;
  // A pane read from a table: the table's name with the list's extension.
  return DefaultName(paneFile_, TWrittenFile::kList);
}

bool TForm1::SaveList() {
  if (!Execute(SaveDialog1, ProposedListName())) return false;
  const QString name = ShortName(SaveDialog1.fileName);
  try {
    WriteFileReplacing(FileNameBytes(SaveDialog1.fileName), PaneBytes(*Memo1));
  } catch (const std::exception& e) {
    WriteSettings();
    ShowStatus("list not saved");
    ShowError(e);
    return false;
  }
  Memo1->document()->setModified(false);
  listFileName_ = SaveDialog1.fileName;
  paneFile_ = SaveDialog1.fileName;
  // The file holds the pane's lines now: the messages and go to line name them by it.
  session_.ListSaved(PaneBytes(*Memo1), FileNameBytes(name));
  UpdateFiles();
  AddRecent(SaveDialog1.fileName);
  WriteSettings();
  ShowStatus("list saved: " + name);
  return true;
}

void TForm1::saveentrypointlist1Click() { SaveList(); }

void TForm1::SetPick(std::optional<TPick> pick, bool prefersFile) {
  pick_ = pick;
  prefersFile_ = prefersFile;
  AskForEach1->setChecked(!pick && !prefersFile);
  KeepFirstName1->setChecked(pick == TPick::kFirst);
  KeepLastName1->setChecked(pick == TPick::kLast);
  UseChoicesFromFile1->setChecked(prefersFile);
  // A "&" of the file's name is shown, not taken for a mnemonic.
  UseChoicesFromFile1->setText(prefersFile ? "use &choices from a file... (" +
                                                 ShortName(preferredFile_).replace('&', "&&") + ")"
                                           : QString("use &choices from a file..."));
}

void TForm1::UseChoicesFromFile1Click() {
  const std::optional<TPick> pickBefore = pick_;
  const bool fileBefore = prefersFile_;
  // The check mark moves when the item is clicked; it stays there only once the file is read.
  SetPick(pickBefore, fileBefore);
  if (!Execute(OpenDialog3)) return;
  const QString name = ShortName(OpenDialog3.fileName);
  const QString inForce = fileBefore
                              ? "the choices of " + ShortName(preferredFile_) + " stay in force"
                              : "no choices file is in force";
  try {
    ReadChoicesFile(OpenDialog3.fileName);
  } catch (const std::exception& e) {
    WriteSettings();
    ShowStatus(name + " refused: " + inForce);
    ShowError(e);
    return;
  }
  SetPick(std::nullopt, true);
  WriteSettings();
  QString status = "choices of " + name + " in force";
  if (StartsWithByteOrderMark(preferredBytes_)) {
    status += "; " + QString::fromUtf8(kByteOrderMarkNotice.data(),
                                       static_cast<qsizetype>(kByteOrderMarkNotice.size()));
  }
  ShowStatus(status);
}

QString TForm1::ProposedTableName() const {
  if (listFileName_.isEmpty()) return SaveDialog2.fileName;
  return DefaultName(listFileName_, TWrittenFile::kTable);
}

void TForm1::PaneToSession() {
  const QString list = paneFile_.isEmpty() ? QString("the pane") : ShortName(paneFile_);
  session_.SetListText(PaneBytes(*Memo1), FileNameBytes(list));
}

void TForm1::SelectPaneLine(int lineNo) {
  // The line selected with its line end: the cursor stands at its start, and a Delete takes
  // the whole line out.
  const QTextBlock block = Memo1->document()->findBlockByNumber(lineNo);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  const QTextBlock next = block.next();
  cursor.setPosition(next.isValid() ? next.position() : block.position() + block.length() - 1);
  cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
  Memo1->setTextCursor(cursor);
  Memo1->ensureCursorVisible();
  Memo1->setFocus();
}

void TForm1::RemovePaneLines(const std::vector<int>& lineNos) {
  QTextDocument& document = *Memo1->document();
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  for (auto it = lineNos.rbegin(); it != lineNos.rend(); ++it) {
    const QTextBlock block = document.findBlockByNumber(*it);
    if (!block.isValid()) continue;
    const QTextBlock next = block.next();
    if (next.isValid()) {
      cursor.setPosition(block.position());
      cursor.setPosition(next.position(), QTextCursor::KeepAnchor);
    } else {
      // The last line: its line break is the one before it.
      const QTextBlock previous = block.previous();
      cursor.setPosition(previous.isValid() ? previous.position() + previous.length() - 1
                                            : block.position());
      cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
  }
  cursor.endEditBlock();
}

bool TForm1::ListBadLines(size_t& removed) {
  removed = 0;
  const QString name = paneFile_.isEmpty() ? QString("the pane") : ShortName(paneFile_);
  for (;;) {
    PaneToSession();
    const std::vector<TReportedLine> faults = session_.BadLines();
    if (faults.empty()) return true;
    TBadLineListing listing;
    listing.title = QString("%1 of the %2 of %3 cannot be read")
                        .arg(faults.size())
                        .arg(Count(session_.LineCount(), "line", "lines"))
                        .arg(name);
    for (const TReportedLine& fault : faults) {
      // The line as every face names it, ended with a full stop as the error box ends one.
      QString text = MessageText(fault.Text());
      if (!fault.reason.empty() && static_cast<unsigned char>(fault.reason.back()) > '.') {
        text += '.';
      }
      listing.lines << text;
    }
    const int cursorLine = Memo1->textCursor().blockNumber();
    for (size_t i = 0; i < faults.size(); ++i) {
      if (faults[i].line - 1 >= cursorLine) {
        listing.current = static_cast<int>(i);
        break;
      }
    }
    std::vector<int> outOfRange;
    for (const TReportedLine& fault : faults) {
      if (fault.outOfRange) outOfRange.push_back(fault.line - 1);
    }
    listing.outOfRange = static_cast<int>(outOfRange.size());
    ShowStatus(listing.title);
    const TBadLineAnswer answer = dialogs_->ShowBadLines(listing);
    switch (answer.kind) {
      case TBadLineAnswer::kGoTo:
        if (answer.index >= 0 && answer.index < static_cast<int>(faults.size())) {
          SelectPaneLine(faults[static_cast<size_t>(answer.index)].line - 1);
          ShowStatus(listing.lines[answer.index]);
        }
        return false;
      case TBadLineAnswer::kRemoveOutOfRange:
        if (outOfRange.empty()) return false;
        RemovePaneLines(outOfRange);
        removed += outOfRange.size();
        UpdateFiles();
        ShowStatus(QString("%1 out of range taken out of the pane (Ctrl+Z puts them back)")
                       .arg(Count(static_cast<qint64>(outOfRange.size()), "line", "lines")));
        if (outOfRange.size() == faults.size()) return true;
        break;  // the listing again, of the lines left
      case TBadLineAnswer::kClose:
        return false;
    }
  }
}

void TForm1::checkentrypointlist1Click() {
  if (building_) return;
  size_t removed = 0;
  if (!ListBadLines(removed)) return;
  const QString name = paneFile_.isEmpty() ? QString("the pane") : ShortName(paneFile_);
  const size_t count = SplitPaneLines(PaneBytes(*Memo1)).size();
  if (removed > 0) {
    ShowStatus(QString("%1 out of range taken out (Ctrl+Z puts them back); no bad line in the %2 "
                       "left")
                   .arg(Count(static_cast<qint64>(removed), "line", "lines"))
                   .arg(Count(static_cast<qint64>(count), "line", "lines")));
  } else {
    ShowStatus(QString("no bad line in the %1 of %2")
                   .arg(Count(static_cast<qint64>(count), "line", "lines"))
                   .arg(name));
  }
}

void TForm1::Find1Click() {
  const std::optional<QString> text = dialogs_->AskText("find", "&Find in the list:", findText_);
  if (!text || text->isEmpty()) return;
  findText_ = *text;
  FindNext1Click();
}

void TForm1::FindNext1Click() {
  if (findText_.isEmpty()) {
    Find1Click();
    return;
  }
  if (!Memo1->find(findText_)) {
    // Again from the top.
    const QTextCursor before = Memo1->textCursor();
    Memo1->moveCursor(QTextCursor::Start);
    if (!Memo1->find(findText_)) {
      Memo1->setTextCursor(before);
      ShowStatus("\"" + findText_ + "\" is not in the list");
      return;
    }
  }
  Memo1->setFocus();
  ShowStatus(QString("\"%1\" found on pane line %2")
                 .arg(findText_)
                 .arg(Memo1->textCursor().blockNumber() + 1));
}

void TForm1::GoToLine1Click() {
  PaneToSession();
  const bool fromFile = session_.LinesGoByFile();
  const std::vector<int> fileLines = session_.FileLines();
  const int paneLines = Memo1->document()->blockCount();
  const QString label = QString("&Line of %1 (1 to %2):")
                            .arg(fromFile ? ShortName(paneFile_) : QString("the pane"))
                            .arg(LastJumpLine(fromFile, fileLines, paneLines));
  const std::optional<QString> text = dialogs_->AskText("go to line", label, {});
  if (!text) return;
  const TLineJump jump = JumpToLine(text->toStdString(), fromFile, fileLines, paneLines);
  if (jump.paneLine >= 0) SelectPaneLine(jump.paneLine);
  ShowStatus(QString::fromStdString(jump.status));
}

void TForm1::RemovePointers1Click() {
  if (building_) return;
  // The session says which lines hold a pointer; the pane loses them in one edit.
  PaneToSession();
  std::vector<int> lineNos;
  for (const TReportedLine& pointer : session_.LeaveOutPointers())
    lineNos.push_back(pointer.line - 1);
  if (lineNos.empty()) {
    ShowStatus("no line of the pane holds a value of 6 or more digits: nothing taken out");
    return;
  }
  RemovePaneLines(lineNos);
  UpdateFiles();
  ShowStatus(QString("%1 with a value of 6 or more digits (a pointer, not a ROM address) taken "
                     "out of the pane (Ctrl+Z puts them back)")
                 .arg(Count(static_cast<qint64>(lineNos.size()), "line", "lines")));
}

void TForm1::Help1Click() { dialogs_->ShowMessage("help", HelpText()); }

void TForm1::About1Click() { dialogs_->ShowMessage("about eptable-gui", AboutText()); }

void TForm1::SetBuilding(bool building) {
  building_ = building;
  for (QMenuBar* bar : {MainMenu1, MainMenu2, MainMenu3}) {
    bar->setEnabled(!building);
    for (QAction* action : bar->actions()) action->setEnabled(!building);
  }
  for (QAction* action : actions()) action->setEnabled(!building);
}

void TForm1::ShowUnmatchedPreferences() {
  const std::vector<TPreferenceFault> faults = session_.UnmatchedPreferences();
  if (faults.empty()) return;
  QString text;
  for (const TPreferenceFault& fault : faults) {
    if (!text.isEmpty()) text += '\n';
    text += QString("%1:%2: ").arg(ShortName(preferredFile_)).arg(fault.fileLine) +
            MessageText(fault.reason);
  }
  dialogs_->ShowMessage("choices that matched nothing", text);
}

void TForm1::saveentrypointtable1Click() {
  // ShowStep lets events run, so the command can be entered again from inside a build.
  if (building_) return;
  // Every bad line is named before the save dialog, and may be mended at once.
  size_t removed = 0;
  if (!ListBadLines(removed)) return;
  if (!Execute(SaveDialog2, ProposedTableName())) return;
  const QString name = ShortName(SaveDialog2.fileName);
  // Before any question of the build: a table file that cannot be made is refused at once.
  try {
    CheckFileWritable(FileNameBytes(SaveDialog2.fileName));
  } catch (const std::exception& e) {
    WriteSettings();
    ShowStatus("table not saved");
    ShowError(e);
    return;
  }
  SetBuilding(true);
  bool saved = false;
  PaneToSession();
  session_.SetRule({pick_.value_or(TPick::kFirst), !pick_});
  view_->BeginBuild();
  const std::string_view header = Header49->isChecked() ? kHP49Header : kHP48Header;
  try {
    if (prefersFile_) {
      session_.SetPreferences(preferredBytes_, FileNameBytes(preferredFile_));
    } else {
      session_.ClearPreferences();
    }
    const TSessionBuild built = session_.Build(header, view_.get());
    if (!built.ok()) {
      // The check passed these lines: the build's own word on the first.
      throw Exception(built.badLines.front().Text());
    }
    WriteFileReplacing(FileNameBytes(SaveDialog2.fileName), built.tableFile);
    saved = true;
    AddRecent(SaveDialog2.fileName);
    WriteSettings();
    QString text = QString("table saved: %1, %2, %3")
                       .arg(name)
                       .arg(Count(static_cast<qint64>(built.tableFile.size()), "byte", "bytes"))
                       .arg(Count(session_.KeptLineCount(), "entry", "entries"));
    if (const std::optional<TPick> rest = view_->PickForRest()) {
      text += rest == TPick::kFirst ? "; the first name kept from the dialog on"
                                    : "; the last name kept from the dialog on";
    }
    if (!built.pointerWarning.empty()) {
      text += "; warning: " + QString::fromStdString(built.pointerWarning) +
              " (edit > remove pointer lines leaves them out)";
    }
    ShowStatus(text);
    if (prefersFile_) ShowUnmatchedPreferences();
  } catch (const TBuildCancelled& cancelled) {
    WriteSettings();
    ShowStatus(QString("build cancelled at %1: nothing written").arg(cancelled.what()));
  } catch (const std::exception& e) {
    WriteSettings();
    ShowStatus("table not saved");
    ShowError(e);
  }
  view_->EndBuild();
  // The charts show this build from its first point on, saved or not.
  if (view_->Drew()) {
    charts_ = &session_;
    chartsFile_ = "build of " + (paneFile_.isEmpty() ? QString("the pane") : ShortName(paneFile_));
    if (Memo1->document()->isModified()) chartsFile_ += " (edited)";
    if (!saved) chartsFile_ += ", not saved";
    UpdateFiles();
  }
  SetBuilding(false);
  if (closePending_) {
    closePending_ = false;
    close();
  }
}

void TForm1::AskStopForClose() {
  askingClose_ = true;
  const bool stop = dialogs_->Confirm("close",
                                      "A table is being built. Stop the build and close the "
                                      "window? Nothing of this build is written.",
                                      "&Stop and close", "&Go on building");
  askingClose_ = false;
  if (!stop) {
    ShowStatus("the build goes on; the window stays open");
    return;
  }
  closePending_ = true;
  view_->RequestStop();
  // The dialog the build waits on closes as its close box would; the build then stops.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    if (dialog != nullptr && dialog->isVisible() && dialog->parentWidget() == this) {
      dialog->reject();
    }
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (building_) {
    // The build uses the window, its charts and the crc tables to its end: the user says at
    // once whether it stops.
    event->ignore();
    if (!closePending_ && !askingClose_) AskStopForClose();
    return;
  }
  if (!MaybeSaveEdits()) {
    event->ignore();
    return;
  }
  WriteSettings();
  QMainWindow::closeEvent(event);
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  // The window is disabled while its dialog runs beside it; a modal box blocks it.
  QWidget* dialog = QApplication::activeModalWidget();
  if (dialog == nullptr && !isEnabled()) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w != this && w->isVisible() && w->isWindow() && w->parentWidget() == this &&
          (w->windowFlags() & Qt::Dialog) == Qt::Dialog) {
        dialog = w;
      }
    }
  }
  if (dialog == nullptr || dialog == this) return;
  QTimer::singleShot(0, dialog, [dialog] {
    dialog->raise();
    dialog->activateWindow();
  });
}

void TForm1::ListBox1Click() {
  const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
  const int h = selected.isEmpty() ? -1 : ListBox1->row(selected.first());
  // Once another list or table is in the pane, the last build's tables are not shown.
  const bool current = charts_ != nullptr;
  const std::vector<std::string> names =
      current ? charts_->CrcNames(h) : std::vector<std::string>();
  SetPaneBytes(*Memo2, JoinLines(names));
  if (h < 0) {
    NamesCaption1->setText("names");
    Memo2->setPlaceholderText(kNoHashHint);
    return;
  }
  const QString hash = ListBox1->item(h)->text();
  NamesCaption1->setText(current
                             ? QString("hash %1: %2")
                                   .arg(hash)
                                   .arg(Count(static_cast<qint64>(names.size()), "name", "names"))
                             : QString("hash %1").arg(hash));
  Memo2->setPlaceholderText(current ? "no name has this hash value"
                                    : "build a table or load one to see its names");
}

}  // namespace ept
