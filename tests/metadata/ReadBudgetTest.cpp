// Reading any file takes a bounded amount of memory: files whose entries all point at one
// large value, or whose texts inflate to far more than the file, are read within 64 MB
// plus four times the file's size, and count as damaged. Each file is read in a child
// process, whose resident memory is measured (and which ends itself long before the
// machine runs short).
#include <gtest/gtest.h>
#include <zlib.h>

#include "metadata/CImage.h"
#include "metadata/CPNG.h"
#include "metadata/MetadataFormat.h"
#include "tests/metadata/MetaTestSupport.h"
#include "tests/support/MemoryBound.h"
#include "tests/support/TestSupport.h"

namespace {

QByteArray le16(quint32 v) { return QByteArray(1, char(v)) + char(v >> 8); }
QByteArray le32(quint32 v) { return le16(v & 0xFFFF) + le16(v >> 16); }

QByteArray entry(quint16 tag, quint16 format, quint32 count, quint32 value) {
  return le16(tag) + le16(format) + le32(count) + le32(value);
}

// A JPEG around an APP1 "Exif" segment holding these TIFF bytes.
QByteArray jpegWithExif(const QByteArray& tiff) {
  const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
  return QByteArray("\xFF\xD8\xFF\xE1", 4) + mt::u16be(quint16(body.size() + 2)) + body +
         QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10) + QByteArray(64, '\x11') +
         QByteArray("\xFF\xD9", 2);
}

// IFD0's 2700 entries all point at one value of 33 000 bytes: 89 MB copied from 66 KB.
QByteArray exifWithSharedValue() {
  const QByteArray tiff = testenv::tiffWithSharedValue(2700, 33000);
  return jpegWithExif(tiff);
}

// A Canon maker note of 1000 entries, each pointing at one value of 50 000 bytes that lies
// outside the note (a reader copies it, and carries a copy with the note): 100 MB.
QByteArray makerNoteWithSharedValue() {
  const quint32 exifAt = 8 + 2 + 2 * 12 + 4;     // after IFD0
  const quint32 noteAt = exifAt + 2 + 12 + 4;    // after the Exif directory
  const quint32 noteLength = 2 + 1000 * 12 + 4;
  const quint32 makeAt = noteAt + noteLength;    // right after the note: nothing extends it
  const quint32 valueAt = makeAt + 6;
  QByteArray t = QByteArray("II\x2A\0", 4) + le32(8);
  t += le16(2) + entry(0x010F, 2, 6, makeAt) + entry(0x8769, 4, 1, exifAt) + le32(0);
  t += le16(1) + entry(0x927C, 7, noteLength, noteAt) + le32(0);
  t += le16(1000);
  for (int i = 0; i < 1000; ++i) t += entry(quint16(i + 1), 7, 50000, valueAt);
  t += le32(0);
  t += QByteArray("Canon\0", 6);
  t += QByteArray(50000, '\x33');
  return jpegWithExif(t);
}

// 40 zTXt chunks, each inflating to 15 MB (under the cap of one text): 600 MB.
QByteArray pngWithInflatingTexts() {
  const QByteArray zeros(15 << 20, '\0');
  uLongf size = compressBound(uLong(zeros.size()));
  QByteArray packed(qsizetype(size), Qt::Uninitialized);
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(zeros.constData()),
            uLong(zeros.size()), 9);
  packed.truncate(qsizetype(size));
  QByteArray ihdr = mt::hex("00 00 00 01 00 00 00 01 08 00 00 00 00");
  QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + png::makeChunk(png::IHDR, ihdr);
  for (int i = 0; i < 40; ++i) png += png::makeChunk(png::zTXt, QByteArray("Comment\0\0", 9) + packed);
  png += png::makeChunk(0x49444154, mt::hex("78 9C 63 60 00 00 00 02 00 01"));
  return png + png::makeChunk(png::IEND, {});
}

using ReadBudget = Fresh;

}  // namespace

TEST_F(ReadBudget, FilesWhoseEntriesShareOneValueReadWithinTheBoundAndDamaged) {
  testenv::ChildProcessTests children;
  struct Case {
    const char* name;
    const char* file;
    QByteArray bytes;
  } cases[] = {
      {"TIFF of 1.7 MB whose 60 000 entries point at one 1 MB value", "shared.tif",
       testenv::tiffWithSharedValue(60000, 1 << 20)},
      {"JPEG whose Exif entries point at one value", "exif.jpg", exifWithSharedValue()},
      {"JPEG whose maker-note entries point at one value outside the note", "note.jpg", makerNoteWithSharedValue()},
      {"PNG whose texts inflate to 600 MB", "texts.png", pngWithInflatingTexts()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString f = path(QString::fromLatin1(c.file));
    testenv::writeFile(f, c.bytes);
    const qint64 bound = (qint64(64) << 20) + 4 * c.bytes.size();
    EXPECT_EXIT(testenv::endChildAfter(
                    [&] {
                      CImage img;
                      img.ReadImage(f);
                      if (!img.ImageProps() || !img.ImageProps()->damaged()) return QStringLiteral("not damaged");
                      return QString();
                    },
                    bound, qint64(1) << 30),
                ::testing::ExitedWithCode(0), "");
  }
}
