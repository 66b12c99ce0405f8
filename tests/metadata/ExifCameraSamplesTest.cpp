// Real camera Exif blocks (the goexif package's samples), rewritten by the library and read
// back by exiv2 and exiftool; and the package's corrupt files, which must end cleanly.
#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QRegularExpression>

#include "metadata/CExifJPEG.h"
#include "tests/metadata/MetaTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

struct Sample {
  QString name;
  QByteArray segment;
};

QList<Sample> cameraSamples() {
  QList<Sample> out;
  const QDir dir(mt::goexifFolder() + QStringLiteral("/samples"));
  QStringList files = dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
  QStringList paths;
  for (const QString& f : files) paths << dir.filePath(f);
  paths << mt::goexifFolder() + QStringLiteral("/sample1.jpg");
  for (const QString& p : paths) {
    const QByteArray seg = mt::exifSegmentOf(testenv::readFile(p));
    if (!seg.isEmpty()) out.append({QFileInfo(p).fileName(), seg});
  }
  return out;
}

// exiv2 -pv lines of several files, by file, that the rewrite must keep: every group but
// the thumbnail's (its offset moves) and exiv2's note position; pointers, the note's raw
// bytes and the preview offsets of Pentax, Casio and Nikon notes aside (they hold offsets;
// the previews' bytes are compared with exiftool).
QMap<QString, QStringList> exivLines(const QStringList& files) {
  static const QStringList skippedGroups = {"Thumbnail", "MakerNote"};
  static const QStringList pointers = {"0x8769", "0x8825", "0xa005", "0x927c"};
  QMap<QString, QStringList> out;
  const QByteArray text = mt::run(QStringLiteral("exiv2"), QStringList{QStringLiteral("-q"), QStringLiteral("-pv")} + files);
  for (const QByteArray& raw : text.split('\n')) {
    const QString line = QString::fromLatin1(raw);
    const QStringList f = line.simplified().split(' ');
    if (f.size() < 3 || skippedGroups.contains(f[2]) || (f[2] != "Iop" && pointers.contains(f[1])))
      continue;
    if (f[1] == "0x0004" && (f[2] == "Pentax" || f[2] == "Casio2")) continue;
    if (f[1] == "0x0201" && f[2] == "NikonPreview") continue;
    out[QFileInfo(f[0]).fileName()].append(line.mid(line.indexOf(f[1])));
  }
  return out;
}

// exiftool's validation warnings by file.
QMap<QString, QSet<QString>> warnings(const QStringList& files) {
  QMap<QString, QSet<QString>> out;
  const QByteArray text = mt::run(QStringLiteral("exiftool"),
                                  QStringList{QStringLiteral("-validate"), QStringLiteral("-warning"),
                                              QStringLiteral("-a")} + files);
  QString current;
  for (const QByteArray& raw : text.split('\n')) {
    const QString line = QString::fromLatin1(raw).trimmed();
    if (line.startsWith(QStringLiteral("========"))) current = QFileInfo(line.mid(9).trimmed()).fileName();
    else if (line.startsWith(QStringLiteral("Warning"))) {
      // A note whose offsets were wrong before stays wrong by another amount.
      QString w = line.mid(line.indexOf(':') + 1).trimmed();
      w.replace(QRegularExpression(QStringLiteral("\\(fix by -?\\d+\\?\\)")), QStringLiteral("(fix by N?)"));
      out[current].insert(w);
    }
  }
  return out;
}

class ExifCameraSamples : public Fresh {};

}  // namespace

TEST_F(ExifCameraSamples, RewriteKeepsEveryValueAndIsStable) {
  OV_SKIP_WITHOUT_GOEXIF();
  OV_SKIP_WITHOUT("exiv2");
  const QByteArray jpeg = mt::smallJpeg();
  if (jpeg.isEmpty()) GTEST_SKIP() << "ImageMagick is not installed";
  const QList<Sample> samples = cameraSamples();
  ASSERT_GE(samples.size(), 50);

  QStringList before, after;
  QStringList refused;
  QList<qint32> makers;
  for (int i = 0; i < samples.size(); ++i) {
    const Sample& s = samples[i];
    SCOPED_TRACE(s.name.toStdString());
    CExifJPEG x;
    x.readSegment(s.segment);
    if (x.damaged()) {
      refused << s.name;
      continue;
    }
    const QByteArray rewritten = x.segmentBytes();
    // IFD0 at 8, whatever the source had.
    EXPECT_EQ(meta::get32(reinterpret_cast<const uchar*>(rewritten.constData()) + 14,
                          meta::alignOf(x.AlignType())),
              8u);
    CExifJPEG y;
    y.readSegment(rewritten);
    ASSERT_FALSE(y.damaged());
    EXPECT_EQ(y.segmentBytes(), rewritten) << "second rewrite differs";
    const QString a = path(QStringLiteral("a%1.jpg").arg(i));
    const QString b = path(QStringLiteral("b%1.jpg").arg(i));
    testenv::writeFile(a, mt::spliceAfterSoi(jpeg, s.segment));
    testenv::writeFile(b, mt::spliceAfterSoi(jpeg, rewritten));
    before << a;
    after << b;
    makers << x.MakerNote()->Manufacture();
  }
  // Every sample of the package is read whole.
  EXPECT_TRUE(refused.isEmpty()) << refused.join(QStringLiteral(", ")).toStdString();

  const auto linesBefore = exivLines(before);
  const auto linesAfter = exivLines(after);
  for (int i = 0; i < before.size(); ++i) {
    const QString a = QFileInfo(before[i]).fileName();
    const QString b = QFileInfo(after[i]).fileName();
    EXPECT_FALSE(linesBefore.value(a).isEmpty()) << a.toStdString();
    EXPECT_EQ(linesAfter.value(b).join('\n').toStdString(), linesBefore.value(a).join('\n').toStdString())
        << a.toStdString();
  }

  if (testenv::hasTool(QStringLiteral("exiftool"))) {
    // Every preview of a maker note comes out with the same bytes, a Nikon preview kept
    // in the Exif block away from its maker note too.
    const QString folder = path(QString());
    mt::run(QStringLiteral("exiftool"), QStringList{"-q", "-b", "-PreviewImage", "-w", "%d%f.preview"} + before + after);
    int previews = 0;
    int nikonPreviews = 0;
    for (int i = 0; i < before.size(); ++i) {
      const QString a = QFileInfo(before[i]).completeBaseName() + QStringLiteral(".preview");
      const QString b = QFileInfo(after[i]).completeBaseName() + QStringLiteral(".preview");
      EXPECT_EQ(testenv::exists(folder + b), testenv::exists(folder + a)) << a.toStdString();
      if (!testenv::exists(folder + a)) continue;
      ++previews;
      if (makers[i] == CMakerNote::Nikon) ++nikonPreviews;
      EXPECT_EQ(testenv::readFile(folder + b), testenv::readFile(folder + a)) << a.toStdString();
    }
    EXPECT_GE(previews, 8);
    EXPECT_GE(nikonPreviews, 6);

    const auto w0 = warnings(before);
    const auto w1 = warnings(after);
    for (int i = 0; i < before.size(); ++i) {
      const QString a = QFileInfo(before[i]).fileName();
      const QString b = QFileInfo(after[i]).fileName();
      for (const QString& w : w1.value(b)) {
        EXPECT_TRUE(w0.value(a).contains(w)) << a.toStdString() << ": new warning " << w.toStdString();
      }
    }
  }
}

TEST(ExifCorruptFiles, EndCleanlyAndQuickly) {
  OV_SKIP_WITHOUT_GOEXIF();
  const QDir dir(mt::goexifFolder() + QStringLiteral("/corrupt"));
  const QStringList files = dir.entryList(QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& f : files) {
    SCOPED_TRACE(f.toStdString());
    const QByteArray seg = mt::exifSegmentOf(testenv::readFile(dir.filePath(f)));
    const qint64 cpu = testenv::threadCpuMs();
    CExifJPEG x;
    x.readSegment(seg);
    try {
      x.segmentBytes();
    } catch (const AppError&) {
      // refused: fine
    }
    // A read that runs away, not a speed goal: far above what any machine takes.
    EXPECT_LT(testenv::threadCpuMs() - cpu, 60000);
  }
}

TEST(ExifCorruptFiles, LoopingChainAndHugeCounts) {
  // IFD0 whose next offset points back at itself; an Exif pointer to IFD0; a count of
  // FFFFFFFF; each read ends, and such a model is not written back.
  QByteArray tiff = mt::hex("49 49 2A 00 08 00 00 00  02 00"
                            "69 87 04 00 01 00 00 00 08 00 00 00"
                            "0E 01 02 00 FF FF FF FF 08 00 00 00"
                            "08 00 00 00");
  const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
  const QByteArray seg = QByteArray("\xFF\xE1", 2) + mt::u16be(quint16(body.size() + 2)) + body;
  CExifJPEG x;
  x.readSegment(seg);
  EXPECT_TRUE(x.damaged());
  EXPECT_EQ(x.ifd().Count(), 1);
  EXPECT_THROW(x.segmentBytes(), AppError);
}
