// The image file directory: reading a directory, adding, replacing and removing entries,
// and writing it with its values.
#include <gtest/gtest.h>

#include "metadata/CIFD.h"
#include "tests/metadata/MetaTestSupport.h"

using meta::ByteView;
using mt::hex;
using mt::hexOf;

TEST(ExifDirectory, ReadsEntriesAndReturnsTheNextOffset) {
  // Little-endian directory at 8: one entry, next directory at 16.
  const QByteArray tiff = QByteArray(8, '\0') + hex("01 00  12 01 03 00 01 00 00 00 06 00 00 00  10 00 00 00");
  CIFD d;
  EXPECT_EQ(d.ReadIFD(ByteView(tiff), 8, meta::kIntel), 16u);
  EXPECT_EQ(d.Offset(), 8);
  EXPECT_EQ(d.NumberOfDirectories(), 1);
  ASSERT_EQ(d.Directories().Count(), 1);
  EXPECT_EQ(d.Directories().Item(1).Tag(), 0x112);
  EXPECT_FALSE(d.damaged());

  // A count of 0 returns 0 without looking at a next field (there is none here).
  const QByteArray empty = QByteArray(8, '\0') + hex("00 00");
  CIFD e;
  EXPECT_EQ(e.ReadIFD(ByteView(empty), 8, meta::kIntel), 0u);
  EXPECT_EQ(e.NumberOfDirectories(), 0);
  EXPECT_FALSE(e.damaged());
}

TEST(ExifDirectory, AddModifyTagReplacesInPlaceAndAppendsNewTags) {
  CIFD d;
  d.AddModifyTag(305, 2, QStringLiteral("Nikon"), 6, 1);
  d.AddModifyTag(0x10F, 2, QStringLiteral("Make"), 5, 1);
  d.AddModifyTag(0x100, 4, 640.0, 4, 1);  // a smaller tag goes to the end all the same
  ASSERT_EQ(d.Directories().Count(), 3);
  EXPECT_EQ(d.Directories().Item(3).Tag(), 0x100);
  EXPECT_EQ(hexOf(d.Directories().Item(1).GetData()), "4E 69 6B 6F 6E 00");
  EXPECT_EQ(d.Directories().Item(1).NumberOfComponent(), 6);

  d.AddModifyTag(305, 3, hex("34 12"), 2, 1);  // replaced where it stands
  EXPECT_EQ(d.Directories().Item(1).Tag(), 305);
  EXPECT_EQ(d.Directories().Item(1).DataFormat(), 3);
  EXPECT_EQ(hexOf(d.Directories().Item(1).GetData()), "34 12");
  EXPECT_EQ(d.Directories().Item(1).NumberOfComponent(), 1);
  d.AddModifyTag(305, 3, hex("34 12"), 2, 0);
  EXPECT_EQ(hexOf(d.Directories().Item(1).GetData()), "12 34");

  d.AddModifyTag(0x11A, 5, hex("01 00 00 00 64 00 00 00 01 00 00 00 0A 00 00 00"), 16, 1);
  EXPECT_EQ(d.find(0x11A)->NumberOfComponent(), 2);
  EXPECT_EQ(hexOf(d.find(0x11A)->GetData()), "01 00 00 00 64 00 00 00 01 00 00 00 0A 00 00 00");

  d.AddModifyTag(0x10F, 2, QString(), 0, 1);  // an empty value removes the entry
  EXPECT_EQ(d.find(0x10F), nullptr);
  d.AddModifyTag(0x9999, 2, QString(), 0, 1);  // nothing to remove: nothing happens
  EXPECT_EQ(d.Directories().Count(), 3);
  EXPECT_EQ(d.NumberOfDirectories(), 0);  // only the offset pass sets it
}

TEST(ExifDirectory, AddModifyTagReportsWhatItCannotStore) {
  CIFD d;
  EXPECT_THROW(d.AddModifyTag(1, 1, 300.0, 1, 1), AppError);          // not a byte
  EXPECT_THROW(d.AddModifyTag(1, 5, 1.0, 8, 1), AppError);            // rational from a number
  EXPECT_THROW(d.AddModifyTag(1, 7, hex("01 02"), 3, 1), AppError);   // cbData past the array
  EXPECT_THROW(d.AddModifyTag(1, 2, QStringLiteral("ab"), 4, 1), AppError);  // past the NUL
}

TEST(ExifDirectory, WriteDirLaysOutCountEntriesNextAndValues) {
  CIFD d;
  d.AddModifyTag(0x10F, 2, QStringLiteral("Canon"), 6, 1);  // 6 bytes: out of line
  d.AddModifyTag(0x112, 3, 1.0, 2, 1);                      // inline
  d.setNumberOfDirectories(d.Directories().Count());
  const qint64 A = 10;
  qint64 pos = 8 + 2 + 12 * 2 + 4;  // offsets count from A - 8 here
  for (CExifDirEnt& e : d.Directories()) e.Adjust(pos, meta::kMarkMM);
  QByteArray buf(A + 40, '\x55');
  meta::ByteWriter w(buf);
  qint64 at = A;
  d.WriteDir(w, at, 0x1234, meta::kMotorola);
  EXPECT_EQ(at, A + 30 + 6);
  EXPECT_EQ(hexOf(buf.mid(A, 2)), "00 02");
  EXPECT_EQ(hexOf(buf.mid(A + 2, 12)), "01 0F 00 02 00 00 00 06 00 00 00 26");
  EXPECT_EQ(hexOf(buf.mid(A + 14, 12)), "01 12 00 03 00 00 00 01 00 01 00 00");
  EXPECT_EQ(hexOf(buf.mid(A + 26, 4)), "00 00 12 34");
  EXPECT_EQ(buf.mid(A + 30, 6), QByteArray("Canon\0", 6));
}

TEST(ExifDirectory, DirectoriesOutsideTheBytesEndCleanly) {
  // A count of 65535 in a 64-byte buffer; a directory offset past the end.
  QByteArray tiff(64, '\0');
  tiff[8] = '\xFF';
  tiff[9] = '\xFF';
  CIFD big;
  EXPECT_EQ(big.ReadIFD(ByteView(tiff), 8, meta::kIntel), 0u);
  EXPECT_TRUE(big.damaged());
  EXPECT_EQ(big.Directories().Count(), 0);
  CIFD past;
  EXPECT_EQ(past.ReadIFD(ByteView(tiff), 63, meta::kIntel), 0u);
  EXPECT_TRUE(past.damaged());
  CIFD far;
  EXPECT_EQ(far.ReadIFD(ByteView(tiff), 0xFFFFFFF0LL, meta::kIntel), 0u);
  EXPECT_TRUE(far.damaged());

  // An entry whose value lies outside is left out; the others are read.
  const QByteArray two = QByteArray(8, '\0') +
                         hex("02 00  0F 01 02 00 40 00 00 00 F0 00 00 00  12 01 03 00 01 00 00 00 01 00 00 00  00 00 00 00");
  CIFD d;
  d.ReadIFD(ByteView(two), 8, meta::kIntel);
  ASSERT_EQ(d.Directories().Count(), 1);
  EXPECT_EQ(d.Directories().Item(1).Tag(), 0x112);
  EXPECT_TRUE(d.damaged());
}
