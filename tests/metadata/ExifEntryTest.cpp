// The directory entry: reading in both byte orders, the in-memory convention, placing
// values for writing and writing them back, and reads that stay inside the bytes.
#include <gtest/gtest.h>

#include "metadata/CExifDirEnt.h"
#include "tests/metadata/MetaTestSupport.h"

using meta::ByteView;
using meta::ByteWriter;
using mt::hex;
using mt::hexOf;

namespace {

// Reads one entry placed at offset 8 of a TIFF-like buffer.
CExifDirEnt readEntry(const QByteArray& tiff, int align, qint64 at = 8) {
  // Runs both read steps on one buffer: first the 12 entry bytes at at, then the value they hold
  // or point to. A failed step is reported in the calling test, and the entry is returned as far
  // as it got.
  CExifDirEnt e;
  const ByteView v(tiff);
  EXPECT_TRUE(e.GetExifDirectoryInfos(v, at, align));
  EXPECT_TRUE(e.GetExifDirectoryData(v, at, align));
  return e;
}

// Writes only the 12-byte entry record at 0 into a zeroed buffer, so any byte the entry does not
// set shows as 00 in the comparison.
QByteArray writeEntry(const CExifDirEnt& e, int align) {
  QByteArray buf(12, '\0');
  ByteWriter w(buf);
  e.WriteDir(w, 0, align);
  return buf;
}

// With 8 zero bytes in front, the entry lands at offset 8, readEntry's default, and offsets inside
// the entry count from the buffer start.
QByteArray pad8(const QByteArray& b) { return QByteArray(8, '\0') + b; }

}  // namespace

TEST(ExifEntry, OrientationEntryInBothByteOrders) {
  // Big-endian: the value field is read as one big-endian number.
  CExifDirEnt mm = readEntry(pad8(hex("01 12 00 03 00 00 00 01 00 06 00 00")), meta::kMotorola);
  EXPECT_EQ(mm.Tag(), 274);
  EXPECT_EQ(mm.DataFormat(), 3);
  EXPECT_EQ(mm.NumberOfComponent(), 1);
  // The value field 00 06 00 00, read as one big-endian 32-bit number, is 0x00060000, that is
  // 393216. GetData, however, holds the SHORT 6 in little-endian order as 06 00.
  EXPECT_EQ(mm.OffsetToValue(), 6 * 65536);
  EXPECT_EQ(hexOf(mm.GetData()), "06 00");
  // Two bytes fit in the value field, so Adjust keeps the field and takes no space: pos stays 100.
  qint64 pos = 100;
  mm.Adjust(pos, meta::kMarkMM);
  EXPECT_EQ(pos, 100);
  EXPECT_EQ(mm.OffsetToValue(), 6 * 65536);
  EXPECT_EQ(hexOf(writeEntry(mm, meta::kMotorola)), "01 12 00 03 00 00 00 01 00 06 00 00");

  // The same entry in Intel order: the field 06 00 00 00 reads as 6, and the data is again 06 00.
  CExifDirEnt ii = readEntry(pad8(hex("12 01 03 00 01 00 00 00 06 00 00 00")), meta::kIntel);
  EXPECT_EQ(ii.OffsetToValue(), 6);
  EXPECT_EQ(hexOf(ii.GetData()), "06 00");
  ii.Adjust(pos, meta::kMarkII);
  EXPECT_EQ(hexOf(writeEntry(ii, meta::kIntel)), "12 01 03 00 01 00 00 00 06 00 00 00");
}

// In memory each component is kept little-endian whatever the file order. Big-endian SHORTs, LONGs
// and SLONGs therefore come back swapped per component, while ASCII bytes keep their order;
// writing with kMotorola swaps them back.
TEST(ExifEntry, InlineValuesWrittenBackAsStored) {
  struct Case {
    const char* entry;
    const char* data;
  } cases[] = {
      {"01 02 00 03 00 00 00 02 00 01 00 02", "01 00 02 00"},  // two SHORTs
      {"01 0F 00 02 00 00 00 03 41 42 00 00", "41 42 00"},     // "AB" and its NUL
      {"01 03 00 04 00 00 00 01 12 34 56 78", "78 56 34 12"},  // a LONG
      {"01 04 00 09 00 00 00 01 FF FF FF FE", "FE FF FF FF"},  // an SLONG
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    CExifDirEnt e = readEntry(pad8(hex(c.entry)), meta::kMotorola);
    EXPECT_EQ(hexOf(e.GetData()), hexOf(hex(c.data)));
    // Every case fits in 4 bytes, so pos 40 does not move.
    qint64 pos = 40;
    e.Adjust(pos, meta::kMarkMM);
    EXPECT_EQ(pos, 40);
    EXPECT_EQ(hexOf(writeEntry(e, meta::kMotorola)), hexOf(hex(c.entry)));
  }
}

TEST(ExifEntry, RationalRoundTripInBothByteOrders) {
  // Entry at 8, its value out of line at 20.
  const QByteArray mmTiff =
      pad8(hex("82 9A 00 05 00 00 00 01 00 00 00 14") + hex("00 00 00 01 00 00 00 64"));
  // Offset 0x14 is 20, the byte right after the 12-byte entry at 8. The numerator 1 and
  // denominator 100 land in memory as two little-endian LONGs.
  CExifDirEnt mm = readEntry(mmTiff, meta::kMotorola);
  EXPECT_EQ(hexOf(mm.GetData()), "01 00 00 00 64 00 00 00");
  QByteArray out(8, '\0');
  ByteWriter w(out);
  qint64 at = 0;
  // Writes the 8 value bytes at at in file order and advances at by 8; the stored data stays
  // little-endian.
  mm.WriteDirData(w, at, meta::kMotorola);
  EXPECT_EQ(at, 8);
  EXPECT_EQ(hexOf(out), "00 00 00 01 00 00 00 64");
  EXPECT_EQ(hexOf(mm.GetData()), "01 00 00 00 64 00 00 00");

  const QByteArray iiTiff =
      pad8(hex("9A 82 05 00 01 00 00 00 14 00 00 00") + hex("01 00 00 00 64 00 00 00"));
  CExifDirEnt ii = readEntry(iiTiff, meta::kIntel);
  EXPECT_EQ(hexOf(ii.GetData()), "01 00 00 00 64 00 00 00");
  // The writer still targets out, so resetting at to 0 makes the Intel write overwrite the
  // big-endian bytes just written.
  at = 0;
  ii.WriteDirData(w, at, meta::kIntel);
  EXPECT_EQ(hexOf(out), "01 00 00 00 64 00 00 00");
}

// Sixteen DOUBLE bytes make 2 components. In big-endian order each 8-byte component is reversed on
// its own, not the whole 16-byte run.
TEST(ExifEntry, BigEndianDoublesAreReversedComponentByComponent) {
  CExifDirEnt e;
  e.setTag(0x1234);
  e.setDataFormat(CExifDirEnt::DOUBLE);
  e.setDataBytes(hex("01 02 03 04 05 06 07 08 11 12 13 14 15 16 17 18"));
  qint64 pos = 30;
  // Sixteen bytes do not fit in the value field, so Adjust points it at pos, 30.
  e.Adjust(pos, meta::kMarkMM);
  EXPECT_EQ(e.NumberOfComponent(), 2);
  EXPECT_EQ(e.OffsetToValue(), 30);
  QByteArray out(16, '\0');
  ByteWriter w(out);
  qint64 at = 0;
  e.WriteDirData(w, at, meta::kMotorola);
  EXPECT_EQ(hexOf(out), "08 07 06 05 04 03 02 01 18 17 16 15 14 13 12 11");
}

// Adjust stores a value over 4 bytes at pos and moves pos past it, rounded up to even: 5 bytes at
// 100 give offset 100 and pos 106, and so do 6 bytes. Four BYTEs 01 02 03 04 go into the value
// field instead, read in Intel order as 0x04030201, and pos stays.
TEST(ExifEntry, AdjustPlacesValuesAndRoundsToEven) {
  struct Case {
    qint16 format;
    int bytes;
    qint32 offsetAfter;
    qint64 posAfter;
  } cases[] = {
      {CExifDirEnt::UNDEFINED, 5, 100, 106},
      {CExifDirEnt::UNDEFINED, 6, 100, 106},
      {CExifDirEnt::BYTE, 4, 0x04030201, 100},  // packed into the value field (II)
  };
  for (const auto& c : cases) {
    CExifDirEnt e;
    e.setDataFormat(c.format);
    QByteArray b;
    // Bytes 1, 2, 3 and so on make the packing order visible in the value field.
    for (int i = 1; i <= c.bytes; ++i) b.append(char(i));
    e.setDataBytes(b);
    qint64 pos = 100;
    e.Adjust(pos, meta::kMarkII);
    EXPECT_EQ(e.OffsetToValue(), c.offsetAfter) << c.bytes;
    EXPECT_EQ(pos, c.posAfter) << c.bytes;
    EXPECT_EQ(e.NumberOfComponent(), c.bytes);
  }
  // No data: no component, the value field stays.
  CExifDirEnt empty;
  // With no data, Adjust counts 0 components and leaves both the preset field 777 and pos
  // untouched.
  empty.setDataFormat(CExifDirEnt::LONG);
  empty.setOffsetToValue(777);
  qint64 pos = 100;
  empty.Adjust(pos, meta::kMarkII);
  EXPECT_EQ(empty.NumberOfComponent(), 0);
  EXPECT_EQ(empty.OffsetToValue(), 777);
  EXPECT_EQ(pos, 100);
}

TEST(ExifEntry, ComponentCountsAndSizes) {
  // Format 3 takes 2 bytes per component: 5 bytes give 2 components and 7 give 4, so the quotients
  // 2.5 and 3.5 both go to the even neighbour. The unknown format 13 gives 0 components,
  // GetDataSize gives 0 for formats 0 and 13, and format 5 takes 8 bytes.
  EXPECT_EQ(CExifDirEnt::CalcNumberOfComponent(3, QByteArray(5, 'x')), 2);
  EXPECT_EQ(CExifDirEnt::CalcNumberOfComponent(3, QByteArray(7, 'x')), 4);
  EXPECT_EQ(CExifDirEnt::CalcNumberOfComponent(3, QByteArray()), 0);
  EXPECT_EQ(CExifDirEnt::CalcNumberOfComponent(13, QByteArray(8, 'x')), 0);
  EXPECT_EQ(CExifDirEnt::GetDataSize(0), 0);
  EXPECT_EQ(CExifDirEnt::GetDataSize(13), 0);
  EXPECT_EQ(CExifDirEnt::GetDataSize(5), 8);

  // The data always holds count x size bytes after an edit: 6 bytes as LONG are 2
  // components of 8 bytes; 5 bytes as SHORT are 2 components of 4 bytes.
  CExifDirEnt e;
  // Setting the format after the bytes recounts them by the new size, then pads or trims the data
  // to count times size.
  e.setDataBytes(QByteArray(6, '\1'));
  e.setDataFormat(CExifDirEnt::LONG);
  EXPECT_EQ(e.NumberOfComponent(), 2);
  EXPECT_EQ(e.getDataLength(), 8);
  e.setDataBytes(QByteArray(5, '\1'));
  e.setDataFormat(CExifDirEnt::SHORT);
  EXPECT_EQ(e.NumberOfComponent(), 2);
  EXPECT_EQ(e.getDataLength(), 4);
}

TEST(ExifEntry, CopyMemoryModes) {
  const uchar src[4] = {1, 2, 3, 4};
  uchar dst[4] = {9, 9, 9, 9};
  // Mode 2 copies nothing, mode 0 copies the 4 bytes reversed, and mode 1 copies them in order.
  meta::CopyMemory(dst, src, 4, 2);
  EXPECT_EQ(dst[0], 9);
  meta::CopyMemory(dst, src, 4, 0);
  EXPECT_EQ(QByteArray(reinterpret_cast<char*>(dst), 4), hex("04 03 02 01"));
  meta::CopyMemory(dst, src, 4, 1);
  EXPECT_EQ(QByteArray(reinterpret_cast<char*>(dst), 4), hex("01 02 03 04"));
}

TEST(ExifEntry, ShortValuesWriteNothingOutOfLine) {
  // Four SHORT bytes sit inline, so WriteDirData has nothing to place: at stays 2 and the 55
  // filler is untouched.
  CExifDirEnt e;
  e.setDataFormat(CExifDirEnt::SHORT);
  e.setDataBytes(hex("01 00 02 00"));
  qint64 pos = 0;
  e.Adjust(pos, meta::kMarkII);
  QByteArray out(4, '\x55');
  ByteWriter w(out);
  qint64 at = 2;
  e.WriteDirData(w, at, meta::kIntel);
  EXPECT_EQ(at, 2);
  EXPECT_EQ(hexOf(out), "55 55 55 55");
}

TEST(ExifEntry, IndexOutsideTheDataIsError9) {
  CExifDirEnt e;
  e.setDataBytes(hex("01 02"));
  // Data indexes from 0, so 2 bytes allow 0 and 1. Index 2 throws AppError number 9, and a
  // negative index or an index into empty data throws too; GetData of an empty entry is empty.
  EXPECT_EQ(e.Data(1), 2);
  try {
    e.Data(2);
    FAIL();
  } catch (const AppError& err) {
    EXPECT_EQ(err.number(), 9);
  }
  EXPECT_THROW(e.setData(-1, 0), AppError);
  EXPECT_THROW(e.dataPtr(2), AppError);
  CExifDirEnt none;
  EXPECT_THROW(none.dataPtr(0), AppError);
  EXPECT_TRUE(none.GetData().isEmpty());
}

TEST(ExifEntry, ValuesOutsideTheBytesAreNotRead) {
  // Entry at 8 of a 24-byte buffer; each points outside it.
  struct Case {
    const char* name;
    const char* entry;
  } cases[] = {
      {"offset past the end", "00 0E 00 02 00 00 00 08 00 00 00 20"},
      {"length past the end", "00 0E 00 02 00 00 00 40 00 00 00 10"},
      {"count FFFFFFFF", "00 0E 00 0C FF FF FF FF 00 00 00 10"},
      {"offset FFFFFFF8", "00 0E 00 07 00 00 00 10 FF FF FF F8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The buffer is 24 bytes: 8 of padding, the entry, and 4 zeros. The cases point at 32, ask for
    // 64 bytes at 16, ask FFFFFFFF DOUBLEs, and ask 16 bytes at FFFFFFF8, whose end would come to
    // 8 in 32 bits. Each value read must fail.
    const QByteArray tiff = pad8(hex(c.entry)) + QByteArray(4, '\0');
    CExifDirEnt e;
    // The preset data shows that a failed value read leaves the earlier data in place. The 12
    // entry bytes themselves lie inside the buffer, so the first step succeeds.
    e.setDataBytes("kept");
    ASSERT_TRUE(e.GetExifDirectoryInfos(ByteView(tiff), 8, meta::kMotorola));
    EXPECT_FALSE(e.GetExifDirectoryData(ByteView(tiff), 8, meta::kMotorola));
    EXPECT_EQ(e.GetData(), QByteArray("kept"));
  }
  CExifDirEnt e;
  // An entry at 4 of a 12-byte buffer would need bytes 4 to 15, so even the entry read fails.
  EXPECT_FALSE(e.GetExifDirectoryInfos(ByteView(QByteArray(12, '\0')), 4, meta::kIntel));
}

TEST(ExifEntry, UnknownFormatsKeepTheirFieldVerbatim) {
  for (const char* entry : {"00 0E 00 0D 00 00 00 05 11 22 33 44", "00 0E 80 01 00 00 00 05 11 22 33 44",
                            "00 0E 00 00 00 00 00 02 00 00 01 00"}) {
    SCOPED_TRACE(entry);
    // Formats 13, 0x8001 and 0 have no known size: nothing goes into the data, Adjust takes no
    // space, and the value field is written back exactly as read.
    CExifDirEnt e = readEntry(pad8(hex(entry)), meta::kMotorola);
    EXPECT_TRUE(e.GetData().isEmpty());
    qint64 pos = 50;
    e.Adjust(pos, meta::kMarkMM);
    EXPECT_EQ(pos, 50);
    EXPECT_EQ(hexOf(writeEntry(e, meta::kMotorola)), hexOf(hex(entry)));
  }
}

TEST(ExifEntry, FileOrderValueIsCarriedAsItStands) {
  // A LONG value that is really a byte stream (the IPTC record of a big-endian TIFF).
  const QByteArray tiff =
      pad8(hex("83 BB 00 04 00 00 00 02 00 00 00 14") + hex("1C 02 05 00 03 61 62 63"));
  CExifDirEnt e = readEntry(tiff, meta::kMotorola);
  // keepFileByteOrder keeps the bytes as the file has them. This LONG entry is therefore not
  // swapped four bytes at a time, as the inline LONG case is, and it is written back unchanged.
  e.keepFileByteOrder(meta::kMotorola);
  EXPECT_EQ(hexOf(e.GetData()), "1C 02 05 00 03 61 62 63");
  qint64 pos = 20;
  e.Adjust(pos, meta::kMarkMM);
  QByteArray out(8, '\0');
  ByteWriter w(out);
  qint64 at = 0;
  e.WriteDirData(w, at, meta::kMotorola);
  EXPECT_EQ(hexOf(out), "1C 02 05 00 03 61 62 63");
}
