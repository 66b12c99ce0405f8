#pragma once
// Names of IPTC-IIM datasets and the texts of their values.
#include <QString>
#include <cstdint>
#include <span>

#include "metadata/ExifValue.h"

namespace tagtext {

enum class IptcValueRule : std::uint8_t {
  Text,        // the bytes as text
  Date,        // CCYYMMDD as the locale's short date
  Time,        // HHMMSS±HHMM as the locale's time and the UTC offset
  FirstByte,   // the first byte picks a text
  TextCode,    // the whole text picks a text (exact match)
  NumberCode,  // the whole text read as a number picks a text
};

struct CodeText {
  const char* code;
  const char* text;
};

struct IptcDatasetRow {
  int record;
  int dataset;
  const char* name;
  IptcValueRule rule;
  std::span<const NumberText> numbers;  // FirstByte, NumberCode
  std::span<const CodeText> codes;      // TextCode
};

// The dataset table, in record and dataset order.
std::span<const IptcDatasetRow> iptcDatasetTable();
const IptcDatasetRow* findIptcDataset(int record, int dataset);

// The value text of a dataset; title receives its name, or keeps the caller's text for a
// dataset outside the table (the text is then empty). A code outside its list, or data
// that cannot hold a code, gives the empty text.
QString iptcDatasetText(int record, int dataset, std::span<const std::uint8_t> data,
                        QString& title);

// The date and time rules on their own.
QString iptcDateText(const QString& ccyymmdd);
QString iptcTimeText(const QString& hhmmss);

}  // namespace tagtext
