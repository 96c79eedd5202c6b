// The main window itself: its start, its controls and its picture.

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextDocumentFragment>

#include "ui/length_legend.h"
#include "ui/tests/tform1_fixture.h"
#include "ui/window_build_view.h"
#include "ui/window_place.h"

namespace ept {

class TestWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void startUp();
  void scrollBarStandsApart();
  void placeWindow_data();
  void placeWindow();
  void closingEndsTheRun();
  void controls();
  void captionsAndHints();
  void statusShowsWhole_data();
  void statusShowsWhole();
  void namesShownAsText();
  void helpAboutAndIcon();
  void screenshot();
};

void TestWindow::initTestCase() { QLocale::setDefault(QLocale::c()); }

void TestWindow::startUp() {
  TFixture fx;
  TForm1& form = fx.form;
  QCOMPARE(form.windowTitle(), QString("entry point table creator"));
  QVERIFY(form.windowFlags() & Qt::Tool);
  QVERIFY(!(form.windowFlags() & Qt::WindowMinMaxButtonsHint));
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // The client keeps its fixed size; the window takes it whole where the screen has room,
  // else shows it through a scroll area, on the screen either way.
  const QWidget* client = form.findChild<QWidget*>("client");
  QCOMPARE(client->width(), 449);
  QVERIFY(client->rect().contains(client->childrenRect()));
  QCOMPARE(form.minimumSize(), form.maximumSize());
  const int below = form.Files1->height() + form.Status1->height();
  const QRect fitted = PlaceWindow(
      QSize(449, client->height() + form.menuWidget()->height() + below), QPoint(252, 91),
      QGuiApplication::primaryScreen()->availableGeometry(), QSize(8, 32),
      form.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + kScrollBarGap);
  QCOMPARE(QRect(form.pos(), form.size()), fitted);
  const auto* scroll = form.findChild<QScrollArea*>("clientScroll");
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  QVERIFY(scroll->viewport()->rect().contains(
      QRect(form.Image2->mapTo(scroll->viewport(), QPoint(0, 0)), form.Image2->size())));
  QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(form.geometry()));

  QCOMPARE(form.ListBox1->count(), 128);
  QCOMPARE(form.ListBox1->item(0)->text(), QString("00"));
  QCOMPARE(form.ListBox1->item(10)->text(), QString("0A"));
  QCOMPARE(form.ListBox1->item(127)->text(), QString("7F"));
  QVERIFY(form.ListBox1->selectedItems().isEmpty());
  QCOMPARE(PaneBytes(*form.Memo1), std::string());
  QCOMPARE(PaneBytes(*form.Memo2), std::string());
  QVERIFY(!form.Image1->HasCanvas());
  QVERIFY(!form.Image2->HasCanvas());

  // The two commands of the first row where they always stood, the settling menu after them;
  // the other two commands on a second row. Every item shows whole.
  const std::vector<std::pair<QMenuBar*, QList<QAction*>>> rows{
      {form.MainMenu1,
       {form.Loadtxtfile1, form.saveentrypointtable1, form.SharedAddresses1->menuAction()}},
      {form.MainMenu2,
       {form.Loadentrypointtable1, form.saveentrypointlist1, form.checkentrypointlist1,
        form.Edit1->menuAction()}},
      {form.MainMenu3, {form.Recent1->menuAction(), form.HelpMenu1->menuAction()}}};
  QStringList captions;
  for (const auto& [bar, items] : rows) {
    QCOMPARE(bar->actions(), items);
    QVERIFY(bar->geometry().bottom() < form.centralWidget()->geometry().top());
    for (int i = 0; i < items.size(); ++i) {
      captions << items[i]->text();
      QVERIFY(items[i]->isVisible());
      const QRect place = bar->actionGeometry(items[i]);
      QVERIFY2(bar->rect().contains(place), qPrintable(items[i]->text()));
      QCOMPARE(bar->actionAt(place.center()), items[i]);
      if (i > 0) QVERIFY(bar->actionGeometry(items[i - 1]).right() < place.left());
    }
  }
  // Each with a mnemonic of its own.
  QCOMPARE(captions,
           (QStringList{"&Load entry point list", "&save entry point table", "s&hared addresses",
                        "Load entry point &table", "save entry point l&ist",
                        "&check entry point list", "&edit", "&recent", "hel&p"}));
  // Alt and a letter reaches one item only, and no two commands share a key: a key that two
  // hold is taken by neither.
  QStringList keys;
  for (const QString& caption : captions) keys << QKeySequence::mnemonic(caption).toString();
  for (const QAction* action : form.actions()) {
    if (!action->shortcut().isEmpty()) keys << action->shortcut().toString();
  }
  for (const QString& key : keys) QVERIFY2(keys.count(key) == 1, qPrintable(key));
  QVERIFY(form.MainMenu1->geometry().bottom() < form.MainMenu2->geometry().top());
  QVERIFY(form.MainMenu2->geometry().bottom() < form.MainMenu3->geometry().top());
  QStringList modes;
  for (const QAction* action : form.SharedAddresses1->actions()) {
    modes << action->text() + (action->isChecked() ? " *" : "");
  }
  QCOMPARE(modes, (QStringList{"&ask for each *", "keep the &first name", "keep the &last name",
                               "use &choices from a file..."}));
  QVERIFY(form.Header48->isChecked() && !form.Header49->isChecked());
  QCOMPARE(form.StatusText(), QString());
  QCOMPARE(form.FilesText(), QString("list: none   charts: none"));
  QVERIFY(!form.Pick() && !form.PrefersFile());

  QCOMPARE(form.OpenDialog1.defaultExt, QString("a"));
  QCOMPARE(form.SaveDialog1.defaultExt, QString("a"));
  QCOMPARE(form.OpenDialog2.defaultExt, QString("hp"));
  QCOMPARE(form.SaveDialog2.defaultExt, QString("hp"));
  QVERIFY(!form.OpenDialog1.save && form.SaveDialog1.save && !form.OpenDialog2.save &&
          form.SaveDialog2.save);
  QCOMPARE(form.OpenDialog1.filters,
           (QStringList{"Entry point lists (*.a *.A)", "Debugger symbol files (*.o *.O)",
                        "All files (*)"}));
  QCOMPARE(form.SaveDialog1.filters, (QStringList{"Entry point lists (*.a *.A)", "All files (*)"}));
  QCOMPARE(form.OpenDialog2.filters,
           (QStringList{"Entry point tables (*.hp *.HP)", "All files (*)"}));
  QCOMPARE(form.SaveDialog2.filters, form.OpenDialog2.filters);
  QVERIFY(QFontInfo(form.Memo1->font()).fixedPitch());
  QVERIFY(QFontInfo(form.Memo2->font()).fixedPitch());
  QCOMPARE(form.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
  QCOMPARE(form.Memo1->font().pointSize(), 8);
  QCOMPARE(form.font().pointSize(), 8);
}

// Where the client scrolls, its scroll bar stands apart from the name pane by a band of its
// own colour, so that the two are not taken for one.
void TestWindow::scrollBarStandsApart() {
  TFixture fx;
  TForm1& form = fx.form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  const auto* scroll = form.findChild<QScrollArea*>("clientScroll");
  const QScrollBar* bar = scroll->verticalScrollBar();
  if (!bar->isVisible()) QSKIP("the screen holds the whole window: no scroll bar");
  // What shows nearest the bar: the name pane where the client shows whole across.
  const QWidget* viewport = scroll->viewport();
  const int paneRight = viewport->mapTo(&form, QPoint(viewport->width(), 0)).x();
  const int barLeft = bar->mapTo(&form, QPoint(0, 0)).x();
  QVERIFY2(barLeft - paneRight >= kScrollBarGap,
           qPrintable(QString("%1 %2").arg(paneRight).arg(barLeft)));
  const QImage shot = form.grab().toImage();
  const int y = form.Memo2->mapTo(&form, QPoint(0, 20)).y() * shot.height() / form.height();
  const auto at = [&](int x) { return shot.pixel(x * shot.width() / form.width(), y); };
  const QRgb band = at(paneRight + kScrollBarGap / 2);
  QVERIFY(band != at(paneRight - 3));
  QVERIFY(band != at(barLeft + bar->width() / 2));
}

void TestWindow::placeWindow_data() {
  QTest::addColumn<QRect>("area");
  QTest::addColumn<QPoint>("place");
  QTest::addColumn<QRect>("placed");
  const QSize wanted(449, 690);
  QTest::newRow("room enough") << QRect(0, 0, 1280, 1024) << QPoint(252, 91)
                               << QRect(QPoint(252, 91), wanted);
  QTest::newRow("the second program")
      << QRect(0, 0, 1280, 1024) << QPoint(276, 115) << QRect(QPoint(276, 115), wanted);
  QTest::newRow("too low: moved up")
      << QRect(0, 0, 1280, 760) << QPoint(252, 91) << QRect(QPoint(252, 38), wanted);
  // 1600 x 1200 at scale factor 2: 800 x 600 free, less a panel at the top.
  QTest::newRow("scale 2: scrolls")
      << QRect(0, 24, 800, 576) << QPoint(252, 91) << QRect(252, 24, 449 + 15, 576 - 32);
  QTest::newRow("narrow") << QRect(0, 0, 300, 1024) << QPoint(252, 91)
                          << QRect(0, 91, 292, 690 + 15);
  QTest::newRow("left of the area")
      << QRect(1280, 0, 1280, 1024) << QPoint(252, 91) << QRect(QPoint(1280, 91), wanted);
}

void TestWindow::placeWindow() {
  QFETCH(QRect, area);
  QFETCH(QPoint, place);
  QFETCH(QRect, placed);
  QCOMPARE(PlaceWindow(QSize(449, 690), place, area, QSize(8, 32), 15), placed);
}

void TestWindow::closingEndsTheRun() {
  TFixture fx;
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fx.form));
  QTimer::singleShot(0, &fx.form, &QWidget::close);
  QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });  // the loop did not end
  QCOMPARE(QCoreApplication::exec(), 0);
  QVERIFY(!fx.form.isVisible());
}

// The layout as the design draws it: the two panes and the hash value list side by side in one
// row, under a line of headings, the charts below them across the whole client, each chart exactly
// as large as the core lays its points and bars out for, and nothing outside the client area.
void TestWindow::controls() {
  TFixture fx;
  const QWidget* client = fx.form.centralWidget()->findChild<QWidget*>("Memo1")->parentWidget();
  QVERIFY(client != nullptr);
  const auto at = [&](const char* name) {
    const QWidget* control = client->findChild<QWidget*>(name);
    return control ? control->geometry() : QRect();
  };
  const QRect memo1 = at("Memo1");
  const QRect list = at("ListBox1");
  const QRect memo2 = at("Memo2");
  const QRect image1 = at("Image1");
  const QRect image2 = at("Image2");
  QCOMPARE(image1.size(), QSize(kScatterWidth, kScatterHeight));
  QCOMPARE(image2.size(), QSize(kHistogramWidth, kHistogramHeight));
  for (const QRect& r : {memo1, list, memo2, image1, image2}) {
    QVERIFY2(
        QRect(QPoint(0, 0), client->size()).contains(r),
        qPrintable(QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
  }
  // One row: left to right, apart, under the headings; the charts below it, one under the other.
  const int top = fx.form.NamesCaption1->geometry().bottom() + 1;
  QVERIFY(top > 0);
  QCOMPARE(memo1.top(), top);
  QVERIFY(memo1.right() < list.left());
  QVERIFY(list.right() < memo2.left());
  QCOMPARE(memo2.right(), client->width() - 1);
  for (const QRect& r : {memo1, list, memo2}) {
    QCOMPARE(r.top(), top);
    QVERIFY(r.bottom() <= image1.top());  // the list's last row may touch the chart's first
  }
  QCOMPARE(image1.left(), 0);
  QCOMPARE(image2.left(), 0);
  QVERIFY(image1.bottom() < image2.top());
}

// What the newcomer reads: hints in the empty panes, a heading over each pane, a caption under
// each chart with the key to the histogram's colours, and over the name pane the hash value
// listed and how many names it has.
void TestWindow::captionsAndHints() {
  TFixture fx;
  TForm1& form = fx.form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(form.Memo1->placeholderText(),
           QString("Load an entry point list (Ctrl+O), or drop a file here"));
  QCOMPARE(form.Memo2->placeholderText(), QString("click a hash value to see its names"));
  // The hints show in the empty panes.
  for (QPlainTextEdit* pane : {form.Memo1, form.Memo2}) {
    const QImage shot = pane->viewport()->grab().toImage();
    const QRgb base = shot.pixel(shot.width() - 2, shot.height() - 2);
    int inked = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < shot.width(); ++x) inked += shot.pixel(x, y) != base;
    }
    QVERIFY2(inked > 20, qPrintable(pane->objectName()));
  }
  // Each caption stands under its chart, whole, above what follows.
  const std::pair<QWidget*, QLabel*> charts[] = {{form.Image1, form.Chart1Caption},
                                                 {form.Image2, form.Chart2Caption}};
  for (const auto& [chart, caption] : charts) {
    QVERIFY(caption->geometry().top() > chart->geometry().bottom());
    QVERIFY(caption->heightForWidth(caption->width()) <= caption->height());
    QVERIFY(!caption->text().isEmpty());
  }
  QVERIFY(form.Chart1Caption->geometry().bottom() < form.Image2->geometry().top());
  QVERIFY(form.Chart1Caption->text().contains("00000 at the bottom to FFFFF at the top"));
  QVERIFY(form.Chart2Caption->text().contains("00 at the left to 7F at the right"));
  QVERIFY(form.Chart2Caption->text().contains("name length"));
  QVERIFY(form.Legend2->geometry().top() > form.Chart2Caption->geometry().bottom());

  // The key's swatches are the histogram's colours: a list of one name per length 1..33, each
  // of its own hash value, stacks each length in its own colour.
  QByteArray list;
  for (int length = 1; length <= 33; ++length) {
    list += "=" + QByteArray(length, 'A') + " EQU #" + QByteArray::number(length, 16) + "\r\n";
  }
  fx.Load(list);
  fx.Build(fx.Path("t.hp"));
  const QImage key = form.Legend2->grab().toImage();
  const QImage histogram = form.Image2->CanvasImage();
  for (int length = 1; length <= 33; ++length) {
    const QRect swatch = form.Legend2->SwatchRect(length);
    QVERIFY(form.Legend2->rect().contains(swatch));
    const QRgb colour = key.pixel(swatch.center());
    QCOMPARE(QColor(colour).rgb(), NameLengthColor(length).rgb());
    // The crc of "A" * length is 65 * length AND 7F: its column holds that colour.
    const int column = (65 * length) & 0x7F;
    const int x = column * histogram.width() / 128 + 1;
    QCOMPARE(histogram.pixel(x, histogram.height() - 1), NameLengthColor(length).rgb());
  }

  QCOMPARE(form.NamesCaption1->text(), QString("names"));
  QCOMPARE(fx.Listing(65), QStringList{"A"});
  QCOMPARE(form.NamesCaption1->text(), QString("hash 41: 1 name"));
  QCOMPARE(fx.Listing(0), QStringList());
  QCOMPARE(form.NamesCaption1->text(), QString("hash 00: 0 names"));
  QCOMPARE(form.Memo2->placeholderText(), QString("no name has this hash value"));
  fx.Load("=AB EQU #1\r\n=BA EQU #2\r\n", "other.a");
  QCOMPARE(form.NamesCaption1->text(), QString("names"));
  QCOMPARE(form.Memo2->placeholderText(), QString("click a hash value to see its names"));
  QCOMPARE(fx.Listing(3), QStringList());
  QCOMPARE(form.NamesCaption1->text(), QString("hash 03"));
  fx.Build(fx.Path("t.hp"));
  QCOMPARE(fx.Listing(3), (QStringList{"AB", "BA"}));
  QCOMPARE(form.NamesCaption1->text(), QString("hash 03: 2 names"));
}

// The text a tooltip shows, as QToolTip takes it: as rich text when it looks like markup.
QString ToolTipShown(const QString& tip) {
  return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

// A message longer than the window is wide shows whole, on a second line, every line within the
// status area; the file line likewise.
void TestWindow::statusShowsWhole_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("short") << "ROM.a";
  QTest::newRow("words") << "the entry points of the ROM of the HP 48 GX revision R, as read.a";
  QTest::newRow("one long word") << QString(60, 'N') + ".a";
}

void TestWindow::statusShowsWhole() {
  QFETCH(QString, name);
  TFixture fx;
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fx.form));
  fx.Load("=A EQU #1\r\n=B EQU #2\r\n", name);
  fx.form.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(fx.form.Memo1, "=C EQU #3");
  const std::pair<QLabel*, QString> labels[] = {{fx.form.Status1, fx.form.StatusText()},
                                                {fx.form.Files1, fx.form.FilesText()}};
  QCOMPARE(fx.form.StatusText(), name + ": 2 entry lines loaded");
  for (const auto& [label, whole] : labels) {
    const QStringList lines = label->text().split('\n');
    QVERIFY2(lines.size() <= 2, qPrintable(label->text()));
    QString joined = lines.join(QString());
    joined.remove(' ');
    QCOMPARE(joined, QString(whole).remove(' '));
    for (const QString& line : lines) {
      QVERIFY2(label->fontMetrics().horizontalAdvance(line) <= label->contentsRect().width(),
               qPrintable(line));
    }
    QVERIFY(label->contentsRect().height() >=
            static_cast<int>(lines.size()) * label->fontMetrics().height());
    QVERIFY(label->geometry().right() < fx.form.width());
  }
}

// Names of files and entries that look like markup show as they are in the status area, its
// tooltips and the error box's text.
void TestWindow::namesShownAsText() {
  TFixture fx;
  const QString name = "<img src=x.png><h1>BIG<h1>.a";  // a file name holds no "/"
  fx.Load("=<b>A</b> EQU #1\r\n=B EQU #2\r\n", name);
  QCOMPARE(fx.form.Status1->textFormat(), Qt::PlainText);
  QCOMPARE(fx.form.Files1->textFormat(), Qt::PlainText);
  QCOMPARE(ToolTipShown(fx.form.Status1->toolTip()), name + ": 2 entry lines loaded");
  QCOMPARE(ToolTipShown(fx.form.Files1->toolTip()), fx.Path(name));
  fx.dialogs.textAnswers << QString("<b>A</b>");
  fx.form.Find1Click();
  QCOMPARE(ToolTipShown(fx.form.Status1->toolTip()), QString("\"<b>A</b>\" found on pane line 1"));
}

// F1 and the help menu: the help page names the keys; the about box the version, the licence
// and the libraries' notices; the window carries the desktop file's icon.
void TestWindow::helpAboutAndIcon() {
  TFixture fx;
  TForm1& form = fx.form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(form.HelpMenu1->actions(), (QList<QAction*>{form.Help1, form.About1}));
  QTest::keyClick(&form, Qt::Key_F1);
  QCOMPARE(fx.dialogs.Calls("message").size(), size_t{1});
  const TDialogCall help = fx.dialogs.Calls("message")[0];
  QCOMPARE(help.first, QString("help"));
  for (const char* words : {"entry point list (.a)", "entry point table (.hp)", "Ctrl+O", "Ctrl+S",
                            "Ctrl+K", "Ctrl+G", "F1"}) {
    QVERIFY2(help.second.contains(words), words);
  }
  form.About1->trigger();
  const TDialogCall about = fx.dialogs.Calls("message").back();
  QCOMPARE(about.first, QString("about eptable-gui"));
  for (const QString& words :
       {QString("eptable-gui ") + EPT_VERSION, QString("MIT licence"), QString("Qt ") + qVersion(),
        QString("GNU Lesser General Public License"), QString("CLI11"), QString("BSD")}) {
    QVERIFY2(about.second.contains(words), qPrintable(words));
  }

  const QIcon icon = form.windowIcon();
  QVERIFY(!icon.isNull());
  const QImage drawn = icon.pixmap(QSize(64, 64)).toImage();
  QVERIFY(!drawn.isNull());
  // The keypad's dark body at its middle left, as the SVG draws it.
  QCOMPARE(QColor(drawn.pixel(8, 40)).name(), QString("#3b3f45"));
}

void TestWindow::screenshot() {
  TFixture fx;
  fx.form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fx.form));
  // A generated list: names of every length 1..33, addresses spread over the address space.
  QByteArray list = "* generated\r\n";
  std::uint32_t seed = 12345;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int length = 1 + static_cast<int>((seed >> 8) % 33);
    QByteArray name;
    for (int c = 0; c < length; ++c) name += static_cast<char>('A' + (seed >> (c % 24)) % 26);
    const unsigned adr = (seed >> 4) % 0x100000 / (1 + (i % 3));
    list += "=" + name + "\tEQU\t#" + QByteArray::number(adr, 16).toUpper() + "\r\n";
  }
  fx.Load(list);
  fx.Build(fx.Path("t.hp"), QList<int>(100, 0));
  QVERIFY(fx.dialogs.Calls("error").empty());
  fx.form.ListBox1->setCurrentRow(0x41);
  const QImage shot = fx.form.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QVERIFY(QDir().mkpath(EPT_SCREENSHOT_DIR));
  QVERIFY(shot.save(EPT_SCREENSHOT_DIR "/main-window.png"));

  // The picture shows both charts as drawn, and the names of the selected hash value.
  // Each chart brought into view where the client scrolls.
  auto* scroll = fx.form.findChild<QScrollArea*>("clientScroll");
  for (TImage* image : {fx.form.Image1, fx.form.Image2}) {
    scroll->ensureWidgetVisible(image, 0, 0);
    const QImage seen = fx.form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area(image->mapTo(&fx.form, QPoint(0, 0)), image->size());
    QCOMPARE(seen.copy(area), image->CanvasImage().convertToFormat(QImage::Format_RGB32));
  }
  scroll->ensureWidgetVisible(fx.form.Memo2, 0, 0);
  QVERIFY(!PaneLines(*fx.form.Memo2).empty());
  const QRect memo2(fx.form.Memo2->mapTo(&fx.form, QPoint(0, 0)), fx.form.Memo2->size());
  const QImage names = shot.copy(memo2);
  const QRgb base = names.pixel(memo2.width() - 3, memo2.height() - 3);
  int inked = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < names.width(); ++x) inked += names.pixel(x, y) != base;
  }
  QVERIFY2(inked > 20, "the names pane shows no text");
}

}  // namespace ept

QTEST_MAIN(ept::TestWindow)
#include "tst_tform1_window.moc"
