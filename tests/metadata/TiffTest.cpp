// TIFF files: the IFD chain read whole, rewritten with the strips copied and the
// directories laid out after them; checked by libtiff's own tools.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "metadata/CImage.h"
#include "metadata/CTIFF.h"
#include "tests/metadata/ExifSegmentBuilder.h"
#include "tests/metadata/MetaTestSupport.h"
#include "tests/support/TestSupport.h"

using mt::hex;
using mt::hexOf;

namespace {

// A small grey TIFF built by hand: one or more IFDs, each one image of w x h bytes in
// strips of `rows` rows, the strip arrays SHORT or LONG, extra entries at the end.
struct TiffSpec {
  // When true the file is big-endian ("MM") and every value buildTiff writes uses that order;
  // otherwise it is little-endian ("II").
  bool be = false;
  int images = 1;
  int w = 8, h = 6, rows = 2;
  // The TIFF format code of the StripOffsets and StripByteCounts arrays: 3 writes each element as
  // 16 bits, and any other code writes 32-bit elements.
  quint16 stripFormat = 4;
  QList<mt::TEntry> extra;  // added to IFD0 (values of at most 4 bytes)
  bool cycle = false;       // the last IFD points back at the first
};

// The header's first-IFD offset starts as 0 and is patched once the directories' places are known.
// All strips are written first, then one directory per image, and the next-IFD fields are chained
// last, because each needs the following directory's offset.
QByteArray buildTiff(const TiffSpec& t) {
  const bool be = t.be;
  QByteArray f = QByteArray(be ? "MM" : "II") + mt::u16(42, be) + mt::u32(0, be);
  // Every image's strips first, then the directories.
  QList<QList<quint32>> offsets, counts;
  for (int img = 0; img < t.images; ++img) {
    offsets.append(QList<quint32>());
    counts.append(QList<quint32>());
    for (int y = 0; y < t.h; y += t.rows) {
      // With w=8, h=6 and rows=2 this gives three strips of 16 bytes; with h=7 the last strip
      // would hold min(2, 1) * 8 = 8 bytes.
      const int n = std::min(t.rows, t.h - y) * t.w;
      offsets.last() << quint32(f.size());
      counts.last() << quint32(n);
      // The byte depends on the image, row and position, so strips of different images differ and
      // a strip copied from the wrong place would not compare equal.
      for (int i = 0; i < n; ++i) f.append(char((img * 50 + y * 7 + i * 3) & 0xFF));
    }
    // The padding keeps the next image's strips, and after them the directories, at even offsets,
    // which TIFF requires of IFDs.
    if (f.size() & 1) f.append('\0');
  }
  QList<qint64> dirs;
  for (int img = 0; img < t.images; ++img) {
    auto arr = [&](const QList<quint32>& v) {
      QByteArray b;
      for (quint32 x : v) b += t.stripFormat == 3 ? mt::u16(quint16(x), be) : mt::u32(x, be);
      return b;
    };
    // These are the standard baseline tags: width, length, 8 bits per sample, no compression,
    // black-is-zero, strip offsets, one sample per pixel, rows per strip and strip byte counts.
    QList<mt::TEntry> e = {mt::shortv(256, quint16(t.w), be), mt::shortv(257, quint16(t.h), be),
                           mt::shortv(258, 8, be), mt::shortv(259, 1, be), mt::shortv(262, 1, be),
                           {273, t.stripFormat, quint32(offsets[img].size()), arr(offsets[img])},
                           mt::shortv(277, 1, be), mt::shortv(278, quint16(t.rows), be),
                           {279, t.stripFormat, quint32(counts[img].size()), arr(counts[img])}};
    // Extra entries go into IFD0 only.
    if (img == 0) e += t.extra;
    // TIFF wants the entries in ascending tag order. The stable sort keeps equal tags in the order
    // they were given.
    std::stable_sort(e.begin(), e.end(), [](const mt::TEntry& a, const mt::TEntry& b) { return a.tag < b.tag; });
    const qint64 at = f.size();
    dirs << at;
    // Out-of-line values start after the 2-byte count, the 12-byte entries and the 4-byte next-IFD
    // field; for example, 10 entries at offset 200 put them at 326.
    qint64 values = at + 2 + 12 * e.size() + 4;
    QByteArray dir = mt::u16(quint16(e.size()), be), tail;
    for (const mt::TEntry& x : e) {
      dir += mt::u16(x.tag, be) + mt::u16(x.format, be) + mt::u32(x.count, be);
      // A value longer than 4 bytes goes into the tail and its entry holds the tail's offset. The
      // tail is kept even so the next value also starts at an even offset.
      if (x.value.size() > 4) {
        dir += mt::u32(quint32(values + tail.size()), be);
        tail += x.value;
        if (tail.size() & 1) tail.append('\0');
      } else {
        // A value of at most 4 bytes sits in the entry itself, padded with zeros to 4 bytes.
        dir += x.value.leftJustified(4, '\0');
      }
    }
    // The next-IFD field is 0 for now; the chaining below overwrites it.
    dir += mt::u32(0, be);
    f += dir + tail;
  }
  f.replace(4, 4, mt::u32(quint32(dirs[0]), be));
  // Finds a directory's next-IFD field by reading back its entry count in the file's byte order
  // and skipping 2 + 12 bytes per entry.
  auto nextField = [&](qint64 dir) {
    return dir + 2 + 12 * qint64(meta::get16(reinterpret_cast<const uchar*>(f.constData()) + dir, be ? 0 : 1));
  };
  for (int i = 0; i + 1 < dirs.size(); ++i) f.replace(nextField(dirs[i]), 4, mt::u32(quint32(dirs[i + 1]), be));
  // The last directory points back to the first, so a reader that follows the chain blindly would
  // loop.
  if (t.cycle) f.replace(nextField(dirs.last()), 4, mt::u32(quint32(dirs[0]), be));
  return f;
}

class Tiff : public Fresh {
 protected:
  QString write(const QString& name, const QByteArray& bytes) {
    const QString f = path(name);
    testenv::writeFile(f, bytes);
    return f;
  }
  // Rewrites the file in place through the facade.
  bool rewrite(const QString& f, const std::function<void(CTIFF&)>& edit = {}) {
    CImage img;
    img.ReadImage(f);
    EXPECT_EQ(img.ImageType(), 1);
    if (edit) edit(*img.tiff());
    const bool ok = img.WriteImage(f);
    if (!ok) lastError = img.lastError();
    return ok;
  }
  // tiffinfo -D reads every directory and its data. The file passes only with exit code 0 and no
  // "Error" or "Warning" on stderr; the wait is capped at 60 seconds.
  static bool tiffinfoPasses(const QString& f) {
    QProcess p;
    p.start(QStringLiteral("tiffinfo"), {QStringLiteral("-D"), f});
    p.waitForFinished(60000);
    const QByteArray err = p.readAllStandardError();
    return p.exitCode() == 0 && !err.contains("Error") && !err.contains("Warning");
  }
  // Every strip of every image, back to back.
  static QByteArray stripBytes(const QString& f) {
    CTIFF t;
    t.ReadTIFF(f);
    const QByteArray file = testenv::readFile(f);
    QByteArray out;
    for (const CIFD& d : t.EXIF().ifd()) {
      const CExifDirEnt* so = d.find(273);
      const CExifDirEnt* sc = d.find(279);
      const qint32 s = CExifDirEnt::GetDataSize(so->DataFormat());
      const qint32 sc2 = CExifDirEnt::GetDataSize(sc->DataFormat());
      for (qint32 i = 0; i < sc->NumberOfComponent(); ++i) {
        const quint32 at = s == 2 ? meta::get16(so->dataPtr(i * 2), 1) : meta::get32(so->dataPtr(i * 4), 1);
        const quint32 n = sc2 == 2 ? meta::get16(sc->dataPtr(i * 2), 1) : meta::get32(sc->dataPtr(i * 4), 1);
        out += file.mid(at, n);
      }
    }
    return out;
  }
  static bool tiffcmpEqual(const QString& a, const QString& b) {
    return QProcess::execute(QStringLiteral("tiffcmp"), {a, b}) == 0;
  }
  QString lastError;
};

}  // namespace

// Each case writes two identical copies: src stays as libtiff's reference, and f is rewritten
// twice. The second rewrite must reproduce the first byte for byte, so the layout the writer
// chooses is stable.
TEST_F(Tiff, RewriteTableCheckedByLibtiff) {
  OV_SKIP_WITHOUT("tiffinfo");
  OV_SKIP_WITHOUT("tiffcmp");
  struct Case {
    const char* name;
    bool be;
    int images;
    quint16 stripFormat;
  } cases[] = {{"II one LONG", false, 1, 4}, {"MM one LONG", true, 1, 4}, {"II two SHORT", false, 2, 3},
               {"MM two SHORT", true, 2, 3}, {"II two LONG", false, 2, 4}};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffSpec spec;
    spec.be = c.be;
    spec.images = c.images;
    spec.stripFormat = c.stripFormat;
    // "Zeiss" with its NUL is 6 bytes, so the Make value lies outside the directory and must be
    // moved by the writer.
    spec.extra = {mt::ascii(0x10F, "Zeiss")};
    const QByteArray original = buildTiff(spec);
    const QString src = write(QStringLiteral("src%1.tif").arg(i), original);
    const QString f = write(QStringLiteral("t%1.tif").arg(i++), original);
    ASSERT_TRUE(tiffinfoPasses(src));
    ASSERT_TRUE(rewrite(f)) << lastError.toStdString();
    const QByteArray once = testenv::readFile(f);
    // The byte-order mark and the 42 must survive the rewrite unchanged.
    EXPECT_EQ(once.left(4), original.left(4));
    EXPECT_TRUE(tiffinfoPasses(f));
    EXPECT_TRUE(tiffcmpEqual(src, f));
    EXPECT_EQ(stripBytes(f), stripBytes(src));
    ASSERT_TRUE(rewrite(f));
    EXPECT_EQ(testenv::readFile(f), once) << "second rewrite differs";
    CTIFF t;
    t.ReadTIFF(f);
    EXPECT_EQ(t.EXIF().ifd().Count(), c.images);
    // Directories are numbered from 1, so Item(1) is IFD0, where the extra entry was placed.
    EXPECT_EQ(t.EXIF().ifd().Item(1).find(0x10F)->GetData(), QByteArray("Zeiss\0", 6));
    EXPECT_EQ(t.EXIF().ifd().Item(1).find(273)->DataFormat(), c.stripFormat);
    // Every directory at an even offset.
    for (const CIFD& d : t.EXIF().ifd()) EXPECT_EQ(d.Offset() % 2, 0);
  }
}

TEST_F(Tiff, ImageMagickFilesWithExifAndIptc) {
  OV_SKIP_WITHOUT("exiftool");
  OV_SKIP_WITHOUT("tiffcmp");
  for (const char* endian : {"LSB", "MSB"}) {
    SCOPED_TRACE(endian);
    const QString src = path(QStringLiteral("im%1.tif").arg(endian));
    ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/convert"),
                                {"-size", "30x20", "gradient:red-blue", "-endian", endian, "-compress", "none", src}),
              0);
    // exiftool adds EXIF, GPS and IPTC data to the file ImageMagick wrote, so the rewrite must
    // carry every kind of block.
    ASSERT_EQ(QProcess::execute(QStringLiteral("exiftool"),
                                {"-q", "-overwrite_original", "-Make=Zeiss", "-ExposureTime=1/60", "-GPSLatitude=48.5",
                                 "-GPSLatitudeRef=N", "-IPTC:ObjectName=Navicula", "-IPTC:Keywords=diatom", src}),
              0);
    const QString f = path(QStringLiteral("r%1.tif").arg(endian));
    QFile::copy(src, f);
    ASSERT_TRUE(rewrite(f, [](CTIFF& t) {
      EXPECT_EQ(t.IPTC().Tags().Count(), 3);  // with the record version exiftool adds
      // Record 2, dataset 120 is the IPTC caption; it is read back below as Caption-Abstract.
      t.IPTC().AddModifyTagString(0x1C, 2, 120, QStringLiteral("Caption"), 1, false);
    })) << lastError.toStdString();
    EXPECT_TRUE(tiffcmpEqual(src, f));
    // -s3 prints only values, one per line, and the # after GPSLatitude asks for the number rather
    // than degrees and minutes.
    EXPECT_EQ(mt::run(QStringLiteral("exiftool"), {"-s3", "-Make", "-ExposureTime", "-GPSLatitude#", "-ObjectName",
                                                    "-Keywords", "-Caption-Abstract", f}),
              QByteArray("Zeiss\n1/60\n48.5\nNavicula\ndiatom\nCaption\n"));
    if (testenv::hasTool(QStringLiteral("tiffinfo"))) EXPECT_TRUE(tiffinfoPasses(f));
  }
}

TEST_F(Tiff, NoIptcEntryWithoutDatasets) {
  TiffSpec spec;
  const QString f = write("n.tif", buildTiff(spec));
  ASSERT_TRUE(rewrite(f));
  CTIFF t;
  t.ReadTIFF(f);
  // 33723 is the IPTC tag; a rewrite with no datasets must not create an empty one.
  EXPECT_EQ(t.EXIF().ifd().Item(1).find(33723), nullptr);
  const QByteArray id = mt::run(QStringLiteral("/usr/bin/identify"), {f});
  EXPECT_TRUE(id.contains("8x6")) << id.constData();
  // Datasets added: a LONG entry in tag order.
  ASSERT_TRUE(rewrite(f, [](CTIFF& x) { x.IPTC().AddModifyTagString(0x1C, 2, 5, QStringLiteral("abc"), 1, false); }));
  CTIFF u;
  u.ReadTIFF(f);
  const auto& entries = u.EXIF().ifd().Item(1).Directories();
  // Entries are numbered from 1; each tag must be strictly greater than the one before it, so the
  // new IPTC entry went into its sorted place.
  for (int i = 2; i <= entries.Count(); ++i) EXPECT_LT(entries.Item(i - 1).Tag(), entries.Item(i).Tag());
  ASSERT_EQ(u.IPTC().Tags().Count(), 1);
  EXPECT_EQ(u.IPTC().Tags().Item(1).GetData(), QByteArray("abc"));
}

TEST_F(Tiff, WhatTheWriterCannotMoveIsRefused) {
  struct Case {
    const char* name;
    TiffSpec spec;
  };
  TiffSpec cycle;
  cycle.images = 2;
  cycle.cycle = true;
  TiffSpec sub;
  // 330 is SubIFDs and 324 is TileOffsets, parts the writer does not lay out, so it must refuse
  // both.
  sub.extra = {mt::longv(330, 8, false)};
  TiffSpec tiles;
  tiles.extra = {mt::longv(324, 8, false)};
  for (const Case& c : {Case{"cycle", cycle}, Case{"SubIFDs", sub}, Case{"tiles", tiles}}) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = buildTiff(c.spec);
    const QString f = write(QStringLiteral("%1.tif").arg(c.name), bytes);
    EXPECT_FALSE(rewrite(f));
    // A refused rewrite leaves the file byte-identical.
    EXPECT_EQ(testenv::readFile(f), bytes);
    // No temporary file whose name contains ".tif." may be left in the folder after a refusal.
    EXPECT_EQ(QDir(path(QString())).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tif.")).size(), 0);
  }
  CTIFF t;
  t.ReadTIFF(path("cycle.tif"));
  EXPECT_EQ(t.EXIF().ifd().Count(), 2);  // the chain stops where it comes back
}

TEST_F(Tiff, ShortStripsThatNoLongerFitBecomeLong) {
  // Both images' strips come first in the source; rewritten, the second image's strips
  // follow the first image's directory and its 70000-byte description.
  TiffSpec spec;
  spec.images = 2;
  spec.stripFormat = 3;
  // ASCII (format 2) with 70000 components, the last one the NUL. Placed after IFD0 in the
  // rewrite, it pushes the second image's strips past what a SHORT can hold.
  spec.extra = {{0x10E, 2, 70000, QByteArray(69999, 'd') + QByteArray(1, '\0')}};
  const QByteArray bytes = buildTiff(spec);
  const QString f = write("s.tif", bytes);
  ASSERT_TRUE(rewrite(f)) << lastError.toStdString();
  CTIFF t;
  t.ReadTIFF(f);
  // IFD0's strips still come first after the rewrite, so its array stays SHORT.
  EXPECT_EQ(t.EXIF().ifd().Item(1).find(273)->DataFormat(), 3);
  const CExifDirEnt* so = t.EXIF().ifd().Item(2).find(273);
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(so->DataFormat(), 4);
  // With h=6 and rows=2 there are three strips.
  EXPECT_EQ(so->NumberOfComponent(), 3);
  EXPECT_GT(meta::get32(so->dataPtr(0), meta::kIntel), 65535u);
  if (testenv::hasTool(QStringLiteral("tiffcmp"))) EXPECT_TRUE(tiffcmpEqual(write("orig.tif", bytes), f));
}

TEST_F(Tiff, ReadsTheModelOfTheParts) {
  TiffSpec spec;
  spec.be = true;
  spec.images = 3;
  spec.extra = {mt::ascii(0x10F, "NIKON")};
  const QString f = write("m.tif", buildTiff(spec));
  CTIFF t;
  t.ReadTIFF(f);
  CExifTIFF& x = t.EXIF();
  // 0x4D4D is the two "M" bytes of a big-endian file.
  EXPECT_EQ(x.AlignType(), 0x4D4D);
  EXPECT_EQ(x.File(), 1);
  ASSERT_EQ(x.ifd().Count(), 3);
  EXPECT_NE(x.ifd().Find(QStringLiteral("IFD2")), nullptr);
  EXPECT_EQ(x.MakerNote(), nullptr);
  EXPECT_EQ(x.GetManufacturer(), 1);
  // The file is big-endian, yet the stored width reads "08 00": the model keeps entry data low
  // byte first.
  EXPECT_EQ(hexOf(x.ifd().Item(1).find(256)->GetData()), "08 00");
}

TEST_F(Tiff, AnIptcEntryOfNoKnownFormatRefusesNewDatasets) {
  // IFD0's IPTC entry has the format code 0: its bytes are not read, and no record can be
  // written into it (it would be written with no value at all).
  TiffSpec spec;
  // Format 0 with 8 components: the 4 bytes in the field cannot be told apart from an offset.
  spec.extra = {{33723, 0, 8, mt::u32(0x1234, false)}};
  const QString f = write("iptc0.tif", buildTiff(spec));
  CImage img;
  img.ReadImage(f);
  CIPTC& iptc = img.tiff()->IPTC();
  // Adding a string or a binary dataset both throw AppError.
  EXPECT_THROW(iptc.AddModifyTagString(0x1C, 2, 120, QStringLiteral("abc"), 1, false), AppError);
  EXPECT_THROW(iptc.AddModifyTagBinary(0x1C, 2, 120, QByteArray("abc"), 1, true), AppError);
  EXPECT_TRUE(iptc.Tags().isEmpty());
  // Its value has no size the writer could place: the file is damaged and not written.
  const QByteArray before = testenv::readFile(f);
  EXPECT_TRUE(img.ImageProps()->damaged());
  EXPECT_FALSE(img.WriteImage(f));
  EXPECT_EQ(testenv::readFile(f), before);
  // A dataset put into the list by hand fails the write instead of vanishing from it.
  CImage forced;
  forced.ReadImage(f);
  // The tag is built and added directly, bypassing AddModifyTag's check, to show that the writer
  // fails on its own too.
  auto tag = std::make_unique<CIPTCTag>();
  tag->setTagMarker(0x1C);
  tag->setRecordNumber(2);
  tag->setDataSetNumber(120);
  tag->ModifyTagString(QStringLiteral("abc"));
  forced.tiff()->IPTC().Tags().Add(std::move(tag));
  EXPECT_FALSE(forced.WriteImage(f));
  EXPECT_EQ(testenv::readFile(f), before);
}

TEST_F(Tiff, AnEntryOfNoKnownFormatIsRefusedAsDamaged) {
  // Format codes without a component size: the value's length is unknown, so its field may
  // be an offset that the new layout would leave aiming into the strips.
  struct Case {
    const char* name;
    mt::TEntry entry;
    bool refused;
  } cases[] = {
      {"code 99 with a value after the directory", {0x9C9C, 99, 8, QByteArray("ABCDEFGH")}, true},
      {"code 99 with one component", {0x9C9C, 99, 1, mt::u32(0x0102, false)}, true},
      {"code 0", {0x9C9C, 0, 3, mt::u32(64, false)}, true},
      {"code 13 on a tag that is no pointer", {0x9C9C, 13, 1, mt::u32(8, false)}, true},
      {"code 99 with no component", {0x9C9C, 99, 0, mt::u32(0, false)}, false},
  };
  const bool exiftool = testenv::hasTool(QStringLiteral("exiftool"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffSpec spec;
    // The description is 17 bytes, so it lies outside the directory alongside the unknown entry.
    // Its text is read back when the write is allowed.
    spec.extra = {mt::ascii(0x10E, "Navicula radiosa"), c.entry};
    const QByteArray bytes = buildTiff(spec);
    const QString f = write(QStringLiteral("u.tif"), bytes);
    CImage img;
    img.ReadImage(f);
    // Only a known size allows a rewrite. A count of 0 gives size 0 even for an unknown code,
    // which is why the last case is not refused.
    EXPECT_EQ(img.ImageProps()->damaged(), c.refused);
    EXPECT_EQ(img.WriteImage(f), !c.refused);
    if (c.refused) {
      EXPECT_EQ(testenv::readFile(f), bytes);
      // exiftool will not rewrite such a file either.
      if (exiftool) {
        int rc = 0;
        // exiftool is asked to write a copy with an added Artist; a nonzero exit code shows it
        // refused the file as well.
        mt::run(QStringLiteral("exiftool"), {"-o", path("copy.tif"), "-Artist=x", f}, &rc);
        EXPECT_NE(rc, 0);
        QFile::remove(path("copy.tif"));
      }
    } else {
      EXPECT_EQ(stripBytes(f), stripBytes(write("orig.tif", bytes)));
      if (exiftool) {
        EXPECT_EQ(mt::run(QStringLiteral("exiftool"), {"-s3", "-ImageDescription", f}), QByteArray("Navicula radiosa\n"));
      }
    }
  }
  // The skip comes after the loop, so the file's own checks still run and the report shows that
  // the exiftool comparisons were left out.
  if (!exiftool) GTEST_SKIP() << "exiftool is not installed";
}
