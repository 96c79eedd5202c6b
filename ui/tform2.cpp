#include "ui/tform2.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <algorithm>

#include "ui/fonts.h"
#include "ui/modal_run.h"

namespace {

constexpr int kClientWidth = 124;
constexpr int kClientHeight = 134;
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
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setGeometry(0, 0, 121, 97);
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setUniformItemSizes(true);
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ListBox1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  ListBox1->setToolTip("Select the entry you want to be use when GETNAM is called");

  BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setGeometry(24, 104, 75, 25);
  BitBtn1->setDefault(true);
  BitBtn1->setAutoDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);

  setTabOrder(ListBox1, BitBtn1);
}

int TForm2::ChooseEntry(const QStringList& names) {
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
  RunBesideParent(*this);
  return chosen >= 0 && chosen < names.size() ? chosen : 0;
}

void TForm2::BitBtn1Click() {
  const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
  chosen = selected.isEmpty() ? 0 : ListBox1->row(selected.first());
  accept();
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
