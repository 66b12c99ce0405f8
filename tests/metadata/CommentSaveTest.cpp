// A comment save of real camera files, as the metadata editor makes it: the Exif block,
// which the save leaves alone, comes back byte for byte, so every maker-note value and
// preview reads as before (exiftool, exiv2); a block the save changes is laid out anew.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "metadata/CImage.h"
#include "metadata/CJPEG.h"
#include "tests/metadata/ExifSegmentBuilder.h"
#include "tests/metadata/MetaTestSupport.h"
#include "tests/support/TestSupport.h"

using mt::hexOf;

namespace {

const char* const kCameraFiles[] = {"canon-eos-rebel-t3i.jpg", "nikon-coolpix-e5000.jpg", "nikon-d1x.jpg",
                                    "nikon-d70s-edited-capture-nx.jpg"};

// The editor's text, in the bytes it writes (Windows-1252).
const QByteArray kComment("Titre=Diatom\xE9" "e\r\nAuteur=Moi\r\nApplication=Ostravel");

class CommentSave : public Fresh {
 protected:
  // A writable copy of a camera file.
  QString camera(const char* name) {
    const QString f = path(QString::fromLatin1(name));
    QFile::remove(f);
    EXPECT_TRUE(QFile::copy(QStringLiteral(":/fixtures/cameras/") + QString::fromLatin1(name), f)) << name;
    QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
    return f;
  }
  // The save of the editor's "Sauver": the comment set, the file written through the facade.
  static bool editorSave(const QString& f, const QByteArray& comment) {
    CImage img;
    img.ReadImage(f);
    if (img.ImageType() != CImage::JPEG) return false;
    img.jpeg()->JPEGComment().setContent(comment);
    const bool ok = img.WriteImage(f);
    EXPECT_TRUE(ok) << img.lastError().toStdString();
    return ok;
  }
};

// exiftool's values of every group but File (the comment, sizes, the segments' order) and
// System, binary values by their bytes.
QMap<QString, QJsonValue> exiftoolValues(const QString& file) {
  const QByteArray json = mt::run(QStringLiteral("exiftool"), {"-j", "-a", "-b", "-G1", file});
  const QJsonObject o = QJsonDocument::fromJson(json).array().at(0).toObject();
  QMap<QString, QJsonValue> out;
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (it.key() == QStringLiteral("SourceFile") || it.key().startsWith(QStringLiteral("File:")) ||
        it.key().startsWith(QStringLiteral("System:")))
      continue;
    out.insert(it.key(), it.value());
  }
  return out;
}

// The keys whose values differ, or that one side lacks. exiftool gives the places of the
// thumbnail and the previews from the start of the file: they move with the block, by
// `moved` bytes (their bytes are compared as values of their own).
QStringList differences(const QMap<QString, QJsonValue>& a, const QMap<QString, QJsonValue>& b, qint64 moved) {
  QStringList out;
  for (auto it = a.begin(); it != a.end(); ++it) {
    const QJsonValue v = b.value(it.key());
    const bool place = it.key().endsWith(QStringLiteral("Offset")) || it.key().endsWith(QStringLiteral("Start"));
    if (place && v.isDouble() && it.value().isDouble() && qint64(v.toDouble() - it.value().toDouble()) == moved)
      continue;
    if (!b.contains(it.key()) || v != it.value()) out << it.key();
  }
  for (auto it = b.begin(); it != b.end(); ++it)
    if (!a.contains(it.key())) out << it.key();
  return out;
}

// The segments of a JPEG file before its compressed data.
QList<QByteArray> segments(const QByteArray& jpeg) {
  QList<QByteArray> out;
  qsizetype i = 2;
  while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF && uchar(jpeg[i + 1]) != 0xDA) {
    const int len = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
    out << jpeg.mid(i, 2 + len);
    i += 2 + len;
  }
  return out;
}

bool isExif(const QByteArray& segment) {
  return uchar(segment[1]) == 0xE1 && segment.mid(4, 6) == QByteArray("Exif\0\0", 6);
}

QList<QByteArray> exifSegments(const QByteArray& jpeg) {
  QList<QByteArray> out;
  for (const QByteArray& s : segments(jpeg))
    if (isExif(s)) out << s;
  return out;
}

}  // namespace

TEST_F(CommentSave, CameraFilesKeepEveryValueAndPreview) {
  OV_SKIP_WITHOUT("exiftool");
  OV_SKIP_WITHOUT("exiv2");
  for (const char* name : kCameraFiles) {
    SCOPED_TRACE(name);
    const QString f = camera(name);
    const QByteArray source = testenv::readFile(f);
    ASSERT_EQ(exifSegments(source).size(), 1);
    const QByteArray block = exifSegments(source).first();
    const auto valuesBefore = exiftoolValues(f);
    const QByteArray previewsBefore = mt::run(QStringLiteral("exiv2"), {"-pp", f});
    ASSERT_GT(valuesBefore.size(), 80);

    ASSERT_TRUE(editorSave(f, kComment));
    const QByteArray saved = testenv::readFile(f);
    const QStringList changed = differences(valuesBefore, exiftoolValues(f), 2 - source.indexOf(block));
    EXPECT_TRUE(changed.isEmpty()) << changed.size() << " values differ: " << changed.join(' ').toStdString();
    EXPECT_EQ(mt::run(QStringLiteral("exiv2"), {"-pp", f}).toStdString(), previewsBefore.toStdString());
    // The block as it was, right after SOI; then the IPTC record when there is one, the
    // comment, and the source's other segments in their order.
    const QList<QByteArray> after = segments(saved);
    ASSERT_GE(after.size(), 2);
    EXPECT_TRUE(after[0] == block) << "the Exif block was laid out anew";
    QList<QByteArray> others;
    for (const QByteArray& s : segments(source))
      if (!isExif(s) && uchar(s[1]) != 0xFE && uchar(s[1]) != 0xED) others << s;
    const int comAt = uchar(after[1][1]) == 0xED ? 2 : 1;
    EXPECT_EQ(uchar(after[comAt][1]), 0xFE);
    EXPECT_TRUE(after.mid(comAt + 1) == others);
    CImage back;
    back.ReadImage(f);
    EXPECT_EQ(back.jpeg()->JPEGComment().Content(), kComment);

    // Saved again with the same text: the same bytes.
    ASSERT_TRUE(editorSave(f, kComment));
    EXPECT_TRUE(testenv::readFile(f) == saved) << "a second save changed the file";
  }
}

TEST_F(CommentSave, TheBlockIsCopiedUnlessTheSaveChangesIt) {
  if (mt::smallJpeg().isEmpty()) GTEST_SKIP() << "ImageMagick is not installed";
  const QString canon = camera("canon-eos-rebel-t3i.jpg");
  const QString noExif = path(QStringLiteral("plain.jpg"));
  testenv::writeFile(noExif, mt::smallJpeg());
  // A small Exif block before the camera's own: the last one read is the block.
  mt::ExifLayout small;
  small.ifd0.entries = {mt::ascii(0x10F, "First")};
  const QString twoBlocks = path(QStringLiteral("two.jpg"));
  testenv::writeFile(twoBlocks, mt::spliceAfterSoi(testenv::readFile(canon), mt::buildExifSegment(small)));
  // 4000 entries that share one value of 1000 bytes: 4 MB of values in a block of 49 KB,
  // which a reader pays for again. Laid out anew, each value once, it does not fit.
  const int n = 4000;
  QByteArray tiff = QByteArray("II\x2A\0\x08\0\0\0", 8) + mt::u16(quint16(n), false);
  const quint32 valueAt = 8 + 2 + 12 * n + 4;
  for (int i = 0; i < n; ++i)
    tiff += mt::u16(quint16(0xC000 + i), false) + mt::u16(7, false) + mt::u32(1000, false) + mt::u32(valueAt, false);
  tiff += mt::u32(0, false) + QByteArray(1000, 'v');
  const QByteArray shared = QByteArray("\xFF\xE1", 2) + mt::u16be(quint16(tiff.size() + 8)) + QByteArray("Exif\0\0", 6) + tiff;
  const QString costly = path(QStringLiteral("shared.jpg"));
  testenv::writeFile(costly, mt::spliceAfterSoi(mt::smallJpeg(), shared));

  enum Result { AsRead, LaidOut, Refused };
  struct Case {
    const char* name;
    QString source;
    std::function<void(CExifJPEG&)> edit;
    Result result;
  };
  const QByteArray model("Axio\0", 5);
  const QList<Case> cases = {
      {"comment only", canon, [](CExifJPEG&) {}, AsRead},
      {"the last of two blocks", twoBlocks, [](CExifJPEG&) {}, AsRead},
      {"an entry added, then removed", canon,
       [](CExifJPEG& x) {
         x.AddModifyTag(0, 0x131, 2, QStringLiteral("Ostravel"), 9, 1);
         x.RemoveTag(0, 0x131);
       },
       AsRead},
      {"the layout asked for before the save", canon, [](CExifJPEG& x) { x.segmentBytes(); }, AsRead},
      {"an entry added", canon, [](CExifJPEG& x) { x.AddModifyTag(0, 0x131, 2, QStringLiteral("Ostravel"), 9, 1); },
       LaidOut},
      {"a Windows text tag", canon, [](CExifJPEG& x) { x.AddModifyMicrosoftTag(40092, QStringLiteral("ab")); }, LaidOut},
      {"a value changed in the live directory", canon,
       [&](CExifJPEG& x) { x.ifd().Item(1).find(0x110)->setDataBytes(model); }, LaidOut},
      {"a byte of the maker note changed in place", canon,
       [](CExifJPEG& x) {
         CExifDirEnt* note = x.SubIFD().Item(1).find(0x927C);
         note->setData(note->getDataLength() - 1, quint8(note->Data(note->getDataLength() - 1) ^ 1));
       },
       LaidOut},
      {"a maker-note entry removed", canon,
       [](CExifJPEG& x) { x.MakerNote()->Directories().Remove(x.MakerNote()->Directories().Count()); }, LaidOut},
      {"the byte order changed", canon, [](CExifJPEG& x) { x.setAlignType(x.AlignType() == meta::kMarkII ? meta::kMarkMM : meta::kMarkII); }, LaidOut},
      {"no Exif block in the file", noExif, [](CExifJPEG&) {}, LaidOut},
      {"a block far costlier to read than its size", costly, [](CExifJPEG&) {}, Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray source = testenv::readFile(c.source);
    CJPEG j;
    j.ReadJPEG(c.source);
    ASSERT_FALSE(j.damaged());
    c.edit(j.EXIF());
    j.JPEGComment().setContent(kComment);
    if (c.result == Refused) {
      testenv::writeFile(path(QStringLiteral("out.jpg")), QByteArray());
      EXPECT_THROW(j.WriteJPEG(path(QStringLiteral("out.jpg"))), AppError);
      continue;
    }
    // Two writes from the same object give the same file.
    QByteArray written[2];
    for (QByteArray& w : written) {
      const QString out = path(QStringLiteral("out.jpg"));
      testenv::writeFile(out, QByteArray());
      j.WriteJPEG(out);
      w = testenv::readFile(out);
    }
    EXPECT_TRUE(written[0] == written[1]);
    const QList<QByteArray> after = segments(written[0]);
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(exifSegments(written[0]).size(), 1);
    const QByteArray block = after[0];
    ASSERT_TRUE(isExif(block));
    if (c.result == AsRead) {
      EXPECT_TRUE(block == exifSegments(source).last()) << "laid out anew";
    } else {
      // As a layout of the same model gives it.
      CJPEG k;
      k.ReadJPEG(c.source);
      c.edit(k.EXIF());
      EXPECT_TRUE(block == k.EXIF().segmentBytes()) << "not laid out as the model says";
      if (!exifSegments(source).isEmpty()) {
        EXPECT_FALSE(block == exifSegments(source).last());
      }
    }
  }
  // The empty block of a file without one.
  CJPEG plain;
  plain.ReadJPEG(noExif);
  const QString out = path(QStringLiteral("plain-out.jpg"));
  testenv::writeFile(out, QByteArray());
  plain.WriteJPEG(out);
  EXPECT_EQ(hexOf(testenv::readFile(out).mid(2, 30)),
            "FF E1 00 1C 45 78 69 66 00 00 49 49 2A 00 08 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  // What a changed block says is what readers find.
  if (testenv::hasTool(QStringLiteral("exiftool"))) {
    CImage img;
    img.ReadImage(canon);
    img.jpeg()->EXIF().AddModifyTag(0, 0x131, 2, QStringLiteral("Ostravel"), 9, 1);
    ASSERT_TRUE(img.WriteImage(canon)) << img.lastError().toStdString();
    EXPECT_EQ(mt::run(QStringLiteral("exiftool"), {"-s3", "-IFD0:Software", "-IFD0:Model", canon}),
              QByteArray("Ostravel\nCanon EOS REBEL T3i\n"));
  }
}
