/*
 * Builds whole-file reads and writes on the piecewise reader and the two-step pending file that
 * each system implements.
 */
#include "io/file_io.h"

// What the file layer does the same way on every system.

namespace ept {

std::string ReadFileBytes(const std::string& fileName) {
  std::string bytes;
  ReadFilePieces(fileName, [&bytes](std::string_view piece) {
    bytes.append(piece);
    return true;
  });
  return bytes;
}

TPendingFile::TPendingFile(const std::string& fileName, std::string_view bytes)
    : TPendingFile(fileName) {
  // The delegated constructor has finished by now, so a throw here still runs the destructor.
  Store(bytes);
}

void CheckFileWritable(const std::string& fileName) { const TPendingFile probe(fileName); }

void CommitAll(std::initializer_list<TPendingFile*> files) {
  for (const bool inPlace : {true, false}) {
    for (TPendingFile* file : files) {
      // A throw here ends both passes, and the files after it stay uncommitted.
      if (file != nullptr && file->inPlace() == inPlace) file->Commit();
    }
  }
}

void WriteFileReplacing(const std::string& fileName, std::string_view bytes) {
  TPendingFile file(fileName, bytes);
  file.Commit();
}

bool IsSameFile(const TFileIdentity& a, const TFileIdentity& b) {
  // Without `known`, two failed lookups, each with volume 0 and index 0, would match.
  return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

}  // namespace ept
