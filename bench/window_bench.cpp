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
#include "ui/tests/scripted_dialogs.h"
#include "ui/tform1.h"

namespace {

constexpr int kEntries = 24000;

// Names of 4 to 20 characters (the table must stay below 2^20 nibbles), addresses spread over
// the address space, about one in 50 shared with the line before.
QByteArray GeneratedList() {
  QByteArray list = "* generated entry point list\r\n";
  std::uint32_t seed = 2024;
  unsigned adr = 0;
  for (int i = 0; i < kEntries; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const int length = 4 + static_cast<int>((seed >> 16) % 17);
    QByteArray name = QByteArray::number(i, 36).toUpper();
    while (name.size() < length) name += static_cast<char>('A' + (seed >> (name.size() % 20)) % 26);
    if ((seed >> 3) % 50 != 0) adr = (seed >> 8) % 0x100000;
    list += "=" + name + "\tEQU\t#" + QByteArray::number(adr, 16).toUpper().rightJustified(5, '0') +
            "\r\n";
  }
  return list;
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
    if (!file.open(QIODevice::WriteOnly) || file.write(GeneratedList()) < 0) return 1;
  }

  std::vector<double> loads;
  std::vector<double> builds;
  int lines = 0;
  for (int run = 0; run < runs; ++run) {
    ept::TCrcTables tables;
    TForm1 form(tables);
    TScriptedDialogs dialogs(&form);
    form.SetDialogs(&dialogs);
    form.show();
    QCoreApplication::processEvents();

    dialogs.fileAnswers << listPath << dir.filePath("table.hp");
    QElapsedTimer clock;
    clock.start();
    form.Loadtxtfile1Click();
    loads.push_back(clock.nsecsElapsed() / 1e6);
    QCoreApplication::processEvents();  // the pane paints

    clock.start();
    form.saveentrypointtable1Click();
    builds.push_back(clock.nsecsElapsed() / 1e6);
    lines = tables.EntryCount();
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
