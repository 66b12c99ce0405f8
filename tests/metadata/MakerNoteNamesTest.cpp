// Maker-note tag names and value texts: the choice of table, the lookup rules and the tables.
#include <gtest/gtest.h>

#include "metadata/CMakerNote.h"
#include "metadata/MakerNoteNames.h"
#include "platform/AppError.h"
#include "tests/metadata/TagTextSupport.h"
#include "tests/support/TestSupport.h"

using namespace tagtest;

namespace {

// A title that no table gives. Cases expect it back when the call leaves the title untouched.
const QString kKeep = QStringLiteral("<caller's name>");

// One lookup case: the maker id and tag version set on the note, the entry formatted, and the
// expected title and text.
struct Case {
  const char* what;
  int maker;
  int version;
  Entry entry;
  QString title;  // kKeep: the caller's name stays
  QString text;
};

// Entries of TIFF type 8 (SSHORT) and 9 (SLONG) with count 1, for the signed cases.
Entry sshort(int tag, int v) { return {tag, 8, 1, le16({v})}; }
Entry slong(int tag, std::int64_t v) { return {tag, 9, 1, le32({v})}; }
// Type 1 (BYTE) with one value per byte, so the count is the number of bytes.
Entry bytesEntry(int tag, std::initializer_list<int> b) {
  return {tag, 1, static_cast<std::int32_t>(b.size()), {b.begin(), b.end()}};
}

// Each case gets a new note with a filler entry at position 1 and the case's entry at position 2,
// which is the one formatted. Positions start at 1.
void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMakerNote note;
    note.setManufacture(c.maker);
    note.setMakerNoteTagVersion(c.version);
    note.Directories().Add(std::make_unique<CExifDirEnt>(shortEntry(0x0001, {0}).dirEnt()));
    note.Directories().Add(std::make_unique<CExifDirEnt>(c.entry.dirEnt()));
    QString title = kKeep;
    // The formatted text is the return value, and the title is written through the reference.
    EXPECT_EQ(note.GetMakerNoteFormatted(2, title), c.text);
    EXPECT_EQ(title, c.title);
  }
}

}  // namespace

class MakerNoteNamesTest : public Fresh {};

TEST_F(MakerNoteNamesTest, ChoiceOfTableAndSharedRules) {
  // Makers 15, -1 and 16 have no table: the title is Unknown and the text is the raw value, with
  // an ASCII value keeping its NUL.
  std::vector<Case> cases = {
      {"maker 15", 15, 1, shortEntry(0x0101, {1}), "Unknown", "1"},
      {"maker -1", -1, 1, shortEntry(0x0101, {1}), "Unknown", "1"},
      {"maker 16", 16, 2, asciiEntry(0x0001, "ab"), "Unknown", QStringLiteral("ab") + QChar(0)},
      {"Olympus ColorMode 5", 0, 1, shortEntry(0x0101, {5}), "ColorMode", ""},
      {"WBMode 0", 0, 1, shortEntry(0x1015, {0}), "WBMode", "Auto"},
      {"WBMode 1", 0, 1, shortEntry(0x1015, {1}), "WBMode", "Auto"},
      {"WBMode 2", 0, 1, shortEntry(0x1015, {2}), "WBMode", "Auto (2)"},
      {"serial 0x0404", 0, 1, asciiEntry(0x0404, "1"), "SerialNumber", QStringLiteral("1") + QChar(0)},
      {"serial 0x101A", 0, 1, asciiEntry(0x101A, "1"), "SerialNumber", QStringLiteral("1") + QChar(0)},
      {"preview 0x0088", 0, 1, longEntry(0x0088, 10), "PreviewImageStart", "10"},
      {"preview 0x1036", 0, 1, longEntry(0x1036, 10), "PreviewImageStart", "10"},
      {"Macro as text", 0, 1, asciiEntry(0x0202, "x"), "Macro", "Off"},
      {"Olympus without a row", 0, 1, shortEntry(0x9999, {3}), "Unknown", "3"},
      {"Casio version 0", 2, 0, shortEntry(0x0001, {1}), kKeep, ""},
      {"Casio version 3", 2, 3, shortEntry(0x0001, {1}), kKeep, ""},
      {"Pentax version 0", 13, 0, shortEntry(0x0001, {1}), kKeep, ""},
      {"Pentax version 3", 13, 3, shortEntry(0x0001, {1}), kKeep, ""},
      {"Sanyo without a row", 6, 1, shortEntry(0x0001, {1}), kKeep, ""},
      {"Pentax 1 without a row", 13, 1, shortEntry(0x0005, {1}), kKeep, ""},
      {"first byte without bytes", 1, 1, {0x0003, 1, 0, {}}, "Quality", ""},
  };
  // Olympus, Konica/Minolta, Agfa and Epson share one table.
  for (int maker : {0, 7, 9, 10})
    cases.push_back({"shared table", maker, 5, shortEntry(0x0101, {1}), "ColorMode", "Black&white"});
  // A missing row gives different results by table. Olympus and Pentax 2 answer Unknown with the
  // value. Casio and Pentax at versions 0 and 3, and Sanyo and Pentax 1 without a row, leave the
  // title alone and return an empty text. A count of 0 gives an empty text under the row's name.
  run(cases);
}

TEST_F(MakerNoteNamesTest, APositionOutsideTheEntriesIsAnError) {
  CMakerNote note;
  note.setManufacture(4);
  note.Directories().Add(std::make_unique<CExifDirEnt>(shortEntry(0x0001, {0}).dirEnt()));
  // With one entry only position 1 is valid, so 0, 2 and -1 each throw AppError number 9 and leave
  // the title as it was.
  for (int position : {0, 2, -1}) {
    QString title = kKeep;
    try {
      note.GetMakerNoteFormatted(position, title);
      ADD_FAILURE() << "position " << position;
    } catch (const AppError& e) {
      EXPECT_EQ(e.number(), 9);
    }
    EXPECT_EQ(title, kKeep);
  }
}

TEST_F(MakerNoteNamesTest, NikonAndFuji) {
  // Nikon version 1 reads a table from the first byte of the value: 7, 8 and 9 share one text, 13
  // has none and shows as the number, and the SHORT 0x0103 still gives a Quality text rather than
  // 259. Tag 0x0001 is FirmwareVersion in hex bytes at versions 0 and 2, but Unknown in the
  // first-byte table. Fuji matches 32768 and the SSHORT -32768 to one text.
  run({
      {"Quality 7", 1, 1, bytesEntry(0x0003, {7}), "Quality", "Unknown, Possibly XGA (1024x768) Basic"},
      {"Quality 8", 1, 1, bytesEntry(0x0003, {8}), "Quality", "Unknown, Possibly XGA (1024x768) Basic"},
      {"Quality 9", 1, 1, bytesEntry(0x0003, {9}), "Quality", "Unknown, Possibly XGA (1024x768) Basic"},
      {"Quality 13", 1, 1, bytesEntry(0x0003, {13}), "Quality", "13"},
      {"first byte of a SHORT", 1, 1, shortEntry(0x0003, {0x0103}), "Quality", "VGA Fine"},
      {"Focus", 1, 1, asciiEntry(0x0008, "AF-S"), "Focus", QStringLiteral("AF-S") + QChar(0)},
      {"White balance", 1, 1, bytesEntry(0x0007, {3}), "White balance", "Incandescense"},
      {"first-byte table, 0x0001", 1, 1, bytesEntry(0x0001, {2}), "Unknown", "2"},
      {"version 2, 0x0001", 1, 2, {0x0001, 7, 4, {0x30, 0x32, 0x31, 0x30}}, "FirmwareVersion", "0x30323130"},
      {"version 0, 0x0001", 1, 0, {0x0001, 7, 1, {0x30}}, "FirmwareVersion", "0x30"},
      {"serial 0x001D", 1, 2, asciiEntry(0x001D, "7"), "SerialNumber", QStringLiteral("7") + QChar(0)},
      {"serial 0x00A0", 1, 2, asciiEntry(0x00A0, "7"), "SerialNumber", QStringLiteral("7") + QChar(0)},
      {"saturation 0x0094", 1, 2, sshort(0x0094, -1), "Saturation", "-1"},
      {"saturation 0x00AA", 1, 2, sshort(0x00AA, 1), "Saturation", "1"},
      {"FlashMode 2", 1, 2, bytesEntry(0x0087, {2}), "FlashMode", ""},
      {"FlashMode 9", 1, 2, bytesEntry(0x0087, {9}), "FlashMode", "Fired, TTL Mode"},
      {"Fuji flash 1", 3, 1, shortEntry(0x1010, {1}), "FujiFlashMode", "On"},
      {"Fuji white balance 256", 3, 1, shortEntry(0x1002, {256}), "WhiteBalance", "Daylight"},
      {"Fuji 0x8000", 3, 1, shortEntry(0x8000, {1}), "FileSource", "1"},
      {"Fuji 32768", 3, 1, shortEntry(0x1402, {32768}), "DynamicRangeSetting", "Film Simulation Mode"},
      {"Fuji -32768", 3, 1, sshort(0x1402, -32768), "DynamicRangeSetting", "Film Simulation Mode"},
      {"Fuji saturation B&W", 3, 1, shortEntry(0x1003, {768}), "Saturation", "None (B&W)"},
      {"Fuji 0x1210 48", 3, 1, shortEntry(0x1210, {48}), "ColorMode", "B & W"},
  });
}

TEST_F(MakerNoteNamesTest, CasioSanyoAndPanasonic) {
  // The Casio version 1 and 2 tables name tag 0x0014 differently. Flash values 3 and 4 share Off,
  // and FlashIntensity has two tags under one name. A value with no text gives the number
  // (SelfTimer 5) or an empty text (FlashIntensity 1), depending on the row.
  run({
      {"Casio flash 3", 2, 1, shortEntry(0x0004, {3}), "FlashMode", "Off"},
      {"Casio flash 4", 2, 1, shortEntry(0x0004, {4}), "FlashMode", "Off"},
      {"Casio zoom 65537", 2, 1, longEntry(0x000A, 65537), "DigitalZoom", "2x"},
      {"Casio zoom 0x33333", 2, 1, longEntry(0x000A, 0x33333), "DigitalZoom", "3.2x"},
      {"FlashIntensity 0x0005", 2, 1, shortEntry(0x0005, {11}), "FlashIntensity", "Weak"},
      {"FlashIntensity 0x0019", 2, 1, shortEntry(0x0019, {2}), "FlashIntensity", "Weak"},
      {"FlashIntensity 0x0005, 1", 2, 1, shortEntry(0x0005, {1}), "FlashIntensity", ""},
      {"Casio filter B&W", 2, 1, shortEntry(0x0017, {2}), "Filter", "Black & White"},
      {"SelfTimer 1", 2, 2, shortEntry(0x3001, {1}), "SelfTimer", "Off"},
      {"SelfTimer 5", 2, 2, shortEntry(0x3001, {5}), "SelfTimer", "5"},
      {"Sharpness 0x3011", 2, 2, shortEntry(0x3011, {0}), "Sharpness", "0"},
      {"Sharpness 0x0021", 2, 2, shortEntry(0x0021, {0}), "Sharpness", "Soft"},
      {"ColorMode 0x3015, 2", 2, 2, shortEntry(0x3015, {2}), "ColorMode", "2"},
      {"0x0014 version 1", 2, 1, shortEntry(0x0014, {100}), "CCDSensitivity", "High (or ISO 100)"},
      {"0x0014 version 2", 2, 2, shortEntry(0x0014, {6}), "ISO", "100"},
      {"Sanyo quality 513", 6, 1, shortEntry(0x0201, {513}), "SanyoQuality", "Super Fine/Low"},
      {"Sanyo 0x0001", 6, 1, shortEntry(0x0001, {1}), kKeep, ""},
      {"Panasonic contrast 256", 12, 1, shortEntry(0x002C, {256}), "Contrast", "Low"},
      {"Panasonic contrast 272", 12, 1, shortEntry(0x002C, {272}), "Contrast", "Normal"},
      {"Panasonic stabilizer 3", 12, 1, shortEntry(0x001A, {3}), "ImageStabilizer", "Of"},
      {"Panasonic without a row", 12, 1, shortEntry(0x0099, {3}), "Unknown", "3"},
  });
}

TEST_F(MakerNoteNamesTest, CanonSigmaSonyKyoceraAndRicoh) {
  // Canon's model id is matched on its 32 bits whatever the sign: LONG 2147483649 and SLONG
  // -2147483647 (2147483649 - 4294967296) both give EOS-1D, and the serial format works the same
  // way. An id with no text gives an empty text. Kyocera UNDEFINED values show as hex bytes.
  run({
      {"EOS-1D as LONG", 4, 1, longEntry(0x0010, 2147483649LL), "CanonModelID", "EOS-1D"},
      {"EOS-1D as SLONG", 4, 1, slong(0x0010, -2147483647LL), "CanonModelID", "EOS-1D"},
      {"EOS 30D as SLONG", 4, 1, slong(0x0010, 2147484212LL - 4294967296LL), "CanonModelID", "EOS 30D"},
      {"EOS D60", 4, 1, longEntry(0x0010, 23494656), "CanonModelID", "EOS D60"},
      {"unknown model", 4, 1, longEntry(0x0010, 12345), "CanonModelID", ""},
      {"serial format 2", 4, 1, longEntry(0x0015, 2684354560LL), "SerialNumberFormat", "Format 2"},
      {"serial format 2 signed", 4, 1, slong(0x0015, 2684354560LL - 4294967296LL), "SerialNumberFormat", "Format 2"},
      {"ColorBalance 0x00A9", 4, 1, shortEntry(0x00A9, {1}), "ColorBalance", "1"},
      {"ColorBalance 0x4001", 4, 1, shortEntry(0x4001, {1}), "ColorBalance", "1"},
      {"CustomFunctions", 4, 1, shortEntry(0x000F, {1}), "CustomFunctions", "1"},
      {"CustomFunctions1D", 4, 1, shortEntry(0x0090, {1}), "CustomFunctions1D", "1"},
      {"FlashInfo", 4, 1, shortEntry(0x0003, {1, 2}), "CanonFlashInfo?", "1,2"},
      {"Proccessing", 4, 1, shortEntry(0x00A0, {1}), "ProccessingInfo", "1"},
      {"Canon ColorSpace 2", 4, 1, shortEntry(0x00B4, {2}), "ColorSpace", "Adobe RGB"},
      {"Sigma serial", 5, 1, asciiEntry(0x0002, "9"), "SerialNumber", QStringLiteral("9") + QChar(0)},
      {"Sigma 0x0013", 5, 1, shortEntry(0x0013, {1}), "Unknown", "1"},
      {"Sony macro 0", 8, 1, longEntry(0xB040, 0), "Macro", "Of"},
      {"Sony exposure 15", 8, 1, longEntry(0xB041, 15), "ExposureMode", "Manual"},
      {"Kyocera PIM", 11, 1, {0x0E00, 7, 1, {0x50}}, "Print Image Matching Info", "0x50"},
      {"Kyocera thumbnail", 11, 1, {0x0001, 7, 1, {0xFF}}, "Kyocera Proprietory Format Thumbnail", "0xFF"},
      {"Ricoh sharpness 0", 14, 1, shortEntry(0x1003, {0}), "Sharpness", "Sharp"},
  });
}

TEST_F(MakerNoteNamesTest, Pentax) {
  // Some Pentax values share a text: ISO 10 and 100, PictureMode 1 and 54, and AutoAFPoint 65535
  // and the SSHORT -1. Others have none and give an empty text, such as Colour 4 and PictureMode
  // 4.
  run({
      {"Colour 4", 13, 1, bytesEntry(0x0017, {4}), "Colour", ""},
      {"Colour 2", 13, 1, bytesEntry(0x0017, {2}), "Colour", "Black & White"},
      {"Capture Mode 3", 13, 1, shortEntry(0x0001, {3}), "Capture Mode", "3"},
      {"ISO Speed 10", 13, 1, shortEntry(0x0014, {10}), "ISO Speed", "ISO 100"},
      {"ISO Speed 100", 13, 1, shortEntry(0x0014, {100}), "ISO Speed", "ISO 100"},
      {"Time Zone", 13, 1, shortEntry(0x1000, {60}), "Time Zone", "60"},
      {"PictureMode 1", 13, 2, shortEntry(0x000B, {1}), "PictureMode", "Candlelight"},
      {"PictureMode 54", 13, 2, shortEntry(0x000B, {54}), "PictureMode", "Candlelight"},
      {"PictureMode 4", 13, 2, shortEntry(0x000B, {4}), "PictureMode", ""},
      {"PictureMode 12", 13, 2, shortEntry(0x000B, {12}), "PictureMode", "Surf & Snow"},
      {"WhiteBalance 65534", 13, 2, shortEntry(0x0019, {65534}), "WhiteBalance", "Unknown"},
      {"WhiteBalanceMode 65534", 13, 2, shortEntry(0x001A, {65534}), "WhiteBalanceMode", "Preset (Fireworks?)"},
      {"AutoAFPoint 65535", 13, 2, shortEntry(0x000F, {65535}), "AutoAFPoint", "None"},
      {"AutoAFPoint -1", 13, 2, sshort(0x000F, -1), "AutoAFPoint", "None"},
      {"DestinationCity 4", 13, 2, shortEntry(0x0024, {4}), "DestinationCity", "San Fransisco"},
      {"HometownCity 4", 13, 2, shortEntry(0x0023, {4}), "HometownCity", "San Fransisco"},
      {"HometownCity 14", 13, 2, shortEntry(0x0023, {14}), "HometownCity", "Caracus"},
      {"LensType F803", 13, 2, shortEntry(0x003F, {0xF803}), "LensType", "smc PENTAX-DA 12-24mm F4 ED AL[IF]"},
      {"LensType F804", 13, 2, shortEntry(0x003F, {0xF804}), "LensType", "smc PENTAX-DA 12-24mm F4 ED AL [IF]"},
      {"Pentax 2 0x0099", 13, 2, shortEntry(0x0099, {7}), "Unknown", "7"},
  });
}

TEST_F(MakerNoteNamesTest, TableSizesAndRows) {
  // Each maker table is checked by its row count and by one row, found by tag, with its name.
  struct {
    const tagtext::MakerTable& table;
    std::size_t rows;
    int tag;
    const char* name;
  } tables[] = {
      {tagtext::olympusMakerTable, 83, 0x010C, "LensID"},
      {tagtext::nikonFirstByteMakerTable, 8, 0x0006, "CCD Sensitivity"},
      {tagtext::nikonMakerTable, 64, 0x00B1, "HighISONoiseReduction"},
      {tagtext::fujiMakerTable, 30, 0x1407, "MaxApertureAtMaxFocal"},
      {tagtext::casioMakerTable1, 17, 0x0018, "AFPoint"},
      {tagtext::casioMakerTable2, 34, 0x301D, "BracketSequence"},
      {tagtext::sanyoMakerTable, 27, 0x0217, "RecordShutterRelease"},
      {tagtext::panasonicMakerTable, 22, 0x0025, "InternalSerialNumber"},
      {tagtext::canonMakerTable, 39, 0x00A0, "ProccessingInfo"},
      {tagtext::sigmaMakerTable, 23, 0x0012, "X3FillLight"},
      {tagtext::sonyMakerTable, 6, 0xB028, "MinoltaMakerNote"},
      {tagtext::kyoceraMakerTable, 2, 0x0001, "Kyocera Proprietory Format Thumbnail"},
      {tagtext::ricohMakerTable, 6, 0x2001, "RicohSubdir"},
      {tagtext::pentaxMakerTable1, 14, 0x1001, "Daylight Savings"},
      {tagtext::pentaxMakerTable2, 46, 0x0049, "NoiseReduction"},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.table.maker);
    EXPECT_EQ(t.table.rows.size(), t.rows);
    const auto* row = tagtext::findMakerRow(t.table, t.tag);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, t.name);
  }
  // A few long value lists, by size and by one of their rows.
  struct {
    const tagtext::MakerTable& table;
    int tag;
    std::size_t pairs;
    double number;
    const char* text;
  } lists[] = {
      {tagtext::olympusMakerTable, 0x010C, 51, 25811,
       "AF100mm F2.8 Macro(D), TAMRON 90mm F2.8 Macro or SIGMA 180mm F5.6 Macro"},
      {tagtext::canonMakerTable, 0x0010, 79, 26476544, "PowerShot SD700 IS / Digital IXUS 800 IS"},
      {tagtext::pentaxMakerTable2, 0x0005, 41, 76642, "Samsung GX-1S"},
      {tagtext::pentaxMakerTable2, 0x0023, 70, 39, "Dacca"},
      {tagtext::pentaxMakerTable2, 0x003F, 108, 0x1B04,
       "TAMRON AF28-300mm F/3.5-6.3 LD Aspherical[IF]Macro (285D)"},
      {tagtext::sanyoMakerTable, 0x0201, 24, 519, "Super Fine/Super High"},
  };
  // findNumber looks a value up as a double among a row's number-text pairs. Each list is checked
  // by its pair count and by one pair.
  for (const auto& l : lists) {
    SCOPED_TRACE(l.text);
    const auto* row = tagtext::findMakerRow(l.table, l.tag);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->pairs.size(), l.pairs);
    const auto* p = tagtext::findNumber(row->pairs, l.number);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->text, l.text);
  }
}
