// The EXIF block of a JPEG file: reading the APP1 segment into directories, editing by
// selector, the maker id, and the new layout the writer gives it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>

#include "metadata/CExifJPEG.h"
#include "tests/metadata/ExifSegmentBuilder.h"
#include "tests/metadata/MetaTestSupport.h"
#include "tests/support/TestSupport.h"

using mt::hex;
using mt::hexOf;

namespace {

// Shared by several tests: IFD0 with four entries, an Exif directory whose last entry is a 40-byte
// maker note, Interop, GPS with a tag 2 of three rationals, and IFD1 with one entry plus a 9-byte
// thumbnail. The odd thumbnail length is what forces the pad byte checked in the rewrite test.
mt::ExifLayout cameraLayout(bool be) {
  mt::ExifLayout L;
  L.bigEndian = be;
  L.ifd0.entries = {mt::ascii(0x10F, "Canon"), mt::ascii(0x110, "Canon PowerShot S1"),
                    mt::shortv(0x112, 6, be), mt::rational(0x11A, 180, 1, be)};
  L.exif.present = true;
  L.exif.entries = {mt::rational(0x829A, 1, 100, be), mt::undefined(0x9000, "0220"),
                    mt::undefined(0x927C, QByteArray(40, '\x07'))};
  L.interop.present = true;
  L.interop.entries = {mt::ascii(0x1, "R98")};
  L.gps.present = true;
  L.gps.entries = {mt::undefined(0x0, hex("02 02 00 00")), mt::ascii(0x1, "N"),
                   {0x2, 5, 3, mt::u32(48, be) + mt::u32(1, be) + mt::u32(51, be) + mt::u32(1, be) +
                                   mt::u32(0, be) + mt::u32(1, be)}};
  L.ifd1.present = true;
  L.ifd1.entries = {mt::shortv(0x103, 6, be)};
  L.thumbnail = QByteArray("\xFF\xD8thumb\xFF\xD9", 9);  // odd length
  return L;
}

// Takes the whole APP1 segment, marker and length field included, as tools such as
// mt::buildExifSegment produce it.
CExifJPEG read(const QByteArray& segment) {
  CExifJPEG x;
  x.readSegment(segment);
  return x;
}

// The TIFF header sits 10 bytes into the segment (2 marker, 2 length, 6 for "Exif\0\0"), so
// tiffPos counts from there. The byte order comes from `be`, not from the segment's own mark.
quint32 tiffU32(const QByteArray& seg, qint64 tiffPos, bool be) {
  const auto* p = reinterpret_cast<const uchar*>(seg.constData()) + 10 + tiffPos;
  return meta::get32(p, be ? meta::kMotorola : meta::kIntel);
}

// The value field of the entry with the tag in the directory at tiffPos of a segment.
quint32 entryField(const QByteArray& seg, qint64 dirPos, quint16 tag, bool be) {
  // Walks the directory's 12-byte entries after its 2-byte count and returns the 4-byte value
  // field at entry offset 8. A missing tag records a failure and yields 0, so the test goes on.
  const auto* t = reinterpret_cast<const uchar*>(seg.constData()) + 10;
  const int align = be ? meta::kMotorola : meta::kIntel;
  const int n = meta::get16(t + dirPos, align);
  for (int i = 0; i < n; ++i) {
    const uchar* e = t + dirPos + 2 + 12 * i;
    if (meta::get16(e, align) == tag) return meta::get32(e + 8, align);
  }
  ADD_FAILURE() << "tag " << tag << " not found";
  return 0;
}

}  // namespace

TEST(ExifBlock, ReadsASmallSegmentInEitherByteOrder) {
  for (bool be : {false, true}) {
    SCOPED_TRACE(be ? "MM" : "II");
    mt::ExifLayout L;
    L.bigEndian = be;
    L.ifd0.entries = {mt::shortv(0x112, 3, be)};
    CExifJPEG x = read(mt::buildExifSegment(L));
    ASSERT_EQ(x.ifd().Count(), 1);
    EXPECT_NE(x.ifd().Find("IFD0"), nullptr);
    // 19789 is 0x4D4D ("MM") and 18761 is 0x4949 ("II"): the mark read from the TIFF header, kept
    // as a number.
    EXPECT_EQ(x.AlignType(), be ? 19789 : 18761);
    EXPECT_TRUE(x.SubIFD().isEmpty());
    EXPECT_TRUE(x.GPS().isEmpty());
    EXPECT_TRUE(x.ThumbnailData().isEmpty());
    // Orientation 3 is expected as "03 00" for both marks, so the model gives its value bytes in
    // little-endian whatever the source's order.
    EXPECT_EQ(hexOf(x.ifd().Item(1).Directories().Item(1).GetData()), "03 00");
    EXPECT_FALSE(x.damaged());
  }
  // A mark that is neither II nor MM is read as big-endian.
  QByteArray odd = mt::buildExifSegment([] {
    mt::ExifLayout L;
    L.bigEndian = true;
    L.ifd0.entries = {mt::shortv(0x112, 3, true)};
    return L;
  }());
  // Bytes 10 and 11 are the TIFF byte-order mark. The block was built big-endian, so reading it as
  // big-endian must still find tag 0x112.
  odd[10] = 'X';
  odd[11] = 'Y';
  CExifJPEG x = read(odd);
  ASSERT_EQ(x.ifd().Count(), 1);
  EXPECT_EQ(x.ifd().Item(1).Directories().Item(1).Tag(), 0x112);
}

TEST(ExifBlock, ReadsTheWholeStructureAndItsThumbnail) {
  for (bool be : {false, true}) {
    SCOPED_TRACE(be ? "MM" : "II");
    CExifJPEG x = read(mt::buildExifSegment(cameraLayout(be)));
    // IFD0 and IFD1. The Exif and GPS directories are counted apart, in SubIFD() and GPS().
    ASSERT_EQ(x.ifd().Count(), 2);
    EXPECT_NE(x.ifd().Find("IFD1"), nullptr);
    ASSERT_EQ(x.SubIFD().Count(), 1);
    ASSERT_EQ(x.GPS().Count(), 1);
    EXPECT_EQ(x.InteroperabilityIFD().Directories().Count(), 1);
    EXPECT_EQ(x.ThumbnailData(), QByteArray("\xFF\xD8thumb\xFF\xD9", 9));
    // Exposure time 1/100 as two little-endian longs: 0x64 is 100. This holds for the MM pass too.
    EXPECT_EQ(hexOf(x.SubIFD().Item(1).find(0x829A)->GetData()), "01 00 00 00 64 00 00 00");
    EXPECT_EQ(x.GetManufacturer(), 4);
    EXPECT_FALSE(x.damaged());
  }
}

TEST(ExifBlock, ThumbnailFromShortStrips) {
  mt::ExifLayout L;
  L.bigEndian = true;
  L.ifd0.entries = {mt::shortv(0x112, 1, true)};
  L.ifd1.present = true;
  // Strips aimed at the IFD0 value field's neighbourhood: 4 bytes from offset 8.
  L.ifd1.entries = {mt::shortv(0x111, 8, true), mt::shortv(0x117, 4, true)};
  CExifJPEG x = read(mt::buildExifSegment(L));
  // Big-endian, IFD0 sits at TIFF offset 8: its entry count 00 01, then the first tag 01 12. A
  // strip of 4 bytes from offset 8 therefore reads exactly those bytes.
  EXPECT_EQ(hexOf(x.ThumbnailData()), "00 01 01 12");
}

TEST(ExifBlock, OtherApp1DataIsNotRead) {
  const QByteArray xmp = QByteArray("\xFF\xE1\x00\x20http://ns.adobe.com/xap/1.0/\0<x>", 36);
  CExifJPEG x = read(xmp);
  EXPECT_TRUE(x.ifd().isEmpty());
  // Not "Exif\0\0" after the length field, so no directory is read, yet the area size is still
  // taken from the length field, 0x20.
  EXPECT_EQ(x.ExifDataAreaSize(), 0x20);
  EXPECT_FALSE(x.damaged());
}

TEST(ExifBlock, MakerIdFromTheMakeText) {
  struct Case {
    const char* make;
    qint32 id;
  } cases[] = {{"NIKON CORPORATION", 1}, {"OLYMPUS IMAGING CORP.", 0}, {"KONICA MINOLTA", 7},
               {"Canon", 4},            {"CASIO COMPUTER CO.,LTD.", 2}, {"FUJIFILM", 3},
               {"SONY", 8},             {"PENTAX Corporation", 13}, {"Panasonic", 12},
               {"SIGMA", 5},            {"RICOH", 14},            {"KYOCERA", 11},
               {"EASTMAN KODAK COMPANY", 15}};
  for (const auto& c : cases) EXPECT_EQ(CExif::manufacturerOf(c.make), c.id) << c.make;
  // Without a Make entry the maker is unknown, not Olympus.
  mt::ExifLayout L;
  L.ifd0.entries = {mt::shortv(0x112, 1, false)};
  // This layout has an Orientation entry and no Make. The expected 15 differs from Olympus's 0,
  // the id a zeroed default would give.
  EXPECT_EQ(read(mt::buildExifSegment(L)).GetManufacturer(), 15);
}

TEST(ExifBlock, EmptyModelIsWrittenAsThirtyBytes) {
  CExifJPEG x;
  x.ifd().Add(std::make_unique<CIFD>());
  x.SubIFD().Add(std::make_unique<CIFD>());
  // 0x1C = 28 is the length field, the 30 bytes less the marker. Next come the Exif header, the
  // Intel header with IFD0 at 8, and 12 zero bytes beginning with IFD0's entry count of zero.
  EXPECT_EQ(hexOf(x.segmentBytes()),
            "FF E1 00 1C 45 78 69 66 00 00 49 49 2A 00 08 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST(ExifBlock, RewriteLaysEveryDirectoryOutInOrder) {
  for (bool be : {false, true}) {
    SCOPED_TRACE(be ? "MM" : "II");
    mt::ExifLayout L = cameraLayout(be);
    // The source puts IFD0 at 26. The writer's header must still name 8, as the next line checks.
    L.ifd0Offset = 26;  // IFD0 further in: written at 8 again
    CExifJPEG x = read(mt::buildExifSegment(L));
    const QByteArray seg = x.segmentBytes();
    EXPECT_EQ(hexOf(seg.mid(10, 8)), be ? "4D 4D 00 2A 00 00 00 08" : "49 49 2A 00 08 00 00 00");

    // The builder lays the directories out in the same order, from offset 8: same bytes
    // (its length field has no pad byte).
    L.ifd0Offset = 8;
    const QByteArray expected = mt::buildExifSegment(L);
    // Bytes 2 and 3, the length field, are left out because the writer's length also counts the
    // pad byte the builder omits.
    EXPECT_EQ(hexOf(seg.mid(4, expected.size() - 4)), hexOf(expected.mid(4)));
    // One pad byte after the odd thumbnail, counted by the length field.
    EXPECT_EQ(seg.size(), expected.size() + 1);
    EXPECT_EQ(int(meta::get16(reinterpret_cast<const uchar*>(seg.constData()) + 2, meta::kMotorola)),
              seg.size() - 2);

    // Reading the result gives the same model; a second write gives the same bytes.
    CExifJPEG again = read(seg);
    EXPECT_EQ(again.ThumbnailData(), x.ThumbnailData());
    EXPECT_EQ(hexOf(again.segmentBytes()), hexOf(seg));
    // The thumbnail pointer names the byte behind IFD1's values.
    const qint64 ifd1 = tiffU32(seg, 8 + 2 + 12 * 6, be);
    // The segment ends with the 9-byte thumbnail and one pad byte, so the thumbnail starts at size
    // − 10 in the segment. Adding 10 turns the TIFF-relative pointer into that segment position.
    EXPECT_EQ(entryField(seg, ifd1, 0x201, be) + 10, quint32(seg.size() - 1 - 9));
  }
}

TEST(ExifBlock, EditingBySelector) {
  CExifJPEG x = read(mt::buildExifSegment(cameraLayout(false)));
  // Selector -2 reaches GPS and -3 reaches Interop; each add puts the entry into that directory.
  x.AddModifyTag(-2, 0x5, 1, 0.0, 1, 1);  // GPS altitude ref
  EXPECT_NE(x.GPS().Item(1).find(0x5), nullptr);
  x.AddModifyTag(-3, 0x2, 7, QByteArray("0100"), 4, 1);
  EXPECT_EQ(x.InteroperabilityIFD().Directories().Count(), 2);
  x.AddModifyMicrosoftTag(40092, QStringLiteral("ab"));
  const CExifDirEnt* xp = x.ifd().Item(1).find(40092);
  ASSERT_NE(xp, nullptr);
  // Windows text is stored as bytes: "ab" in UTF-16LE is 4 bytes plus a 2-byte terminator, giving
  // 6 components. An empty string leaves only the terminator.
  EXPECT_EQ(xp->DataFormat(), 1);
  EXPECT_EQ(xp->NumberOfComponent(), 6);
  EXPECT_EQ(hexOf(xp->GetData()), "61 00 62 00 00 00");
  x.AddModifyMicrosoftTag(40092, QString());
  EXPECT_EQ(hexOf(x.ifd().Item(1).find(40092)->GetData()), "00 00");
  EXPECT_THROW(x.AddModifyMicrosoftTag(40000, QStringLiteral("x")), AppError);

  CExifJPEG only;
  only.ifd().Add(std::make_unique<CIFD>(), QStringLiteral("IFD0"));
  // With IFD0 as the only directory, adds through selectors naming absent or unknown directories
  // throw, while the remove below is expected to pass quietly.
  EXPECT_THROW(only.AddModifyTag(1, 0x100, 4, 1.0, 4, 1), AppError);
  EXPECT_THROW(only.AddModifyTag(-4, 0x100, 4, 1.0, 4, 1), AppError);
  EXPECT_THROW(only.AddModifyTag(-1, 0x100, 4, 1.0, 4, 1), AppError);
  EXPECT_NO_THROW(only.RemoveTag(1, 0x100));

  // The edits are laid out by the next write and read back.
  const QByteArray seg = x.segmentBytes();
  CExifJPEG back = read(seg);
  EXPECT_NE(back.GPS().Item(1).find(0x5), nullptr);
  EXPECT_EQ(back.InteroperabilityIFD().Directories().Count(), 2);
}

TEST(ExifBlock, PointersFollowTheirDirectories) {
  mt::ExifLayout L = cameraLayout(false);
  CExifJPEG x = read(mt::buildExifSegment(L));
  // An Interop pointer whose directory is empty is dropped.
  while (x.InteroperabilityIFD().Directories().Count()) x.InteroperabilityIFD().Directories().Remove(1);
  const QByteArray seg = x.segmentBytes();
  CExifJPEG back = read(seg);
  EXPECT_EQ(back.SubIFD().Item(1).find(CExif::kInteropPointer), nullptr);
  EXPECT_TRUE(back.InteroperabilityIFD().Directories().isEmpty());
  // All three GPS entries survive, the pointer change touching only Interop.
  EXPECT_EQ(back.GPS().Item(1).Directories().Count(), 3);
  EXPECT_FALSE(back.damaged());
}

TEST(ExifBlock, StripThumbnailIsAimedLikeAJpegOne) {
  mt::ExifLayout L;
  L.ifd0.entries = {mt::shortv(0x112, 1, false)};
  L.ifd1.present = true;
  L.ifd1.entries = {mt::longv(0x111, 0, false), mt::longv(0x117, 6, false)};
  QByteArray seg = mt::buildExifSegment(L);
  // Aim the strip at 6 bytes appended behind everything.
  const qint64 at = seg.size() - 10;
  seg += "strip!";
  // This IFD0 has one entry and no pointers, so IFD1's link is at 8 + 2 + 12 = 22.
  const qint64 ifd1 = tiffU32(seg, 8 + 2 + 12 + 0, false) ;
  QByteArray patched = seg;
  const QByteArray v = mt::u32(quint32(at), false);
  // StripOffsets is IFD1's first entry: value field at ifd1 + 2 + 8, plus 10 for the segment's
  // prefix.
  patched.replace(10 + ifd1 + 2 + 8, 4, v);
  // The length field must grow to cover the appended bytes, or the reader would stop before them.
  patched.replace(2, 2, mt::u16(quint16(patched.size() - 2), true));
  CExifJPEG x = read(patched);
  ASSERT_EQ(x.ThumbnailData(), QByteArray("strip!"));
  const QByteArray out = x.segmentBytes();
  CExifJPEG back = read(out);
  EXPECT_EQ(back.ThumbnailData(), QByteArray("strip!"));
}

TEST(ExifBlock, WriterRefusesWhatItCannotEncode) {
  CExifJPEG x = read(mt::buildExifSegment(cameraLayout(false)));
  // A 70000-byte value cannot fit under a 16-bit segment length field, so the write must refuse
  // rather than truncate.
  x.AddModifyTag(0, 0x10E, 7, QByteArray(70000, 'a'), 70000, 1);
  EXPECT_THROW(x.segmentBytes(), AppError);
}

class ExifBlockFile : public Fresh {};

TEST_F(ExifBlockFile, ReadsFromTheFileThroughItsMarker) {
  const QByteArray seg = mt::buildExifSegment(cameraLayout(true));
  const QString f = testenv::path("seg.bin");
  testenv::writeFile(f, QByteArray("\xFF\xD8", 2) + seg + QByteArray("tail"));
  CMarker m;
  m.setMarker(0xE1FF);
  m.setlpData(3);
  m.setLength(seg.size());
  CExifJPEG x;
  x.ReadExif(f, &m);
  EXPECT_EQ(x.ifd().Count(), 2);
  const QString out = testenv::path("out.bin");
  // WriteEXIF adds its segment after what the file holds: the "AB" prefix stays, and FF E1 follows
  // at offset 2.
  testenv::writeFile(out, "AB");
  x.WriteEXIF(out);
  const QByteArray written = testenv::readFile(out);
  EXPECT_EQ(written.left(2), QByteArray("AB"));
  EXPECT_EQ(written.mid(2, 2), QByteArray("\xFF\xE1", 2));
}

TEST(ExifBlock, AnEntryOfNoKnownFormatMakesTheBlockDamaged) {
  // Its value has no known length, so its field may be an offset the new layout would
  // leave aiming at other bytes.
  struct Case {
    const char* name;
    std::function<void(mt::ExifLayout&)> change;
    bool damaged;
  } cases[] = {
      {"IFD0, code 99", [](mt::ExifLayout& L) { L.ifd0.entries.append({0x9C9C, 99, 8, QByteArray("ABCDEFGH")}); }, true},
      {"Exif, code 0", [](mt::ExifLayout& L) { L.exif.entries.append({0xA500, 0, 2, mt::u32(3, false)}); }, true},
      {"GPS, code 200", [](mt::ExifLayout& L) { L.gps.entries.append({0x1F, 200, 1, mt::u32(3, false)}); }, true},
      {"IFD1, code 13", [](mt::ExifLayout& L) { L.ifd1.entries.append({0x9C9C, 13, 1, mt::u32(8, false)}); }, true},
      {"the maker note, code 99", [](mt::ExifLayout& L) { L.exif.entries.last().format = 99; }, true},
      {"code 99 and no component", [](mt::ExifLayout& L) { L.ifd0.entries.append({0x9C9C, 99, 0, mt::u32(0, false)}); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mt::ExifLayout L = cameraLayout(false);
    c.change(L);
    CExifJPEG x = read(mt::buildExifSegment(L));
    EXPECT_EQ(x.damaged(), c.damaged);
    if (c.damaged) {
      EXPECT_THROW(x.segmentBytes(), AppError);
    } else {
      EXPECT_FALSE(read(x.segmentBytes()).damaged());
    }
  }
}
