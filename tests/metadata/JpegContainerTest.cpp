// The JPEG container: the segment scan, the comment and JFIF segments, and the rewrite that
// keeps every other segment and the compressed data as they were.
#include <gtest/gtest.h>

#include <QProcess>

#include "metadata/CJPEG.h"
#include "tests/metadata/ExifSegmentBuilder.h"
#include "tests/metadata/MetaTestSupport.h"
#include "tests/support/TestSupport.h"

using mt::hex;
using mt::hexOf;

namespace {

// Fixture whose helpers make sample JPEGs with ImageMagick, pass them through a CJPEG read and
// write, and pull out the parts the tests compare.
class JpegContainer : public Fresh {
 protected:
  // A JPEG made by ImageMagick, with its JFIF segment and a comment.
  QString makeJpeg(const QString& name, const QString& comment = QStringLiteral("hello")) {
    // A fixed seed makes convert draw the same plasma image on each run. Its exit code is not
    // checked.
    const QString f = path(name);
    QStringList args{QStringLiteral("-seed"), QStringLiteral("3")};
    // An empty comment adds no -comment option, so the file carries only the segments ImageMagick
    // writes by itself.
    if (!comment.isEmpty()) args << QStringLiteral("-comment") << comment;
    args << QStringLiteral("-size") << QStringLiteral("40x30") << QStringLiteral("plasma:fractal") << f;
    QProcess::execute(QStringLiteral("/usr/bin/convert"), args);
    return f;
  }
  // Reads src, lets `edit` change the model, writes a new file and returns its path.
  QString rewrite(const QString& src, const std::function<void(CJPEG&)>& edit = {}) {
    CJPEG j;
    j.ReadJPEG(src);
    if (edit) edit(j);
    const QString out = src + QStringLiteral(".new.jpg");
    // The output exists and is empty before WriteJPEG runs, so if the write throws, that empty
    // file is what remains.
    testenv::writeFile(out, QByteArray());
    j.WriteJPEG(out);
    return out;
  }
  // From the end of the (first) SOS header to the end of the file.
  static QByteArray scanData(const QByteArray& jpeg) {
    const qint64 i = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    // Needs the SOS marker and both of its length bytes. A file without them gives an empty array.
    if (i < 0 || i + 4 > jpeg.size()) return {};
    // The length counts its own two bytes but not the marker, so the data starts at i + 2 + len:
    // with FF DA 00 08 at i, it starts at i + 10.
    const int len = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
    return jpeg.mid(i + 2 + len);
  }
  static QStringList segmentList(const QString& file) {
    QStringList out;
    const QByteArray text = mt::run(QStringLiteral("exiv2"), {QStringLiteral("-pS"), file});
    for (const QByteArray& line : text.split('\n')) {
      const QList<QByteArray> f = line.simplified().split(' ');
      // Keeps the third field of each exiv2 -pS line when it starts with 0xff, which gives the
      // markers in file order.
      if (f.size() > 2 && f[2].startsWith("0xff")) out << QString::fromLatin1(f[2]);
    }
    return out;
  }
};

// Tests that build sources skip when convert is missing at this path, the same one makeJpeg runs.
bool haveImageMagick() { return QFile::exists(QStringLiteral("/usr/bin/convert")); }

}  // namespace

// The segment holds the text, a NUL and a pad to even size: "abc" plus NUL is 4 bytes, length
// field 6; "ab" plus NUL is 3, padded to 4, still 6. An empty text gives no segment at all.
TEST(JpegComment, SegmentBytes) {
  CJPEGComment c;
  c.setContent("abc");
  EXPECT_EQ(hexOf(c.segmentBytes()), "FF FE 00 06 61 62 63 00");
  c.setContent("ab");
  EXPECT_EQ(hexOf(c.segmentBytes()), "FF FE 00 06 61 62 00 00");
  c.setContent(QByteArray());
  EXPECT_TRUE(c.segmentBytes().isEmpty());
  // 65532 bytes plus NUL, padded to 65534, plus the 2 length bytes, make 65536, which is too large
  // for the 16-bit field. 65531 plus NUL is 65532, length 65534, so the segment is 65536 bytes
  // with its marker.
  c.setContent(QByteArray(65532, 'x'));  // length field 65536: refused
  EXPECT_THROW(c.segmentBytes(), AppError);
  c.setContent(QByteArray(65531, 'x'));
  EXPECT_EQ(c.segmentBytes().size(), 65536);
}

TEST(JpegJfif, ReadsTheJfifFacts) {
  // A JFIF that has read nothing reports version 0.0.
  CJFIF fresh;
  EXPECT_EQ(fresh.Version(), QStringLiteral("0.0"));
  CJFIF j;
  // Version bytes 01 01, unit 1, both densities 0x0048 = 72, and a 0 x 0 thumbnail, so no
  // thumbnail.
  j.readSegment(hex("FF E0 00 10 4A 46 49 46 00 01 01 01 00 48 00 48 00 00"));
  EXPECT_EQ(j.Version(), QStringLiteral("1.1"));
  EXPECT_EQ(j.unit(), 1);
  EXPECT_EQ(j.Xdensity(), 72);
  EXPECT_EQ(j.Ydensity(), 72);
  EXPECT_TRUE(j.getThumbnail().isEmpty());
  CJFIF t;
  // Length 0x22 = 34 covers 2 + "JFIF\0" + version, unit and densities + 2 size bytes + a 2 x 3
  // thumbnail at 3 bytes a pixel, which is 18 bytes. Xdensity 0x8000 reads as -32768.
  t.readSegment(hex("FF E0 00 22 4A 46 49 46 00 01 02 00 80 00 00 01 02 03") + QByteArray(18, '\x11'));
  EXPECT_EQ(t.Version(), QStringLiteral("1.2"));
  EXPECT_EQ(t.Xdensity(), -32768);  // signed 16-bit, as stored
  EXPECT_EQ(t.getThumbnail().size(), 18);
  // An extension segment ("JFXX") leaves the facts alone; a thumbnail cut short is not taken.
  t.readSegment(hex("FF E0 00 10 4A 46 58 58 00 10 01 02 00 01 00 01 00 00"));
  EXPECT_EQ(t.Version(), QStringLiteral("1.2"));
  CJFIF cut;
  // A 4 x 4 thumbnail needs 48 bytes, but only 5 follow, so none is kept.
  cut.readSegment(hex("FF E0 00 10 4A 46 49 46 00 01 02 00 00 01 00 01 04 04") + QByteArray(5, '\0'));
  EXPECT_TRUE(cut.getThumbnail().isEmpty());
}

// lpData() is the one-based position of a segment's FF, so the first segment, right after the
// two-byte SOI, is at 3. Marker() holds the two marker bytes read low byte first (FF E0 gives
// 0xE0FF), and Length() adds the 2 marker bytes to the length field.
TEST_F(JpegContainer, ScanRecordsSegmentsFromPositionThree) {
  const QString f = path("scan.jpg");
  // SOI, APP0, fill bytes, COM, a stand-alone marker, SOS header, data, EOI.
  testenv::writeFile(f, hex("FF D8  FF E0 00 04 01 02  FF FF FF FE 00 05 61 62 63  FF D0  FF DA 00 02  12 34 FF 00 56  FF D9"));
  CJPEG j;
  j.ReadJPEG(f);
  // Four segments: APP0, COM (the two fill bytes before it skipped), the stand-alone FF D0, and
  // SOS.
  ASSERT_EQ(j.Markers().size(), 4);
  EXPECT_EQ(j.Markers()[0].lpData(), 3);
  EXPECT_EQ(j.Markers()[0].Marker(), 0xE0FF);
  EXPECT_EQ(j.Markers()[0].Length(), 6);
  EXPECT_EQ(j.Markers()[1].Marker(), 0xFEFF);
  EXPECT_EQ(j.Markers()[1].lpData(), 11);
  EXPECT_EQ(j.Markers()[2].Length(), 2);  // FF D0 stands alone
  // The data follows the SOS header at zero-based 23, which is one-based 24, and runs to the end
  // of the file including FF D9: 7 bytes.
  EXPECT_EQ(j.ImageDataStart(), 24);
  EXPECT_EQ(j.ImageDataLength(), 7);
  EXPECT_EQ(j.JPEGComment().Content(), QByteArray("abc"));

  // No SOI: nothing, and the write fails.
  testenv::writeFile(f, hex("00 01 02 03"));
  // Without FF D8 at the start, no segment is recorded.
  CJPEG n;
  n.ReadJPEG(f);
  EXPECT_TRUE(n.Markers().isEmpty());
  EXPECT_EQ(n.ImageDataLength(), 0);
  // Even with nothing read, the Exif model holds one directory and one sub-directory.
  EXPECT_EQ(n.EXIF().ifd().Count(), 1);
  EXPECT_EQ(n.EXIF().SubIFD().Count(), 1);
  EXPECT_THROW(n.WriteJPEG(path("x.jpg")), AppError);

  // A last segment running past the end: no image data.
  testenv::writeFile(f, hex("FF D8 FF E1 10 00 45 78"));
  // Length 0x1000 runs far past this 8-byte file, so no data start is found.
  CJPEG t;
  t.ReadJPEG(f);
  EXPECT_EQ(t.ImageDataLength(), 0);
  // A length of 0 sends the scan into the segment, where it stops.
  testenv::writeFile(f, hex("FF D8 FF E2 00 00 12 34"));
  CJPEG z;
  z.ReadJPEG(f);
  // With length 0, the next marker is sought at the length field itself (one-based 5), which holds
  // no FF, and the scan ends there.
  EXPECT_EQ(z.ImageDataStart(), 5);
  // A file that does not exist raises AppError rather than giving an empty model.
  EXPECT_THROW(CJPEG().ReadJPEG(path("missing.jpg")), AppError);
}

TEST_F(JpegContainer, EditedCommentKeepsTheImage) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  const QString src = makeJpeg("c.jpg");
  // The source's own comment is read first, then replaced with a two-line text that uses CR LF.
  const QString out = rewrite(src, [](CJPEG& j) {
    EXPECT_EQ(j.JPEGComment().Content(), QByteArray("hello"));
    j.JPEGComment().setContent("Titre=Diatom\r\nAuteur=Moi");
  });
  const QByteArray a = testenv::readFile(src), b = testenv::readFile(out);
  // Everything after the first SOS header must match, so the compressed data passes through
  // untouched and only one EOI closes the file.
  EXPECT_EQ(scanData(b), scanData(a));
  EXPECT_TRUE(b.endsWith("\xFF\xD9"));
  EXPECT_FALSE(b.endsWith("\xFF\xD9\xFF\xD9"));
  // The empty Exif block of a file without one, then the comment, then the source's own.
  EXPECT_EQ(hexOf(b.mid(2, 30)),
            "FF E1 00 1C 45 78 69 66 00 00 49 49 2A 00 08 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  CJPEG back;
  back.ReadJPEG(out);
  EXPECT_EQ(back.JPEGComment().Content(), QByteArray("Titre=Diatom\r\nAuteur=Moi"));
  EXPECT_EQ(back.JFIF().Version(), QStringLiteral("1.1"));
  // A second rewrite without change gives the same bytes.
  const QString again = rewrite(out);
  EXPECT_EQ(testenv::readFile(again), b);

  // jpeginfo -c, when installed, must accept the output with exit code 0.
  if (testenv::hasTool(QStringLiteral("jpeginfo"))) {
    int rc = -1;
    mt::run(QStringLiteral("jpeginfo"), {QStringLiteral("-c"), out}, &rc);
    EXPECT_EQ(rc, 0);
  }
  // identify's %# is a signature of the pixel data, so equal signatures mean the decoded image did
  // not change.
  const QByteArray sigA = mt::run(QStringLiteral("/usr/bin/identify"), {QStringLiteral("-format"), QStringLiteral("%#"), src});
  const QByteArray sigB = mt::run(QStringLiteral("/usr/bin/identify"), {QStringLiteral("-format"), QStringLiteral("%#"), out});
  EXPECT_FALSE(sigA.isEmpty());
  EXPECT_EQ(sigA, sigB);
  if (testenv::hasTool(QStringLiteral("exiv2"))) {
    const QStringList before = segmentList(src), after = segmentList(out);
    // Expected order: SOI, the new Exif APP1, the new COM, then every other segment of the source
    // in its order, with its old COM dropped.
    QStringList expected{QStringLiteral("0xffd8"), QStringLiteral("0xffe1"), QStringLiteral("0xfffe")};
    for (const QString& s : before.mid(1))
      if (s != QStringLiteral("0xfffe")) expected << s;
    EXPECT_EQ(after.join(' ').toStdString(), expected.join(' ').toStdString());
  }
}

TEST_F(JpegContainer, CommentsAreJoinedIntoOneAndAnEmptyOneRemoved) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  // Made without a comment, so the two COM segments inserted after SOI are the only ones.
  const QString src = makeJpeg("two.jpg", QString());
  QByteArray bytes = testenv::readFile(src);
  // "one" has length 5 with no NUL and "two\0" has length 6. The reader keeps the later one.
  bytes.insert(2, hex("FF FE 00 05 6F 6E 65  FF FE 00 06 74 77 6F 00"));
  testenv::writeFile(src, bytes);
  CJPEG j;
  j.ReadJPEG(src);
  EXPECT_EQ(j.JPEGComment().Content(), QByteArray("two"));  // the last one, without its NUL
  const QByteArray b = testenv::readFile(rewrite(src));
  // The rewrite writes a single COM: the kept text with its NUL, length 6.
  EXPECT_EQ(b.count(QByteArray("\xFF\xFE", 2)), 1);
  EXPECT_TRUE(b.contains(hex("FF FE 00 06 74 77 6F 00")));
  // Setting the content empty removes the COM segment altogether.
  const QByteArray none = testenv::readFile(rewrite(src, [](CJPEG& k) { k.JPEGComment().setContent({}); }));
  EXPECT_EQ(none.count(QByteArray("\xFF\xFE", 2)), 0);
}

TEST_F(JpegContainer, FillBytesBeforeAMarker) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  const QString src = makeJpeg("fill.jpg");
  QByteArray bytes = testenv::readFile(src);
  // Three FF fill bytes before DQT must be skipped by the scan, and the rewrite must still find
  // the comment and keep the data.
  const qint64 dqt = bytes.indexOf(QByteArray("\xFF\xDB", 2));
  ASSERT_GT(dqt, 0);
  bytes.insert(dqt, QByteArray(3, '\xFF'));
  testenv::writeFile(src, bytes);
  const QString out = rewrite(src, [](CJPEG& j) { j.JPEGComment().setContent("edited"); });
  CJPEG back;
  back.ReadJPEG(out);
  EXPECT_EQ(back.JPEGComment().Content(), QByteArray("edited"));
  EXPECT_EQ(scanData(testenv::readFile(out)), scanData(testenv::readFile(src)));
}

TEST_F(JpegContainer, ExifAndXmpSegments) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  OV_SKIP_WITHOUT("exiftool");
  const QString src = makeJpeg("x.jpg");
  ASSERT_EQ(QProcess::execute(QStringLiteral("exiftool"),
                              {"-q", "-overwrite_original", "-Make=Zeiss", "-Model=Axio", "-XMP-dc:Title=Bacillaria",
                               "-Orientation#=6", src}),
            0);
  const QByteArray a = testenv::readFile(src);
  // The XMP APP1 is found by its namespace. The 2 bytes before it are its length and the 2 before
  // those its marker, so the whole segment is xmpLen + 2 bytes from xmpAt - 4.
  const qint64 xmpAt = a.indexOf("http://ns.adobe.com/xap/1.0/");
  ASSERT_GT(xmpAt, 0);
  const int xmpLen = (uchar(a[xmpAt - 2]) << 8) | uchar(a[xmpAt - 1]);
  const QByteArray xmpSegment = a.mid(xmpAt - 4, xmpLen + 2);

  const QString out = rewrite(src, [](CJPEG& j) { j.JPEGComment().setContent("new"); });
  const QByteArray b = testenv::readFile(out);
  EXPECT_TRUE(b.contains(xmpSegment));  // byte for byte
  // Exactly one Exif header remains, and exiftool still reads the Exif and XMP values written
  // before.
  EXPECT_EQ(b.count(QByteArray("Exif\0\0", 6)), 1);
  EXPECT_EQ(mt::run(QStringLiteral("exiftool"), {"-s3", "-Make", "-Model", "-Title", "-Orientation#", out}),
            QByteArray("Zeiss\nAxio\nBacillaria\n6\n"));
}

TEST_F(JpegContainer, EveryExifSegmentOfTheSourceGivesWayToTheNewOne) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  const QString src = makeJpeg("e2.jpg");
  QByteArray bytes = testenv::readFile(src);
  CExifJPEG one;
  // Two Exif segments, each with an IFD0 holding tag 0x10F, go right after SOI. The reader keeps
  // the later one, and the rewrite writes only that one.
  one.ifd().Add(std::make_unique<CIFD>(), QStringLiteral("IFD0"));
  one.AddModifyTag(0, 0x10F, 2, QStringLiteral("First"), 6, 1);
  CExifJPEG two;
  two.ifd().Add(std::make_unique<CIFD>(), QStringLiteral("IFD0"));
  two.AddModifyTag(0, 0x10F, 2, QStringLiteral("Second"), 7, 1);
  bytes.insert(2, one.segmentBytes() + two.segmentBytes());
  testenv::writeFile(src, bytes);
  CJPEG j;
  j.ReadJPEG(src);
  // Item(1) is the first directory, IFD0. The value keeps its NUL.
  EXPECT_EQ(j.EXIF().ifd().Item(1).find(0x10F)->GetData(), QByteArray("Second\0", 7));
  const QByteArray b = testenv::readFile(rewrite(src));
  EXPECT_EQ(b.count(QByteArray("Exif\0\0", 6)), 1);
  EXPECT_FALSE(b.contains("First"));
}

TEST_F(JpegContainer, RefusedWritesLeaveNothingHalfDone) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  const QString src = makeJpeg("big.jpg");
  CJPEG j;
  j.ReadJPEG(src);
  // A 70000-byte value cannot fit in a segment whose length field tops out at 65535, so WriteJPEG
  // throws.
  j.EXIF().AddModifyTag(0, 0x10E, 7, QByteArray(70000, 'a'), 70000, 1);
  const QString out = path("out.jpg");
  // The empty output lets the check below see that the refused write added no bytes.
  testenv::writeFile(out, QByteArray());
  EXPECT_THROW(j.WriteJPEG(out), AppError);
  EXPECT_EQ(testenv::readFile(out).size(), 0);  // nothing was written
}

TEST_F(JpegContainer, MissingEndMarkerIsAdded) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  const QString src = makeJpeg("cut.jpg");
  QByteArray bytes = testenv::readFile(src);
  // Cutting 10 bytes removes the FF D9 and part of the data. The rewrite keeps the last remaining
  // bytes as they were and appends FF D9.
  bytes.chop(10);
  testenv::writeFile(src, bytes);
  const QByteArray b = testenv::readFile(rewrite(src));
  EXPECT_TRUE(b.endsWith(bytes.right(8) + QByteArray("\xFF\xD9", 2)));
}

TEST_F(JpegContainer, Sample1KeepsItsPhotoshopResourcesAndXmp) {
  OV_SKIP_WITHOUT_GOEXIF();
  OV_SKIP_WITHOUT("exiv2");
  const QString src = path("sample1.jpg");
  QFile::copy(mt::goexifFolder() + QStringLiteral("/sample1.jpg"), src);
  const QString out = rewrite(src, [](CJPEG& j) {
    // The sample reads without damage, and its maker id is 1.
    EXPECT_FALSE(j.damaged());
    EXPECT_EQ(j.EXIF().GetManufacturer(), 1);
    j.JPEGComment().setContent("note");
  });
  // The Photoshop resources, in order, apart from the stale IPTC digest.
  auto resources = [](const QByteArray& jpeg) {
    QStringList ids;
    const qint64 at = jpeg.indexOf("Photoshop 3.0");
    const int len = (uchar(jpeg[at - 2]) << 8) | uchar(jpeg[at - 1]);
    // The segment length counts its own 2 bytes and the 14 bytes of "Photoshop 3.0" with its NUL,
    // so the resource block is len - 16 bytes long, starting at at + 14.
    const QByteArray seg = jpeg.mid(at + 14, len - 2 - 14);
    qint64 p = 0;
    while (p + 12 <= seg.size() && seg.mid(p, 4) == "8BIM") {
      const int id = (uchar(seg[p + 4]) << 8) | uchar(seg[p + 5]);
      const int k = uchar(seg[p + 6]);
      // Each resource is 8BIM, a 2-byte id, a name length byte k and k name bytes padded to an
      // even total, then a 4-byte big-endian size and data padded to even. With k = 0, q = p + 8.
      qint64 q = p + 6 + 1 + k + ((1 + k) & 1);
      const qint64 size = meta::get32(reinterpret_cast<const uchar*>(seg.constData()) + q, meta::kMotorola);
      ids << QString::number(id, 16);
      p = q + 4 + size + (size & 1);
    }
    return ids;
  };
  QStringList before = resources(testenv::readFile(src));
  // The source list without resource 0x425 must equal the list of the result: 17 resources in the
  // same order.
  before.removeAll(QStringLiteral("425"));
  EXPECT_EQ(before.size(), 17);
  EXPECT_EQ(resources(testenv::readFile(out)), before);
  // IPTC, XMP and Exif values as exiv2 lists them.
  for (const char* opt : {"-pi", "-px"})
    EXPECT_EQ(mt::run(QStringLiteral("exiv2"), {opt, out}), mt::run(QStringLiteral("exiv2"), {opt, src})) << opt;
  const QStringList after = segmentList(out);
  // The first four segments of the result: SOI, Exif APP1, Photoshop APP13, COM.
  EXPECT_EQ(after.mid(0, 4).join(' '), QStringLiteral("0xffd8 0xffe1 0xffed 0xfffe"));
}

TEST_F(JpegContainer, DataAfterTheEndMarkerStaysWhereItIs) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  // A trailer of another program after FF D9, holding an FF D9 of its own.
  QByteArray trailer;
  // 194 printable bytes cycle up from 0x20. FF D9 goes in after the first 90 and four more bytes
  // close the trailer, 200 in all, so a reader that stopped at the first FF D9 in the tail would
  // lose part of it.
  for (int i = 0; trailer.size() < 194; ++i) trailer.append(char(0x20 + i % 90));
  trailer = trailer.left(90) + QByteArray("\xFF\xD9", 2) + trailer.mid(90) + QByteArray("\0\0\0\x01", 4);
  ASSERT_EQ(trailer.size(), 200);
  const QString baseline = makeJpeg("b.jpg");
  const QString progressive = path("p.jpg");
  // -interlace Plane makes a progressive file with more than one SOS, which is checked below.
  QProcess::execute(QStringLiteral("/usr/bin/convert"), {"-seed", "3", "-size", "40x30", "plasma:fractal",
                                                          "-interlace", "Plane", progressive});
  ASSERT_TRUE(testenv::readFile(progressive).count(QByteArray("\xFF\xDA", 2)) > 1);
  struct Case {
    const char* name;
    QString source;
    bool withTrailer;
    int cut;  // bytes cut from the end of the source (before the trailer)
  } cases[] = {
      {"baseline with a trailer", baseline, true, 0},
      {"progressive with a trailer", progressive, true, 0},
      {"progressive cut inside a later scan", progressive, false, 40},
      {"baseline cut inside its scan", baseline, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray bytes = testenv::readFile(c.source);
    ASSERT_TRUE(bytes.endsWith("\xFF\xD9"));
    bytes.chop(c.cut);
    if (c.withTrailer) bytes += trailer;
    const QString src = path(QStringLiteral("src.jpg"));
    testenv::writeFile(src, bytes);
    CJPEG j;
    j.ReadJPEG(src);
    // Neither a trailer nor a cut inside a scan marks the file damaged.
    EXPECT_FALSE(j.damaged());
    const QByteArray b = testenv::readFile(rewrite(src));
    if (c.withTrailer) {
      // Every byte from the scan to the end of the file, the trailer included, as it was.
      EXPECT_EQ(scanData(b), scanData(bytes));
      EXPECT_TRUE(b.endsWith(trailer));
    } else {
      // Data that holds no end marker gets one.
      EXPECT_EQ(scanData(b), scanData(bytes) + QByteArray("\xFF\xD9", 2));
    }
  }
}

TEST_F(JpegContainer, AHeadFarLongerThanTheFirstReadIsReadWhole) {
  // Three APP2 segments of 60 000 bytes stand before the Exif block and the comment: the
  // head of the file is read in several pieces. Cut inside the last segment, it is damaged.
  QByteArray app2;
  for (int i = 0; i < 3; ++i)
    app2 += QByteArray("\xFF\xE2", 2) + mt::u16be(60000) + QByteArray(59998, char('a' + i));
  mt::ExifLayout L;
  L.ifd0.entries = {mt::ascii(0x10F, "Zeiss"), mt::ascii(0x110, "Axiocam")};
  const QByteArray exif = mt::buildExifSegment(L);
  const QByteArray com = hex("FF FE 00 07") + QByteArray("fin\0\0", 5);
  const QByteArray data = hex("FF DA 00 08 01 01 00 00 3F 00") + QByteArray(5000, '\x11') + hex("FF D9");
  const QByteArray file = hex("FF D8") + app2 + exif + com + data;
  testenv::writeFile(path("long.jpg"), file);
  CJPEG j;
  j.ReadJPEG(path("long.jpg"));
  EXPECT_FALSE(j.damaged());
  // Six segments: the three APP2, the Exif APP1, the COM and SOS.
  ASSERT_EQ(j.Markers().size(), 6);
  // ImageDataStart is one-based. The data follows the 10-byte SOS header, at zero-based
  // file.size() - data.size() + 10.
  EXPECT_EQ(j.ImageDataStart(), file.size() - data.size() + 10 + 1);
  // COM "fin\0\0" has length 7, and the content drops both NULs.
  EXPECT_EQ(j.JPEGComment().Content(), QByteArray("fin"));
  const CExifDirEnt* model = j.EXIF().ifd().Item(1).find(0x110);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetData(), QByteArray("Axiocam\0", 8));
  const QByteArray out = testenv::readFile(rewrite(path("long.jpg")));
  EXPECT_TRUE(out.contains(app2));
  EXPECT_TRUE(out.endsWith(data));

  // 150000 APP2 bytes end inside the third segment, which starts at zero-based 120006 and needs
  // 60002 bytes. The read is marked damaged and has no image data.
  testenv::writeFile(path("cut.jpg"), hex("FF D8") + app2.left(150000));
  CJPEG cut;
  cut.ReadJPEG(path("cut.jpg"));
  EXPECT_TRUE(cut.damaged());
  EXPECT_EQ(cut.ImageDataLength(), 0);
}
