// Times the window's two heavy commands on a generated list of 24,000 entries: "Load entry
// point list" (Loadtxtfile1Click) and "save entry point table" (saveentrypointtable1Click,
// charts drawn), with the dialogs answered from a script. Runs headless unless
// QT_QPA_PLATFORM says otherwise. Usage: eptable-gui-bench [runs] [list file]

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "table/crc_tables.h"
#include "tests/support/list_generator.h"
#include "ui/tests/scripted_dialogs.h"
#include "ui/tform1.h"

namespace {

constexpr int kEntries = 24000;

// The shape of the command line's benchmark list: 24,000 entries of names about 12 bytes long
// (close to the largest table there is), a few of them at shared addresses.
std::string GeneratedList() {
  ept::TListShape shape;
  shape.entries = kEntries;
  shape.meanNameLength = 12;
  shape.seed = 2024;
  return ept::GenerateListFile(shape);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  QTemporaryDir dir;
  QString listPath = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("generated.a");
  if (argc <= 2) {
    QFile file(listPath);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QByteArray::fromStdString(GeneratedList())) < 0)
      return 1;
  }

  std::vector<double> loads;
  std::vector<double> builds;
  int lines = 0;
  for (int run = 0; run < runs; ++run) {
    ept::TForm1 form;
    ept::TScriptedDialogs dialogs(&form);
    form.SetDialogs(&dialogs);
    form.show();
    QCoreApplication::processEvents();

    dialogs.fileAnswers << listPath << dir.filePath("table.hp");
    // A list with lines out of range (a real ROM's) is built without them, as the window offers.
    dialogs.faultAnswers << ept::TBadLineAnswer{ept::TBadLineAnswer::kRemoveOutOfRange, 0};
    QElapsedTimer clock;
    clock.start();
    form.Loadtxtfile1Click();
    loads.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    QCoreApplication::processEvents();  // the pane paints

    clock.start();
    form.saveentrypointtable1Click();
    builds.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    lines = form.Session().CrcTables().EntryCount();
    if (!dialogs.Calls("error").empty()) {
      std::fprintf(stderr, "Loadtxtfile1Click %.1f ms; the build failed: %s\n", loads.back(),
                   qPrintable(dialogs.Calls("error")[0].second));
      return 1;
    }
  }
  std::printf("%s: %d entries, %d runs\n", qPrintable(listPath), lines, runs);
  std::printf("Loadtxtfile1Click          median %8.1f ms  min %8.1f ms\n", Median(loads),
              *std::min_element(loads.begin(), loads.end()));
  std::printf("saveentrypointtable1Click  median %8.1f ms  min %8.1f ms\n", Median(builds),
              *std::min_element(builds.begin(), builds.end()));
  return 0;
}
