#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <map>

#include "ui/tform2.h"

namespace ept {

namespace {

TChoiceQuestion Question(const QStringList& names) { return {names, "02A4E", 3, 217}; }

// Runs `answer` once the dialog's modal loop is under way.
void WhenShown(TForm2& dialog, const std::function<void()>& answer) {
  QTimer::singleShot(0, &dialog, [&dialog, answer] {
    QVERIFY(dialog.isVisible());
    answer();
  });
}

}  // namespace

class TestTForm2 : public QObject {
  Q_OBJECT

 private slots:
  void layout();
  void answers_data();
  void answers();
  void placeIsKept();
  void wholeNames();
  void minimisedComesBack();
};

void TestTForm2::minimisedComesBack() {
  TForm2 dialog;
  bool restored = false;
  WhenShown(dialog, [&] {
    dialog.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY_WITH_TIMEOUT(!(dialog.windowState() & Qt::WindowMinimized), 2000);
    restored = dialog.isVisible();
    dialog.close();
  });
  dialog.ChooseEntry(Question({"A", "B"}));
  QVERIFY(restored);
}

void TestTForm2::layout() {
  TForm2 dialog;
  QVERIFY(!dialog.isVisible());
  QCOMPARE(dialog.windowTitle(), QString("Choose an entry"));
  QCOMPARE(dialog.size(), QSize(248, 214));
  QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
  QVERIFY(!(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));
  QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  QCOMPARE(dialog.ListBox1->geometry(), QRect(0, 22, 248, 97));
  QCOMPARE(dialog.ListBox1->toolTip(),
           QString("Select the entry you want to be use when GETNAM is called"));
  QCOMPARE(dialog.BitBtn1->geometry(), QRect(8, 126, 75, 25));
  // Every control inside the dialog, none over another, every caption whole.
  const QList<QWidget*> controls{dialog.Label1,        dialog.ListBox1,      dialog.BitBtn1,
                                 dialog.CancelButton1, dialog.FirstForRest1, dialog.LastForRest1};
  for (int i = 0; i < controls.size(); ++i) {
    QVERIFY2(dialog.rect().contains(controls[i]->geometry()),
             qPrintable(controls[i]->objectName()));
    for (int j = 0; j < i; ++j) {
      QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
               qPrintable(controls[i]->objectName() + " over " + controls[j]->objectName()));
    }
  }
  for (QPushButton* button : {dialog.CancelButton1, dialog.FirstForRest1, dialog.LastForRest1}) {
    QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
  }
  QCOMPARE(dialog.BitBtn1->text(), QString("OK"));
  QVERIFY(dialog.BitBtn1->isDefault());
  QVERIFY(!dialog.BitBtn1->icon().isNull());
  QCOMPARE(dialog.chosen, 0);
}

void TestTForm2::answers_data() {
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<int>("carried");
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("pick");
  QTest::addColumn<int>("result");
  QTest::addColumn<int>("chosenAfter");

  const QStringList three{"X3", "X1", "\u00A0Y"};
  QTest::newRow("OK at once") << three << 0 << "ok" << -1 << 0 << 0;
  QTest::newRow("OK at once after an earlier pick") << three << 2 << "ok" << -1 << 0 << 0;
  QTest::newRow("Enter") << three << 0 << "enter" << -1 << 0 << 0;
  QTest::newRow("third name") << three << 0 << "ok" << 2 << 2 << 2;
  QTest::newRow("second name by mouse") << three << 0 << "mouse" << 1 << 1 << 1;
  QTest::newRow("close box, never OK") << three << 0 << "close" << -1 << 0 << 0;
  QTest::newRow("close box carries the last pick") << three << 1 << "close" << -1 << 1 << 1;
  QTest::newRow("close box, carried pick too large")
      << QStringList{"A", "B"} << 2 << "close" << -1 << 0 << 2;
  QTest::newRow("OK with nothing selected") << three << 2 << "unselect" << -1 << 0 << 0;
  QTest::newRow("Escape carries the last pick") << three << 1 << "escape" << -1 << 1 << 1;
  // The ways out leave what OK kept.
  QTest::newRow("Cancel") << three << 1 << "cancel" << 2 << 1 << 1;
  QTest::newRow("the first name for the rest") << three << 2 << "first" << 1 << 2 << 2;
  QTest::newRow("the last name for the rest") << three << 0 << "last" << -1 << 0 << 0;
}

void TestTForm2::answers() {
  QFETCH(QStringList, names);
  QFETCH(int, carried);
  QFETCH(QString, action);
  QFETCH(int, pick);
  QFETCH(int, result);
  QFETCH(int, chosenAfter);
  const std::map<QString, TChoiceAnswer::Kind> kinds{{"cancel", TChoiceAnswer::kCancel},
                                                     {"first", TChoiceAnswer::kFirstRest},
                                                     {"last", TChoiceAnswer::kLastRest}};
  const TChoiceAnswer::Kind kind =
      kinds.count(action) != 0 ? kinds.at(action) : TChoiceAnswer::kPick;

  TForm2 dialog;
  dialog.chosen = carried;
  QStringList shown;
  int selectedAtOpen = -2;
  QString label;
  WhenShown(dialog, [&] {
    for (int i = 0; i < dialog.ListBox1->count(); ++i) shown << dialog.ListBox1->item(i)->text();
    selectedAtOpen = dialog.ListBox1->currentRow();
    QVERIFY(dialog.ListBox1->item(0)->isSelected());
    label = dialog.Label1->text();
    if (pick >= 0 && action != "mouse") dialog.ListBox1->setCurrentRow(pick);
    if (action == "mouse") {
      const QRect item = dialog.ListBox1->visualItemRect(dialog.ListBox1->item(pick));
      QTest::mouseClick(dialog.ListBox1->viewport(), Qt::LeftButton, {}, item.center());
    }
    if (action == "unselect") dialog.ListBox1->clearSelection();
    if (action == "enter") {
      QTest::keyClick(dialog.ListBox1, Qt::Key_Return);
    } else if (action == "close") {
      dialog.close();
    } else if (action == "escape") {
      QTest::keyClick(dialog.ListBox1, Qt::Key_Escape);
    } else if (action == "cancel") {
      QTest::mouseClick(dialog.CancelButton1, Qt::LeftButton);
    } else if (action == "first") {
      QTest::mouseClick(dialog.FirstForRest1, Qt::LeftButton);
    } else if (action == "last") {
      QTest::mouseClick(dialog.LastForRest1, Qt::LeftButton);
    } else {
      QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    }
  });
  const TChoiceAnswer answer = dialog.ChooseEntry(Question(names));
  QCOMPARE(answer.kind, kind);
  if (kind == TChoiceAnswer::kPick) QCOMPARE(answer.index, result);
  QCOMPARE(label, QString("address 02A4E, 3 of 217"));
  QVERIFY(!dialog.isVisible());
  QCOMPARE(shown, names);
  QCOMPARE(selectedAtOpen, 0);
  QCOMPARE(dialog.chosen, chosenAfter);
}

void TestTForm2::placeIsKept() {
  TForm2 dialog;
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QPoint first;
  WhenShown(dialog, [&] {
    first = dialog.frameGeometry().topLeft();
    dialog.move(40, 50);
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
  });
  dialog.ChooseEntry(Question({"A", "B"}));
  const QSize frame = dialog.frameGeometry().size();
  QCOMPARE(first,
           QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2));

  QPoint second;
  WhenShown(dialog, [&] {
    second = dialog.pos();
    dialog.close();
  });
  dialog.ChooseEntry(Question({"A", "B"}));
  QCOMPARE(second, QPoint(40, 50));
}

// A name wider than the list scrolls across to its end; the list keeps its place and size.
void TestTForm2::wholeNames() {
  TForm2 dialog;
  const QStringList names{"DUP", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "ROT"};
  QImage shot;
  int scrollRange = -1;
  int nameWidth = 0;
  int viewWidth = 0;
  QRect firstItem;
  WhenShown(dialog, [&] {
    QTest::qWait(20);  // the list lays out its scroll bar
    shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QScrollBar* bar = dialog.ListBox1->horizontalScrollBar();
    scrollRange = bar->isVisible() ? bar->maximum() : 0;
    nameWidth = dialog.ListBox1->fontMetrics().horizontalAdvance(names[1]);
    viewWidth = dialog.ListBox1->viewport()->width();
    firstItem = dialog.ListBox1->visualItemRect(dialog.ListBox1->item(0));
    dialog.close();
  });
  dialog.ChooseEntry(Question(names));
  QVERIFY(QDir().mkpath(EPT_SCREENSHOT_DIR));
  QVERIFY(shot.save(EPT_SCREENSHOT_DIR "/choose-entry.png"));

  QCOMPARE(dialog.ListBox1->geometry(), QRect(0, 22, 248, 97));
  QVERIFY(nameWidth > viewWidth);
  QVERIFY2(scrollRange + viewWidth >= nameWidth,
           qPrintable(QString("scrolls %1 of %2").arg(scrollRange + viewWidth).arg(nameWidth)));
  // The picture shows the first name selected: its row in the selection colour.
  const QPoint inRow = dialog.ListBox1->viewport()->mapTo(&dialog, firstItem.topLeft()) +
                       QPoint(1, firstItem.height() / 2);
  // The style shades the selection slightly.
  const QColor shown(shot.pixel(inRow));
  const QColor highlight = dialog.ListBox1->palette().color(QPalette::Active, QPalette::Highlight);
  QVERIFY2(std::abs(shown.red() - highlight.red()) + std::abs(shown.green() - highlight.green()) +
                   std::abs(shown.blue() - highlight.blue()) <
               16,
           qPrintable(shown.name() + " is not the selection colour " + highlight.name()));
}

}  // namespace ept

QTEST_MAIN(ept::TestTForm2)
#include "tst_tform2.moc"
