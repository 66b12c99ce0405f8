#pragma once
// Small helpers of the metadata tests: bytes from hex text, runs of outside tools, the
// camera samples of the goexif package.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>

namespace mt {

// "01 12 00 03" -> bytes; blanks are ignored.
QByteArray hex(const char* text);
std::string hexOf(const QByteArray& bytes);  // "01 12 00 03"
QByteArray u16be(quint16 v);

// Runs a program and returns its standard output (empty when it cannot start).
QByteArray run(const QString& program, const QStringList& args, int* exitCode = nullptr);

// The folder of the goexif camera samples, or empty when the package is not installed.
QString goexifFolder();
// The first Exif APP1 segment of a JPEG file (marker included), or empty.
QByteArray exifSegmentOf(const QByteArray& jpeg);
// A small valid JPEG made by ImageMagick (cached per test process), or empty without it.
QByteArray smallJpeg();
// The small JPEG with the segment inserted right after its SOI.
QByteArray spliceAfterSoi(const QByteArray& jpeg, const QByteArray& segment);

}  // namespace mt

#define OV_SKIP_WITHOUT_GOEXIF()                                                          \
  do {                                                                                    \
    if (mt::goexifFolder().isEmpty())                                                     \
      GTEST_SKIP() << "golang-github-rwcarlsen-goexif-dev (camera samples) is not installed"; \
  } while (0)
