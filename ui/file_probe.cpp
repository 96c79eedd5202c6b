#include "ui/file_probe.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "model/exception.h"

void ProbeFileCreatable(const QString& fileName) {
  QFileInfo target(fileName);
  if (target.isSymLink() && target.exists()) target = QFileInfo(target.canonicalFilePath());
  bool creatable = !target.exists() || (target.isFile() && target.isWritable());
  if (creatable) {
    QTemporaryFile probe(target.absolutePath() + "/.ept.XXXXXX");
    creatable = probe.open();
  }
  if (!creatable) {
    throw ept::Exception("Cannot create file " + QFile::encodeName(fileName).toStdString());
  }
}
