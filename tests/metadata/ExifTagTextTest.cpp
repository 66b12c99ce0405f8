// EXIF tag names, value texts and typed values.
#include <gtest/gtest.h>

#include <QSet>

#include "metadata/ExifTagNames.h"
#include "platform/Numbers.h"
#include "tests/metadata/TagTextSupport.h"
#include "tests/support/TestSupport.h"

using namespace tagtest;
using K = ExifVariant::Kind;

namespace {

// What a case expects: with a tag name, the name and value text of the tag; without one,
// the display text and the typed value of the value alone.
struct Case {
  const char* what;
  Entry entry;
  const char* name;  // null: a value case
  // With the "." locale this is the expected text. For a name case it is what GetTagName should
  // leave in its text argument, where kKeep means untouched.
  QString text;      // "." locale; kKeep: the caller's text stays
  // Left null when the "," locale gives the same text; runCases then falls back to text.
  QString frText = {};  // "," locale when it differs
  K kind = K::Empty;
  double number = 0;
};

// Passed in as the text argument, so a case that expects it checks that GetTagName left the text
// alone.
const QString kKeep = QStringLiteral("<caller's text>");

// Each int is narrowed to one byte, so 0xFF stays 255.
std::vector<std::uint8_t> bytes(std::initializer_list<int> b) {
  return {b.begin(), b.end()};
}

// Lays out each float's IEEE bits least significant byte first: 1.5f, which is 0x3FC00000, becomes
// 00 00 C0 3F.
std::vector<std::uint8_t> floats(std::initializer_list<float> values) {
  std::vector<std::uint8_t> b;
  for (float f : values) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  return b;
}

// Lays out doubles the same way, 8 bytes each.
std::vector<std::uint8_t> doubles(std::initializer_list<double> values) {
  std::vector<std::uint8_t> b;
  for (double d : values) {
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  return b;
}

// ASCII values keep their terminating NUL as a character of the text.
QString withNul(const char* s) { return QString::fromLatin1(s) + QChar(0); }

// In the name cases, a value with no table text, or of an unexpected format, keeps the caller's
// text: Orientation 9, Flash 17, FocalPlane as SHORT, YCbCr with one byte. Lookup goes by tag
// number alone, so GPS tag 1 gets InteropIndex. Tags that share a name can still give different
// texts, as SecurityClassification and SensingMethod do. Tags 3, 0x10000 and -1 have no row and
// give an empty name.
std::vector<Case> cases() {
  // The typed value is the first component: two SHORTs show 1,2 but give 1. A zero denominator
  // still prints 72/0 but gives Empty. Only whole components in the bytes are shown, so count 3
  // over 4 SHORT bytes shows 1,2. A BYTE with count 0 still shows its byte, while an UNDEFINED
  // with count 0 shows only 0x. ASCII bytes E9 80 read as é and €.
  return {
      // Display texts and typed values.
      {"two SHORTs", {0, 3, 2, bytes({1, 0, 2, 0})}, nullptr, "1,2", {}, K::Int32, 1},
      {"SHORT FFFF", {0, 3, 1, bytes({0xFF, 0xFF})}, nullptr, "65535", {}, K::Int32, 65535},
      {"SSHORT FFFF", {0, 8, 1, bytes({0xFF, 0xFF})}, nullptr, "-1", {}, K::Int32, -1},
      {"LONG 2^31", {0, 4, 1, bytes({0, 0, 0, 0x80})}, nullptr, "2147483648", {}, K::UInt32,
       2147483648.0},
      {"SLONG -1", {0, 9, 1, bytes({0xFF, 0xFF, 0xFF, 0xFF})}, nullptr, "-1", {}, K::Int32, -1},
      {"RATIONAL 72/1", {0, 5, 1, le32({72, 1})}, nullptr, "72/1", {}, K::Double, 72.0},
      {"RATIONAL 72/0", {0, 5, 1, le32({72, 0})}, nullptr, "72/0", {}, K::Empty, 0},
      {"two RATIONALs", {0, 5, 2, le32({72, 1, 300, 100})}, nullptr, "72/1,300/100", {},
       K::Double, 72.0},
      {"SRATIONAL -3/4", {0, 10, 1, le32({-3, 4})}, nullptr, "-3/4", {}, K::Double, -0.75},
      {"SBYTE FF", {0, 6, 1, bytes({0xFF})}, nullptr, "-1", {}, K::Int32, -1},
      {"BYTE FF", {0, 1, 1, bytes({0xFF})}, nullptr, "255", {}, K::Byte, 255},
      {"BYTE count 0", {0, 1, 0, bytes({7})}, nullptr, "7", {}, K::Byte, 7},
      {"SHORT count 3, 4 bytes", {0, 3, 3, bytes({1, 0, 2, 0})}, nullptr, "1,2", {}, K::Int32, 1},
      {"SHORT without bytes", {0, 3, 1, {}}, nullptr, "", {}, K::Empty, 0},
      {"UNDEFINED 30 32", {0, 7, 2, bytes({0x30, 0x32})}, nullptr, "0x3032", {}, K::Empty, 0},
      {"UNDEFINED 0A FF", {0, 7, 2, bytes({0x0A, 0xFF})}, nullptr, "0x0AFF", {}, K::Empty, 0},
      {"UNDEFINED count 0", {0, 7, 0, bytes({0x0A})}, nullptr, "0x", {}, K::Empty, 0},
      {"ASCII with NUL", {0, 2, 4, bytes({'a', 'b', 'c', 0})}, nullptr, withNul("abc"), {},
       K::Empty, 0},
      {"ASCII high bytes", {0, 2, 2, bytes({0xE9, 0x80})}, nullptr, QStringLiteral("é€"), {},
       K::Empty, 0},
      {"two FLOATs", {0, 11, 2, floats({1.5f, 2.0f})}, nullptr, "1.5,2", "1,5,2", K::Single, 1.5},
      {"FLOAT third", {0, 11, 1, floats({1.0f / 3})}, nullptr, "0.3333333", "0,3333333",
       K::Single, static_cast<double>(1.0f / 3)},
      {"DOUBLE third", {0, 12, 1, doubles({1.0 / 3})}, nullptr, "0.333333333333333",
       "0,333333333333333", K::Double, 1.0 / 3},
      {"format 13", {0, 13, 1, bytes({1, 2, 3, 4})}, nullptr, "", {}, K::Empty, 0},
      {"format 0", {0, 0, 1, bytes({1})}, nullptr, "", {}, K::Empty, 0},

      // Tag names and value texts.
      {"Orientation 6", shortEntry(0x0112, {6}), "Orientation", "Rotate 90 CW"},
      {"Orientation 9", shortEntry(0x0112, {9}), "Orientation", kKeep},
      {"ColorSpace 65535", shortEntry(0xA001, {65535}), "ColorSpace", "Uncalibrated"},
      {"Flash 16", shortEntry(0x9209, {16}), "Flash", "Off"},
      {"Flash 17", shortEntry(0x9209, {17}), "Flash", kKeep},
      {"SubfileType as text", asciiEntry(0x00FE, "x"), "SubfileType", "Full-resolution Image"},
      {"FileSource undefined", {0xA300, 7, 1, bytes({3})}, "FileSource", kKeep},
      {"ResolutionUnit 2/1", {0x0128, 5, 1, le32({2, 1})}, "ResolutionUnit", "inches"},
      {"FocalPlane 254/10", {0x9210, 5, 1, le32({254, 10})}, "FocalPlaneResolutionUnit",
       "inches"},
      {"FocalPlane 1/1000", {0xA210, 5, 1, le32({1, 1000})}, "FocalPlaneResolutionUnit", "um"},
      {"FocalPlane SHORT 2", shortEntry(0x9210, {2}), "FocalPlaneResolutionUnit", kKeep},
      {"GrayResponseUnit 4", shortEntry(0x0122, {4}), "GrayResponseUnit", "1e-05"},
      {"Compression 9", shortEntry(0x0103, {9}), "Compression", "JBIG B&W"},
      {"ISO", shortEntry(0x8827, {100, 200}), "ISO", "ISO100,200"},
      {"YCbCr 2 1", shortEntry(0x0212, {2, 1}), "YCbCrSubSampling", "YCbCr4:2:2"},
      {"YCbCr 4 2", shortEntry(0x0212, {4, 2}), "YCbCrSubSampling", "YCbCr4:1:0"},
      {"YCbCr 2 3", shortEntry(0x0212, {2, 3}), "YCbCrSubSampling", kKeep},
      {"YCbCr one byte", {0x0212, 3, 1, bytes({2})}, "YCbCrSubSampling", kKeep},
      {"PixelFormat 5", {0xBC01, 1, 1, bytes({5})}, "PixelFormat", "Black & White"},
      {"PixelFormat 6", {0xBC01, 1, 1, bytes({6})}, "PixelFormat", kKeep},
      {"PixelFormat no bytes", {0xBC01, 1, 0, {}}, "PixelFormat", kKeep},
      {"StripByteCounts", longEntry(0x0117, 1234), "StripByteCounts ", "1234"},
      {"Transformation", shortEntry(0xBC02, {4}), "Transfomation", "Rotate 90 CW"},
      {"NumberOfInks", shortEntry(0x014E, {4}), "NumberofInks", "4"},
      {"Make", asciiEntry(0x010F, "Canon"), "Make", withNul("Canon")},
      {"maker note", {0x927C, 7, 3, bytes({0x4E, 0x00, 0xFF})}, "927c", "0x4E00FF"},
      {"GPS tag 1", asciiEntry(0x0001, "N"), "InteropIndex", withNul("N")},
      {"XP title bytes", {0x9C9B, 1, 6, bytes({0x41, 0, 0x42, 0, 0, 0})}, "XPTitle",
       "65,0,66,0,0,0"},
      {"ApplicationNotes", {0x02BC, 1, 2, bytes({1, 2})}, "ApplicationNotes", kKeep},
      {"SecurityClassification C", asciiEntry(0x9212, "C"), "SecurityClassification",
       "Confidential"},
      {"SecurityClassification X", asciiEntry(0x9212, "X"), "SecurityClassification", kKeep},
      {"EXIF SecurityClassification", asciiEntry(0xA212, "C"), "SecurityClassification",
       withNul("C")},
      {"EXIF SensingMethod 1", shortEntry(0xA217, {1}), "SensingMethod", "Not defined"},
      {"TIFF-EP SensingMethod 1", shortEntry(0x9217, {1}), "SensingMethod", "Monochrome area"},
      {"WhiteBalance formatted twin", shortEntry(0xFE4E, {1}), "WhiteBalance", "1"},
      {"tag 3", shortEntry(0x0003, {1}), "", kKeep},
      {"tag 0x10000", shortEntry(0x10000, {1}), "", kKeep},
      {"tag -1", shortEntry(-1, {1}), "", kKeep},
  };
}

// Sets the number locale before any case, so float texts follow it. Value cases check
// GetDataFormatted and the typed value; name cases pass kKeep in and compare both the returned
// name and the text left behind.
void runCases(const QLocale& locale, bool french) {
  num::setLocale(locale);
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const CExifDirEnt e = c.entry.dirEnt();
    // frText is used only in the comma run, and only when set; otherwise both runs expect text.
    const QString want = french && !c.frText.isNull() ? c.frText : c.text;
    if (!c.name) {
      EXPECT_EQ(e.GetDataFormatted(), want);
      const ExifVariant t = e.GetDataVariant();
      EXPECT_EQ(t.kind(), c.kind);
      EXPECT_EQ(t.toDouble(), c.number);
      continue;
    }
    QString text = kKeep;
    EXPECT_EQ(e.GetTagName(text), QString::fromLatin1(c.name));
    EXPECT_EQ(text, want);
  }
}

}  // namespace

class ExifTagTextTest : public Fresh {};

TEST_F(ExifTagTextTest, NamesAndTextsInAPointLocale) { runCases(QLocale::c(), false); }

// Only the FLOAT and DOUBLE cases expect a different text here, with a decimal comma.
TEST_F(ExifTagTextTest, NamesAndTextsInACommaLocale) { runCases(kFrench, true); }

// Tag 0x9C9C bytes are read as UTF-16 little-endian units. A final zero unit is dropped while an
// inner one stays, and a lone trailing byte is not read. 53 01 gives U+0153, and the surrogate
// pair 3D D8 00 DE forms one character.
TEST_F(ExifTagTextTest, WindowsTextTags) {
  struct {
    std::vector<std::uint8_t> bytes;
    QString text;
  } cases[] = {
      {bytes({0x41, 0, 0x42, 0, 0, 0}), "AB"},
      {bytes({0x41, 0, 0, 0}), "A"},
      {bytes({0, 0}), ""},
      {bytes({0x41}), ""},
      {{}, ""},  // no value bytes: no text, no failure
      {bytes({0x53, 0x01, 0, 0}), QString(QChar(0x0153))},
      {bytes({0x41, 0, 0, 0, 0x42, 0, 0, 0}), QString::fromUtf16(u"A\0B", 3)},  // inner zero stays
      {bytes({0x41, 0, 0x42}), "A"},                                           // odd byte not read
      {bytes({0x3D, 0xD8, 0x00, 0xDE, 0, 0}), QString::fromUtf16(u"\U0001F600")},
  };
  for (const auto& c : cases)
    EXPECT_EQ((Entry{0x9C9C, 1, static_cast<std::int32_t>(c.bytes.size()), c.bytes}.dirEnt()
                   .GetMicrosoftTagFormatted()),
              c.text);
}

// Only the low byte of the SHORT picks the sentence, so 257, which is 0x0101, reads as 1; 9 and a
// value without bytes give empty text.
TEST_F(ExifTagTextTest, OrientationSentences) {
  struct {
    Entry entry;
    QString text;
  } cases[] = {
      {shortEntry(0x0112, {1}), "0th row : top  ;0th Column : left side"},
      {shortEntry(0x0112, {6}), "0th row : right side ;0th Column : top"},
      {shortEntry(0x0112, {8}), "0th row : left side ;0th Column : bottom"},
      {shortEntry(0x0112, {257}), "0th row : top  ;0th Column : left side"},  // low byte only
      {shortEntry(0x0112, {9}), ""},
      {{0x0112, 3, 1, {}}, ""},  // no value bytes: no text, no failure
  };
  for (const auto& c : cases) EXPECT_EQ(c.entry.dirEnt().GetOrientation(), c.text);
}

TEST_F(ExifTagTextTest, TableSizesAndRows) {
  const auto table = tagtext::exifTagTable();
  // There are 322 rows but only 303 distinct names, so some names serve several tags; 50 rows have
  // enumerated values.
  EXPECT_EQ(table.size(), 322u);
  QSet<QString> names;
  int enumerated = 0;
  for (const auto& r : table) {
    names.insert(QString::fromLatin1(r.name));
    if (r.rule == tagtext::ExifValueRule::Enumerated) ++enumerated;
  }
  EXPECT_EQ(names.size(), 303);
  EXPECT_EQ(enumerated, 50);
  EXPECT_EQ(tagtext::pixelFormatTable().size(), 55u);
  EXPECT_EQ(tagtext::subSamplingTable().size(), 6u);
  // Tags must rise strictly from row to row, so no tag appears twice.
  for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].tag, table[i].tag);
  struct {
    int tag;
    const char* name;
  } rows[] = {{0x0202, "ThumbnailLength "}, {0x0201, "ThumbnailOffset "},
              {0xC634, "SR2Private "},      {0x0828F, "BatteryLevel"},
              {0x83BB, "IPTC-NAA"},         {0x8828, "Opto-ElectricConvFactor"},
              {0xBC80, "ImageWidth"},       {0xFE58, "MoireFilter"}};
  // Names are matched exactly, trailing spaces included, and 0x0828F is the same number as 0x828F.
  for (const auto& r : rows) {
    const auto* row = tagtext::findExifTag(r.tag);
    ASSERT_NE(row, nullptr) << r.tag;
    EXPECT_STREQ(row->name, r.name);
  }
  // Row 0xC65B lists 20 values, which findNumber looks up by number.
  const auto* light = tagtext::findExifTag(0xC65B);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->values.size(), 20u);
  EXPECT_STREQ(tagtext::findNumber(light->values, 24)->text, "ISO Studio Tungsten");
}
