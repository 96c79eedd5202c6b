#include "ui/tform2.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "ui/fonts.h"
#include "ui/modal_run.h"

namespace ept {
namespace {

// Wide enough for the caption and the longest button; the list shows seven names.
constexpr int kClientWidth = 248;
constexpr int kClientHeight = 214;
constexpr int kItemHeight = 13;
// Room the list's style leaves beside an item's text.
constexpr int kTextMargin = 8;

}  // namespace

TForm2::TForm2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("Form2");
  setWindowTitle("Choose an entry");
  setFixedSize(kClientWidth, kClientHeight);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setFont(SansFont());
  CreateWidgets();
}

void TForm2::CreateWidgets() {
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(4, 2, kClientWidth - 8, 18);
  Label1->setTextFormat(Qt::PlainText);

  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setGeometry(0, 22, kClientWidth, 97);
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setUniformItemSizes(true);
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ListBox1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  ListBox1->setToolTip("Select the entry you want to be use when GETNAM is called");
  Label1->setBuddy(ListBox1);

  BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setGeometry(8, 126, 75, 25);
  BitBtn1->setDefault(true);
  BitBtn1->setAutoDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);

  CancelButton1 =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "&Cancel build", this);
  CancelButton1->setObjectName("CancelButton1");
  CancelButton1->setGeometry(91, 126, kClientWidth - 99, 25);
  CancelButton1->setAutoDefault(false);
  CancelButton1->setToolTip("Stop the build; no table is written");
  connect(CancelButton1, &QPushButton::clicked, this, [this] { Finish(TChoiceAnswer::kCancel); });

  FirstForRest1 = new QPushButton("keep the &first name for the rest", this);
  FirstForRest1->setObjectName("FirstForRest1");
  FirstForRest1->setGeometry(8, 156, kClientWidth - 16, 25);
  FirstForRest1->setAutoDefault(false);
  connect(FirstForRest1, &QPushButton::clicked, this,
          [this] { Finish(TChoiceAnswer::kFirstRest); });

  LastForRest1 = new QPushButton("keep the &last name for the rest", this);
  LastForRest1->setObjectName("LastForRest1");
  LastForRest1->setGeometry(8, 184, kClientWidth - 16, 25);
  LastForRest1->setAutoDefault(false);
  connect(LastForRest1, &QPushButton::clicked, this, [this] { Finish(TChoiceAnswer::kLastRest); });

  setTabOrder(ListBox1, BitBtn1);
  setTabOrder(BitBtn1, CancelButton1);
  setTabOrder(CancelButton1, FirstForRest1);
  setTabOrder(FirstForRest1, LastForRest1);
}

TChoiceAnswer TForm2::ChooseEntry(const TChoiceQuestion& question) {
  const QStringList& names = question.names;
  Label1->setText(QString("address %1, %2 of %3")
                      .arg(question.address)
                      .arg(question.number)
                      .arg(question.count));
  ListBox1->clear();
  // Items as wide as the widest name, so that the list scrolls across to the end of a long one.
  int width = 0;
  for (const QString& name : names) {
    width = std::max(width, ListBox1->fontMetrics().horizontalAdvance(name) + kTextMargin);
  }
  for (const QString& name : names) {
    auto* item = new QListWidgetItem(name, ListBox1);
    item->setSizeHint(QSize(width, kItemHeight));
  }
  ListBox1->setCurrentRow(0);
  ListBox1->setFocus();
  answer_ = TChoiceAnswer::kPick;
  RunBesideParent(*this);
  TChoiceAnswer answer;
  answer.kind = answer_;
  answer.index = chosen >= 0 && chosen < names.size() ? chosen : 0;
  return answer;
}

void TForm2::BitBtn1Click() {
  const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
  chosen = selected.isEmpty() ? 0 : ListBox1->row(selected.first());
  accept();
}

void TForm2::Finish(TChoiceAnswer::Kind kind) {
  answer_ = kind;
  reject();
}

void TForm2::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMinimized)) {
    return;
  }
  QTimer::singleShot(0, this, [this] {
    if (!isVisible()) return;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
  });
}

// Centred on the screen the first time, once the frame's size is known; later showings keep
// the place where the dialog was last, since a moved window keeps its position while hidden.
void TForm2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (placed_) return;
  placed_ = true;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  const QSize frame = frameGeometry().size();
  move(std::max(0, area.x() + (area.width() - frame.width()) / 2),
       std::max(0, area.y() + (area.height() - frame.height()) / 2));
}

}  // namespace ept
