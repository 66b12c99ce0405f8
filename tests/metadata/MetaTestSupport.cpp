/*
 * Byte and process helpers for the metadata tests. hex and hexOf turn spaced hex text into bytes
 * and back. run and smallJpeg call outside programs. exifSegmentOf and spliceAfterSoi take JPEG
 * files apart and put them back together at segment level.
 */
#include "tests/metadata/MetaTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace mt {

QByteArray hex(const char* text) {
  QByteArray t(text);
  t.replace(' ', "");
  t.replace('\n', "");
  return QByteArray::fromHex(t);
}

std::string hexOf(const QByteArray& bytes) { return bytes.toHex(' ').toUpper().toStdString(); }

QByteArray u16be(quint16 v) {
  QByteArray b(2, '\0');
  b[0] = char(v >> 8);
  b[1] = char(v);
  return b;
}

QByteArray run(const QString& program, const QStringList& args, int* exitCode) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(10000)) {
    if (exitCode) *exitCode = -1;
    return {};
  }
  // Closing standard input at once means a program that reads it sees the end of input instead of
  // waiting.
  p.closeWriteChannel();
  p.waitForFinished(60000);
  if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return p.readAllStandardOutput();
}

QString goexifFolder() {
  const QString d = QStringLiteral("/usr/share/gocode/src/github.com/rwcarlsen/goexif/exif");
  return QFile::exists(d + QStringLiteral("/sample1.jpg")) ? d : QString();
}

QByteArray exifSegmentOf(const QByteArray& jpeg) {
  qsizetype i = 2;
  // The walk starts past the two SOI bytes. Each segment length is big-endian and counts its own
  // two bytes, so an APP1 of length 0x0010 at offset 2 gives 18 bytes and puts the next marker at
  // offset 20. The walk stops at SOS, after which the marker layout no longer holds.
  while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF) {
    const uchar m = uchar(jpeg[i + 1]);
    const int len = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
    if (m == 0xE1 && jpeg.mid(i + 4, 6) == QByteArray("Exif\0\0", 6)) return jpeg.mid(i, 2 + len);
    if (m == 0xDA) break;
    i += 2 + len;
  }
  return {};
}

QByteArray smallJpeg() {
  static QByteArray cached;
  // An empty result is never cached, so each call after a failed conversion runs convert again.
  if (!cached.isEmpty()) return cached;
  QTemporaryDir dir;
  const QString f = dir.filePath(QStringLiteral("s.jpg"));
  QProcess::execute(QStringLiteral("/usr/bin/convert"),
                    {QStringLiteral("-size"), QStringLiteral("16x12"), QStringLiteral("gradient:red-blue"),
                     QStringLiteral("-strip"), f});
  QFile in(f);
  if (in.open(QIODevice::ReadOnly)) cached = in.readAll();
  return cached;
}

QByteArray spliceAfterSoi(const QByteArray& jpeg, const QByteArray& segment) {
  return jpeg.left(2) + segment + jpeg.mid(2);
}

}  // namespace mt
