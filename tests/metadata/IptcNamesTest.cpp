// IPTC dataset names and value texts.
#include <gtest/gtest.h>

#include "metadata/CIPTC.h"
#include "metadata/IptcNames.h"
#include "platform/Numbers.h"
#include "tests/metadata/TagTextSupport.h"
#include "tests/support/TestSupport.h"

using namespace tagtest;

namespace {

// A marker put into the title before formatting; if it is still there afterwards, the dataset has
// no name of its own.
const QString kKeep = QStringLiteral("<caller's name>");

struct Case {
  int record;
  int dataset;
  QByteArray data;
  // Starts as kKeep in runCases; this is the title expected after formatting.
  QString title;  // kKeep: the caller's name stays
  QString text;   // "." locale (C)
  // Left null ({}) when the French text matches text; an empty "" is not null and means an empty
  // text is expected.
  QString frText; // French locale when it differs
};

std::vector<Case> cases() {
  return {
      {2, 55, "20080315", "DateCreated", "15 Mar 2008", "15/03/2008"},
      {2, 55, "00000000", "DateCreated", "30 Nov 1999", "30/11/1999"},
      {2, 55, "20081301", "DateCreated", "1 Jan 2009", "01/01/2009"},
      {1, 70, "00990229", "DateSent", "1 Mar 1999", "01/03/1999"},  // year 99; 29 Feb rolls over
      {2, 30, "2008ab15", "ReleaseDate", "15 Dec 2007", "15/12/2007"},
      {2, 60, "091500-0500", "TimeCreated", "09:15:00-05h00", {}},
      {2, 35, "101530+0100", "ReleaseTime", "10:15:30+01h00", {}},
      {2, 63, "253000+0000", "DigitalCreationTime", "01:30:00+00h00", {}},
      {2, 62, "20080315", "DigitalCreationDate", "20080315", {}},
      {2, 120, "caf\xE9", "Caption-Abstract", QStringLiteral("café"), {}},
      {7, 10, "\x01", "SizeMode", "Size Known", {}},
      {7, 10, "\x05", "SizeMode", "", {}},
      {7, 10, "", "SizeMode", "", {}},  // no first byte: no text, no failure
      {1, 20, QByteArray("\x00", 1), "FileFormat", "No ObjectData", {}},
      {2, 200, "\x0E", "ObjectPreviewFileFormat",
       "Digital Audio File [.WAV] (Microsoft & Creative Labs)", {}},
      {2, 42, "\x03", "ActionAdvised", "Ojbect Append", {}},
      {3, 60, "300", "ColorRepresentation", "3 Components, Single Frame", {}},
      {3, 60, "\x01\x2C", "ColorRepresentation", "", {}},  // binary data is no number
      {3, 102, "2", "IPTCImageRotation", "180", {}},
      {2, 150, "2W", "AudioType", "Stereo Wrap", {}},
      {2, 150, "2w", "AudioType", "", {}},
      {2, 75, "b", "ObjectCycle", "Both Morning and Evening", {}},
      {3, 90, QByteArray("\x00", 1), "SampleStructure", "OrthogonalConstangSampling", {}},
      {3, 20, "1", "IPTCImageHeight", "1", {}},
      {3, 30, "1", "IPTCImageHeight", "1", {}},
      {5, 10, "x", kKeep, "", {}},
      {2, 1, "x", kKeep, "", {}},
  };
}

void runCases(const QLocale& locale, bool french) {
  // Sets the number locale before formatting; date texts follow it, as the French cases show.
  num::setLocale(locale);
  for (const Case& c : cases()) {
    SCOPED_TRACE(QStringLiteral("%1:%2 %3")
                     .arg(c.record)
                     .arg(c.dataset)
                     .arg(QString::fromLatin1(c.data.toHex()))
                     .toStdString());
    CIPTCTag tag;
    tag.setTagMarker(0x1C);
    tag.setRecordNumber(static_cast<quint8>(c.record));
    tag.setDataSetNumber(static_cast<quint8>(c.dataset));
    tag.ModifyTagBinary(c.data);
    QString title = kKeep;
    const QString text = tag.GetDataFormatted(title);
    EXPECT_EQ(title, c.title);
    // Uses the French text only in a French run and only when that case gives one.
    EXPECT_EQ(text, french && !c.frText.isNull() ? c.frText : c.text);
  }
}

}  // namespace

class IptcNamesTest : public Fresh {};

TEST_F(IptcNamesTest, NamesAndTextsInAPointLocale) { runCases(QLocale::c(), false); }

TEST_F(IptcNamesTest, NamesAndTextsInACommaLocale) { runCases(kFrench, true); }

TEST_F(IptcNamesTest, TableSizesAndRows) {
  // The table holds 114 rows; for each row checked, the number of numeric values plus codes must
  // match the count given.
  const auto table = tagtext::iptcDatasetTable();
  EXPECT_EQ(table.size(), 114u);
  struct {
    int record, dataset;
    const char* name;
    std::size_t codes;
  } rows[] = {{1, 0, "EnvelopeRecordVersion", 0}, {1, 20, "FileFormat", 30},
              {2, 25, "Keywords", 0},             {2, 95, "Province-State", 0},
              {2, 150, "AudioType", 17},          {3, 60, "ColorRepresentation", 14},
              {3, 90, "SampleStructure", 3},      {9, 10, "ConfirmedObjectSize", 0}};
  for (const auto& r : rows) {
    const auto* row = tagtext::findIptcDataset(r.record, r.dataset);
    ASSERT_NE(row, nullptr) << r.name;
    EXPECT_STREQ(row->name, r.name);
    EXPECT_EQ(row->numbers.size() + row->codes.size(), r.codes) << r.name;
  }
}
