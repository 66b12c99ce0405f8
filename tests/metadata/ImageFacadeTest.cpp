// The image-file facade: type detection, and a replace that happens whole or not at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <unistd.h>

#include "metadata/CImage.h"
#include "metadata/CJPEG.h"
#include "tests/metadata/MetaTestSupport.h"
#include "tests/support/TestSupport.h"

using mt::hex;

namespace {

class ImageFacade : public Fresh {
 protected:
  QString write(const QString& name, const QByteArray& bytes) {
    const QString f = path(name);
    testenv::writeFile(f, bytes);
    return f;
  }
  // Files whose name starts with a dot: the facade's temp files.
  int hiddenFiles(const QString& folder) {
    // Lists only entries that match ".*", including hidden ones; a write that left its temp file
    // behind would raise the count.
    return QDir(folder).entryList(QStringList{QStringLiteral(".*")}, QDir::Files | QDir::Hidden).size();
  }
};

}  // namespace

// Each case gives a first-bytes prefix and the type number expected; two bytes of 42 4D or FF D8
// are enough.
TEST_F(ImageFacade, TypeFromTheFirstBytes) {
  struct Case {
    const char* bytes;
    qint32 type;
  } cases[] = {
      {"42 4D 00 00", 2},  {"47 49 46", 4},  {"89 50 4E 47 0D 0A 1A 0A", 3}, {"FF D8 FF", 0},
      {"4D 4D 00 2A 00 00 00 08", 1}, {"49 49 2A 00 08 00 00 00", 1}, {"42 4D", 2}, {"FF D8", 0},
  };
  for (const Case& c : cases) {
    CImage img;
    EXPECT_EQ(img.GetImageType(write("t.bin", hex(c.bytes))), c.type) << c.bytes;
  }
  // "MM" with 2A 00 is no TIFF: the type held stays (GIF here, JPEG in a new facade).
  CImage img;
  // This first call sets the type held to 4, GIF, which the next call keeps.
  img.GetImageType(write("g.bin", QByteArray("GIF89a")));
  EXPECT_EQ(img.GetImageType(write("m.bin", hex("4D 4D 2A 00 00 00 00 08"))), 4);
  EXPECT_EQ(CImage().GetImageType(write("m.bin", hex("4D 4D 2A 00"))), 0);
  // An empty file matches no signature and gives the default 0.
  EXPECT_EQ(CImage().GetImageType(write("e.bin", QByteArray())), 0);
  // An unknown file reads as a JPEG without segments, and cannot be written.
  CImage unknown;
  const QString u = write("u.bin", "hello world");
  // Reading an unknown file does not throw; it yields a JPEG object, and the write refuses and
  // leaves the file alone.
  unknown.ReadImage(u);
  EXPECT_NE(unknown.jpeg(), nullptr);
  EXPECT_FALSE(unknown.WriteImage(u));
  EXPECT_EQ(testenv::readFile(u), QByteArray("hello world"));
  // A file that does not exist throws instead of reading as empty.
  EXPECT_THROW(CImage().ReadImage(path("missing.jpg")), AppError);
}

TEST_F(ImageFacade, ReplaceKeepsPermissionsAndLeavesNoTempFile) {
  if (!QFile::exists(QStringLiteral("/usr/bin/convert"))) GTEST_SKIP() << "ImageMagick is not installed";
  const QString f = path("p.jpg");
  QProcess::execute(QStringLiteral("/usr/bin/convert"), {"-size", "8x8", "xc:red", f});
  QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  CImage img;
  img.ReadImage(f);
  img.jpeg()->JPEGComment().setContent("abc");
  ASSERT_TRUE(img.WriteImage(f)) << img.lastError().toStdString();
  // The mask 0x7077 keeps the owner, group and other bits and drops Qt's bits for the current
  // user, which follow whoever runs the test.
  EXPECT_EQ(QFile::permissions(f) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  // The comment segment has length 6: two length bytes, three text bytes and a trailing zero byte.
  EXPECT_TRUE(testenv::readFile(f).contains(hex("FF FE 00 06 61 62 63 00")));
  EXPECT_EQ(hiddenFiles(path(QString())), 0);
}

TEST_F(ImageFacade, RefusedWritesChangeNothing) {
  if (!QFile::exists(QStringLiteral("/usr/bin/convert"))) GTEST_SKIP() << "ImageMagick is not installed";
  const QString f = path("r.jpg");
  QProcess::execute(QStringLiteral("/usr/bin/convert"), {"-size", "8x8", "xc:red", f});
  const QByteArray before = testenv::readFile(f);
  CImage img;
  img.ReadImage(f);
  // A 70000-byte value cannot fit in one JPEG segment, whose length field stops at 65535, so the
  // write must be refused.
  img.jpeg()->EXIF().AddModifyTag(0, 0x10E, 7, QByteArray(70000, 'a'), 70000, 1);
  EXPECT_FALSE(img.WriteImage(f));
  EXPECT_FALSE(img.lastError().isEmpty());
  EXPECT_EQ(testenv::readFile(f), before);
  EXPECT_EQ(hiddenFiles(path(QString())), 0);
}

TEST_F(ImageFacade, FolderWithoutWritePermission) {
  // Root ignores the folder's missing write permission, so the write would not fail.
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: every folder is writable";
  if (!QFile::exists(QStringLiteral("/usr/bin/convert"))) GTEST_SKIP() << "ImageMagick is not installed";
  const QString dir = path("closed");
  QDir().mkpath(dir);
  const QString f = dir + QStringLiteral("/c.jpg");
  QProcess::execute(QStringLiteral("/usr/bin/convert"), {"-size", "8x8", "xc:red", f});
  const QByteArray before = testenv::readFile(f);
  // Taking away the folder's write permission stops a temp file from being created next to the
  // image.
  QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
  CImage img;
  img.ReadImage(f);
  img.jpeg()->JPEGComment().setContent("x");
  EXPECT_FALSE(img.WriteImage(f));
  // Write permission is given back before the checks; the file itself had read and write
  // permission all along.
  QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(testenv::readFile(f), before);
  EXPECT_EQ(hiddenFiles(dir), 0);
}
