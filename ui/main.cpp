// eptable-gui: the desktop program. Start-up and shut-down in their fixed order.

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <memory>
#include <string_view>

#include "ui/about.h"
#include "ui/qtdialogs.h"
#include "ui/tform1.h"
#include "ui/tform2.h"

namespace {

// How many programs ahead of this one still run, counted by the lock each holds for its run; a
// window opens that many steps away from the usual place, up to a few.
int TakePlace(std::unique_ptr<QLockFile>& lock) {
  constexpr int kPlaces = 8;
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  for (int place = 0; place < kPlaces; ++place) {
    auto candidate =
        std::make_unique<QLockFile>(folder + QString("/eptable-gui-place-%1.lock").arg(place));
    candidate->setStaleLockTime(0);
    if (candidate->tryLock(0)) {
      lock = std::move(candidate);
      return place;
    }
  }
  return kPlaces;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before the toolkit starts: no window opens, and no display is needed.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--version" || arg == "--help") {
      const QString text = arg == "--version" ? ept::VersionText() + '\n' : ept::UsageText();
      std::fputs(text.toLocal8Bit().constData(), stdout);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
  }
  QApplication application(argc, argv);
  std::unique_ptr<QLockFile> placeLock;
  const int place = TakePlace(placeLock);
  ept::TForm1 Form1(nullptr, place);  // fills the hash value list
  ept::TForm2 Form2(&Form1);          // hidden until a build asks; it stays above the main window
  ept::TQtDialogs dialogs(&Form1, Form2);
  Form1.SetDialogs(&dialogs);
  // What the user chose comes back at the next run (~/.config/eptable/eptable-gui.conf).
  QSettings settings("eptable", "eptable-gui");
  Form1.UseSettings(&settings);

  Form1.show();
  return application.exec();
}
