// Inputs the fuzzing harnesses found, cut down to what shows the fault.
#include <gtest/gtest.h>

#include "metadata/CExifJPEG.h"
#include "metadata/CImage.h"
#include "metadata/CTIFF.h"
#include "tests/support/TestSupport.h"
#include "tests/metadata/MetaTestSupport.h"

using mt::hex;

namespace {
QByteArray app1(const QByteArray& tiff) {
  const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
  return QByteArray("\xFF\xE1", 2) + mt::u16be(quint16(body.size() + 2)) + body;
}
}  // namespace

TEST(FuzzRegression, AMakerNoteTakesNoPadByteAlong) {
  // A 5-byte note at 68 followed by 2 loose bytes and a value at the odd offset 75: the
  // note takes the loose bytes (7 bytes, then a pad byte when written); read again, the pad
  // byte must not join it, or every rewrite grows the note by one.
  const QByteArray tiff = hex("49 49 2A 00 08 00 00 00"
                              "02 00  0F 01 02 00 04 00 00 00 41 62 63 00  69 87 04 00 01 00 00 00 26 00 00 00"
                              "00 00 00 00"
                              "02 00  7C 92 07 00 05 00 00 00 44 00 00 00  86 92 07 00 05 00 00 00 4B 00 00 00"
                              "00 00 00 00") +
                          QByteArray("NOTE!xyUCOMM");
  CExifJPEG x;
  x.readSegment(app1(tiff));
  ASSERT_FALSE(x.damaged());
  const QByteArray once = x.segmentBytes();
  CExifJPEG y;
  y.readSegment(once);
  EXPECT_EQ(y.SubIFD().Item(1).find(0x927C)->GetData(), QByteArray("NOTE!xy"));
  EXPECT_EQ(y.segmentBytes(), once);
}

TEST(FuzzRegression, APointerOfAnotherFormatIsWrittenAsALong) {
  // An Exif pointer declared DOUBLE: written back as it stood, it claimed an 8-byte value
  // where only the 6-byte empty sub-directory was, and the file read back damaged.
  const QByteArray tiff = hex("4D 4D 00 2A 00 00 00 08"
                              "00 01  87 69 00 0C 00 00 00 01 00 00 00 1A  00 00 00 00"
                              "00 00  00 00 00 00 00 00");
  CExifJPEG x;
  x.readSegment(app1(tiff));
  ASSERT_FALSE(x.damaged());
  const QByteArray once = x.segmentBytes();
  CExifJPEG y;
  y.readSegment(once);
  EXPECT_FALSE(y.damaged());
  ASSERT_EQ(y.SubIFD().Count(), 1);
  EXPECT_EQ(y.ifd().Item(1).find(CExif::kExifPointer)->DataFormat(), CExifDirEnt::LONG);
  EXPECT_EQ(y.segmentBytes(), once);
}

class FuzzRegressionFile : public Fresh {};

TEST_F(FuzzRegressionFile, ASecondExifPointerInATiffIsDamageNotAFreedNote) {
  // IFD0 with two Exif pointers; the first sub-directory holds a maker note. Following the
  // second one used to drop the first directory while its note was still to be read.
  const QByteArray tiff = hex("49 49 2A 00 08 00 00 00"
                              "02 00  69 87 04 00 01 00 00 00 26 00 00 00  69 87 04 00 01 00 00 00 38 00 00 00"
                              "00 00 00 00"
                              "01 00  7C 92 07 00 08 00 00 00 50 00 00 00  00 00 00 00"
                              "00 00 00 00 00 00") +
                          QByteArray(18, '\0') + QByteArray("NOTEBYTE");
  const QString f = path("two.tif");
  testenv::writeFile(f, tiff);
  CImage img;
  img.ReadImage(f);
  ASSERT_NE(img.tiff(), nullptr);
  EXPECT_TRUE(img.tiff()->damaged());
  EXPECT_FALSE(img.WriteImage(f));
  EXPECT_EQ(testenv::readFile(f), tiff);
}

TEST(FuzzRegression, AThumbnailLengthWithoutOffsetIsNoThumbnail) {
  // IFD1 gives a length (0x202) but no offset: the bytes from the TIFF header were taken
  // as the thumbnail, and each rewrite took other bytes.
  const QByteArray tiff = hex("49 49 2A 00 08 00 00 00"
                              "01 00  12 01 03 00 01 00 00 00 01 00 00 00  1A 00 00 00"
                              "01 00  02 02 04 00 01 00 00 00 10 00 00 00  00 00 00 00");
  CExifJPEG x;
  x.readSegment(app1(tiff));
  EXPECT_TRUE(x.ThumbnailData().isEmpty());
  const QByteArray once = x.segmentBytes();
  CExifJPEG y;
  y.readSegment(once);
  EXPECT_EQ(y.segmentBytes(), once);
}

TEST(FuzzRegression, AThumbnailOffsetOfAnotherFormatIsWrittenAsALong) {
  // IFD1's JPEGInterchangeFormat declared RATIONAL, with a length: aimed at the thumbnail's
  // place as it stood, it claimed an 8-byte value past the end of what was written; and
  // with no thumbnail carried, the length still promised 4096 bytes there.
  const QByteArray tiff = hex("49 49 2A 00 08 00 00 00"
                              "01 00  12 01 03 00 01 00 00 00 01 00 00 00  1A 00 00 00"
                              "02 00  01 02 05 00 01 00 00 00 38 00 00 00  02 02 04 00 01 00 00 00 00 10 00 00"
                              "00 00 00 00"
                              "01 00 00 00 02 00 00 00");
  CExifJPEG x;
  x.readSegment(app1(tiff));
  ASSERT_FALSE(x.damaged());
  const QByteArray once = x.segmentBytes();
  CExifJPEG y;
  y.readSegment(once);
  EXPECT_FALSE(y.damaged());
  EXPECT_EQ(y.ifd().Item(2).find(0x201)->DataFormat(), CExifDirEnt::LONG);
  EXPECT_EQ(mt::hexOf(y.ifd().Item(2).find(0x202)->GetData()), "00 00 00 00");
  EXPECT_EQ(y.segmentBytes(), once);
}
