// IPTC datasets in a Photoshop APP13 segment and in a TIFF entry; editing by record and
// dataset number; the other Photoshop resources kept.
#include <gtest/gtest.h>

#include <QProcess>

#include "metadata/CIPTC.h"
#include "metadata/CJPEG.h"
#include "tests/metadata/MetaTestSupport.h"
#include "tests/support/TestSupport.h"

using mt::hex;
using mt::hexOf;

namespace {

QByteArray app13(const QByteArray& body) {
  // The length field counts itself (2 bytes) plus the body, but not the 2 marker bytes.
  return QByteArray("\xFF\xED", 2) + mt::u16be(quint16(body.size() + 2)) + body;
}

// One IPTC resource with an empty name whose 15 data bytes hold the datasets 2:5 "abc" and 2:120
// "hi".
const QByteArray kPartExample = app13(QByteArray("Photoshop 3.0\0", 14) +
                                      hex("38 42 49 4D 04 04 00 00 00 00 00 0F"
                                          "1C 02 05 00 03 61 62 63  1C 02 78 00 02 68 69"));

QString tags(const CIPTC& c) {
  QStringList out;
  for (const CIPTCTag& t : c.Tags())
    out << QStringLiteral("%1:%2=%3").arg(t.RecordNumber()).arg(t.DataSetNumber()).arg(QString::fromLatin1(t.GetData()));
  return out.join(' ');
}

}  // namespace

TEST(Iptc, ReadsAndWritesThePartsExample) {
  CIPTC c;
  EXPECT_TRUE(c.readSegment(kPartExample));
  EXPECT_EQ(tags(c), QStringLiteral("2:5=abc 2:120=hi"));
  EXPECT_EQ(c.Name(), QStringLiteral("Photoshop 3.0"));
  EXPECT_EQ(c.IPTCLength(), 15);
  const QByteArray seg = c.segmentBytes();
  // 15 data bytes is odd, so a pad byte is written: 14 signature + 12 resource header + 15 + 1 =
  // 42 bytes of body, plus 2 length bytes = 44, and the segment with its marker is 46 bytes.
  EXPECT_EQ(hexOf(seg.mid(2, 2)), "00 2C");  // 44
  EXPECT_EQ(seg.size(), 46);
  EXPECT_TRUE(seg.endsWith(QByteArray("hi\0", 3)));
  // Everything but the pad byte matches the input after its length field.
  EXPECT_EQ(seg.mid(4, seg.size() - 5), kPartExample.mid(4));

  c.Tags().Item(1).ModifyTagBinary("ab");
  // With "ab" the data is 14 bytes, which is even, so no pad byte: 14 + 12 + 14 + 2 = 42.
  const QByteArray even = c.segmentBytes();
  EXPECT_EQ(c.IPTCLength(), 14);
  EXPECT_EQ(hexOf(even.mid(2, 2)), "00 2A");  // 42, no pad byte
  EXPECT_TRUE(even.endsWith("hi"));
}

TEST(Iptc, ResourceNamesAndOrder) {
  // A 4-character resource name is padded to even (1 + 4 + 1), a 3-character one is not.
  for (auto [name, pad] : {std::pair{QByteArray("\x04" "abcd", 5), QByteArray(1, '\0')},
                           std::pair{QByteArray("\x03" "abc", 4), QByteArray()}}) {
    CIPTC c;
    c.readSegment(app13(QByteArray("Photoshop 3.0\0", 14) + "8BIM" + hex("04 04") + name + pad +
                        hex("00 00 00 08 1C 02 05 00 03 61 62 63")));
    EXPECT_EQ(tags(c), QStringLiteral("2:5=abc"));
    EXPECT_FALSE(c.damaged());
  }
  // The IPTC resource is found behind another; that one is kept, the digest is dropped.
  const QByteArray other = QByteArray("8BIM") + hex("03 ED 00 00 00 00 00 03 AA BB CC 00");
  const QByteArray digest = QByteArray("8BIM") + hex("04 25 00 00 00 00 00 02 12 34");
  CIPTC c;
  c.readSegment(app13(QByteArray("Photoshop 3.0\0", 14) + other + digest + "8BIM" +
                      hex("04 04 00 00 00 00 00 08 1C 02 05 00 03 61 62 63")));
  EXPECT_EQ(tags(c), QStringLiteral("2:5=abc"));
  const QByteArray seg = c.segmentBytes();
  // The other resource is written back unchanged and comes before the IPTC resource; the digest is
  // not written.
  EXPECT_TRUE(seg.contains(other));
  EXPECT_FALSE(seg.contains(digest));
  EXPECT_LT(seg.indexOf(other), seg.indexOf("8BIM\x04\x04"));  // back in its place
  // Without datasets the other resources are still written.
  c.DelRepeatTag(0x1C, 2, 5);
  const QByteArray only = c.segmentBytes();
  EXPECT_TRUE(only.contains(other));
  EXPECT_FALSE(only.contains("8BIM\x04\x04"));
  // Nothing at all: no segment.
  CIPTC empty;
  EXPECT_TRUE(empty.segmentBytes().isEmpty());
}

TEST(Iptc, OtherApp13AndBrokenRecords) {
  CIPTC adobe;
  // An APP13 without the Photoshop signature returns false without being marked damaged.
  EXPECT_FALSE(adobe.readSegment(app13(QByteArray("Adobe_CM\0\x01\x02", 11))));
  EXPECT_FALSE(adobe.damaged());
  CIPTC cut;
  // The dataset claims 9 bytes where the resource holds only 8, so the read is marked damaged.
  cut.readSegment(app13(QByteArray("Photoshop 3.0\0", 14) + "8BIM" + hex("04 04 00 00 00 00 00 08 1C 02 05 00 09 61 62 63")));
  EXPECT_TRUE(cut.damaged());
  CIPTC junk;
  junk.readSegment(app13(QByteArray("Photoshop 3.0\0", 14) + "8BIM" + hex("04 04 00 00 FF FF FF F0 1C")));
  EXPECT_TRUE(junk.damaged());
  CIPTC big;
  // Two datasets of 40000 bytes each cannot fit in one segment, so segmentBytes throws AppError.
  big.AddModifyTagBinary(0x1C, 2, 120, QByteArray(40000, 'a'), 1, false);
  big.AddModifyTagBinary(0x1C, 2, 121, QByteArray(40000, 'b'), 1, false);
  EXPECT_THROW(big.segmentBytes(), AppError);
}

TEST(Iptc, EditingByRecordAndDataset) {
  // Builds 2:0, 2:5 and two 2:25 datasets; each block below starts from a fresh copy.
  auto list = [] {
    CIPTC c;
    c.AddModifyTagBinary(0x1C, 2, 0, "v", 1, true);
    c.AddModifyTagBinary(0x1C, 2, 5, "t", 1, true);
    c.AddModifyTagBinary(0x1C, 2, 25, "a", 1, true);
    c.AddModifyTagBinary(0x1C, 2, 25, "b", 1, true);
    return c;
  };
  {
    CIPTC c = list();
    EXPECT_EQ(tags(c), QStringLiteral("2:0=v 2:5=t 2:25=a 2:25=b"));
    // With occurrence 2 and no force, the second 2:25 is replaced in place.
    c.AddModifyTagBinary(0x1C, 2, 25, "B", 2, false);
    EXPECT_EQ(tags(c), QStringLiteral("2:0=v 2:5=t 2:25=a 2:25=B"));
  }
  for (bool force : {false, true}) {
    CIPTC c = list();
    // In both forms the new value lands between the two 2:25 values already there.
    c.AddModifyTagBinary(0x1C, 2, 25, "n", force ? 1 : 3, force);
    EXPECT_EQ(tags(c), QStringLiteral("2:0=v 2:5=t 2:25=a 2:25=n 2:25=b"));
    // A dataset not yet present is added after all the others.
    c.AddModifyTagBinary(0x1C, 2, 120, "c", 1, false);
    EXPECT_TRUE(tags(c).endsWith(QStringLiteral("2:120=c")));
  }
  CIPTC c = list();
  // An empty string deletes the first 2:25, leaving "b".
  c.AddModifyTagString(0x1C, 2, 25, QString(), 1, false);
  EXPECT_EQ(tags(c), QStringLiteral("2:0=v 2:5=t 2:25=b"));
  c.AddModifyTagString(0x1C, 2, 5, QStringLiteral("é"), 1, false);
  // The string is stored in Latin-1: é becomes the single byte E9.
  EXPECT_EQ(hexOf(c.Tags().Item(2).GetData()), "E9");
  c.AddModifyTagBinary(0x1C, 2, 25, "x", 1, true);
  c.AddModifyTagBinary(0x1C, 2, 25, "y", 1, true);
  c.DelRepeatTag(0x1C, 2, 25);
  EXPECT_EQ(tags(c), QStringLiteral("2:0=v 2:5=\xE9"));
  c.DelTagString(0x1C, 2, 99, 1);  // none: nothing
  EXPECT_EQ(c.Tags().Count(), 2);
}

TEST(Iptc, TiffEntryForm) {
  CIPTC c;
  c.AddModifyTagBinary(0x1C, 2, 5, "abc", 1, false);
  c.AddModifyTagBinary(0x1C, 2, 120, "hi", 1, false);
  CExifDirEnt undefinedEntry;
  undefinedEntry.setTag(33723);
  undefinedEntry.setDataFormat(7);
  // An UNDEFINED entry (format 7) takes the datasets as they are, 15 bytes with no padding.
  ASSERT_TRUE(c.WriteIPTCTIFF(undefinedEntry));
  EXPECT_EQ(hexOf(undefinedEntry.GetData()), "1C 02 05 00 03 61 62 63 1C 02 78 00 02 68 69");
  CExifDirEnt longEntry;
  longEntry.setDataFormat(4);
  ASSERT_TRUE(c.WriteIPTCTIFF(longEntry));
  // In a LONG entry the 15 bytes are padded with one zero byte to 16, which is 4 LONGs.
  EXPECT_EQ(longEntry.getDataLength(), 16);  // whole LONGs, a zero byte of padding
  EXPECT_EQ(longEntry.NumberOfComponent(), 4);
  CIPTC back;
  back.ReadIPTCTIFF(longEntry);
  EXPECT_EQ(tags(back), QStringLiteral("2:5=abc 2:120=hi"));
  EXPECT_FALSE(back.damaged());
  CIPTC none;
  // With no datasets there is nothing to write, and the call returns false.
  EXPECT_FALSE(none.WriteIPTCTIFF(longEntry));
}

class IptcFile : public Fresh {};

TEST_F(IptcFile, WrittenDatasetsAreReadByOtherTools) {
  if (!QFile::exists(QStringLiteral("/usr/bin/convert"))) GTEST_SKIP() << "ImageMagick is not installed";
  const QString src = path("i.jpg");
  QProcess::execute(QStringLiteral("/usr/bin/convert"), {QStringLiteral("-size"), QStringLiteral("8x8"), QStringLiteral("xc:red"), src});
  CJPEG j;
  j.ReadJPEG(src);
  // The two datasets are written as strings; the accented caption goes out as Latin-1 bytes.
  j.IPTC().AddModifyTagString(0x1C, 2, 5, QStringLiteral("Navicula"), 1, false);
  j.IPTC().AddModifyTagString(0x1C, 2, 120, QStringLiteral("Diatomée"), 1, false);
  const QString out = path("o.jpg");
  testenv::writeFile(out, QByteArray());
  j.WriteJPEG(out);
  if (testenv::hasTool(QStringLiteral("iptc"))) {
    const QByteArray list = mt::run(QStringLiteral("iptc"), {out});
    // iptc reads the text as Latin-1 and shows it in UTF-8.
    EXPECT_TRUE(list.contains("2:005    Object Name          String       8  Navicula")) << list.constData();
    EXPECT_TRUE(list.contains("2:120    Caption/Abstract     String       8  Diatom\xC3\xA9" "e"));
  } else if (testenv::hasTool(QStringLiteral("exiftool"))) {
    EXPECT_EQ(mt::run(QStringLiteral("exiftool"), {"-s3", "-IPTC:ObjectName", out}), QByteArray("Navicula\n"));
  } else {
    GTEST_SKIP() << "neither iptc nor exiftool is installed";
  }
  CJPEG back;
  back.ReadJPEG(out);
  // Reading the written file back finds both datasets.
  EXPECT_EQ(back.IPTC().Tags().Count(), 2);
}
