#include "metadata/IptcNames.h"

#include <QDate>
#include <QTime>
#include <algorithm>

#include "platform/Numbers.h"
#include "platform/TextCodec.h"

namespace tagtext {

namespace {

// The decimal number at the start of a piece of the text; 0 when it starts with no digit.
int leadingNumber(const QString& text, qsizetype from, qsizetype length) {
  const QString piece = text.mid(from, length);
  int n = 0;
  for (const QChar c : piece) {
    if (c < u'0' || c > u'9') break;
    n = n * 10 + (c.unicode() - u'0');
  }
  return n;
}

// The locale's time format with seconds and without a time-zone name.
QString timeFormat() {
  const QString f = num::locale().timeFormat(QLocale::LongFormat);
  QString out;
  bool quoted = false;
  for (const QChar c : f) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') continue;
    out += c;
  }
  return out.trimmed();
}

}  // namespace

const IptcDatasetRow* findIptcDataset(int record, int dataset) {
  for (const IptcDatasetRow& r : iptcDatasetTable())
    if (r.record == record && r.dataset == dataset) return &r;
  return nullptr;
}

QString iptcDateText(const QString& text) {
  int year = leadingNumber(text, 0, 4);
  int month = leadingNumber(text, 4, 2);
  const int day = leadingNumber(text, 6, 2);
  // Two-digit years as the calendar settings of the time read them.
  if (year < 30)
    year += 2000;
  else if (year < 100)
    year += 1900;
  // Months and days outside their range carry into the next unit (day 0 is the last day
  // of the month before, month 0 December of the year before).
  year += (month - 1 >= 0 ? (month - 1) / 12 : -((12 - month) / 12));
  month = ((month - 1) % 12 + 12) % 12 + 1;
  const QDate date = QDate(year, month, 1).addDays(day - 1);
  return num::locale().toString(date, QLocale::ShortFormat);
}

QString iptcTimeText(const QString& text) {
  const int h = leadingNumber(text, 0, 2);
  const int m = leadingNumber(text, 2, 2);
  const int s = leadingNumber(text, 4, 2);
  const int seconds = ((h * 3600 + m * 60 + s) % 86400 + 86400) % 86400;
  const QTime time = QTime(0, 0).addSecs(seconds);
  return num::locale().toString(time, timeFormat()) + text.mid(6, 3) + u'h' + text.mid(9, 2);
}

QString iptcDatasetText(int record, int dataset, std::span<const std::uint8_t> data,
                        QString& title) {
  const IptcDatasetRow* row = findIptcDataset(record, dataset);
  if (!row) return {};
  title = QString::fromLatin1(row->name);
  const QString text = codec::fromCp1252(
      QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
  switch (row->rule) {
    case IptcValueRule::Text:
      return text;
    case IptcValueRule::Date:
      return iptcDateText(text);
    case IptcValueRule::Time:
      return iptcTimeText(text);
    case IptcValueRule::FirstByte: {
      if (data.empty()) return {};
      const NumberText* p = findNumber(row->numbers, data[0]);
      return p ? QString::fromLatin1(p->text) : QString();
    }
    case IptcValueRule::TextCode:
      for (const CodeText& c : row->codes)
        if (text == QLatin1String(c.code)) return QString::fromLatin1(c.text);
      return {};
    case IptcValueRule::NumberCode: {
      // Data that is not a number (binary bytes, an empty value) matches no code.
      const auto n = num::parse(text);
      if (!n) return {};
      const NumberText* p = findNumber(row->numbers, *n);
      return p ? QString::fromLatin1(p->text) : QString();
    }
  }
  return {};
}

}  // namespace tagtext
