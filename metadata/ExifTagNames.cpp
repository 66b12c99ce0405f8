/*
 * Turns a parsed EXIF or TIFF entry into a display name and, for some tags, a value text. It finds
 * the entry's row in the sorted tag table and then dispatches on that row's rule. Each rule reads
 * one of three things: the formatted value, its first component, or raw bytes. It then consults
 * the lookup tables defined alongside. orientationSentence reads byte 0 alone and does not use the
 * tag table.
 */
#include "metadata/ExifTagNames.h"

#include <algorithm>

namespace tagtext {

const ExifTagRow* findExifTag(int tag) {
  const auto table = exifTagTable();
  // This is a binary search, so it works only while the table stays sorted ascending. A number
  // missing from it, such as 0x0104, lands on the 0x0106 row, fails the equality test and yields
  // null.
  const auto it = std::lower_bound(table.begin(), table.end(), tag,
                                   [](const ExifTagRow& r, int t) { return r.tag < t; });
  return it != table.end() && it->tag == tag ? &*it : nullptr;
}

QString exifTagName(const EntryValue& v, QString& valueText) {
  const ExifTagRow* row = findExifTag(v.tag);
  if (!row) return {};
  const QString name = QString::fromLatin1(row->name);
  const auto& b = v.bytes;
  switch (row->rule) {
    case ExifValueRule::Formatted:
      valueText = formattedValue(v);
      break;
    case ExifValueRule::Enumerated:
      // An empty typed value (text, undefined bytes) counts as 0.
      if (const NumberText* p = findNumber(row->values, firstComponent(v).toDouble()))
        valueText = QString::fromLatin1(p->text);
      break;
    case ExifValueRule::YCbCrSubSampling:
      // The low bytes of the two SHORTs; a value too short for them has no text.
      if (b.size() >= 3) {
        for (const SubSamplingText& s : subSamplingTable())
          if (s.horizontal == b[0] && s.vertical == b[2]) {
            valueText = QString::fromLatin1(s.text);
            break;
          }
      }
      break;
    case ExifValueRule::PixelFormat:
      if (!b.empty())
        if (const NumberText* p = findNumber(pixelFormatTable(), b[0]))
          valueText = QString::fromLatin1(p->text);
      break;
    case ExifValueRule::Iso:
      // No space is inserted, so a formatted "200" becomes "ISO200".
      valueText = QStringLiteral("ISO") + formattedValue(v);
      break;
    case ExifValueRule::SecurityClassification: {
      // The letter as stored, without its terminating NUL.
      QString letter = v.format == 2 ? formattedValue(v) : QString();
      while (letter.endsWith(QChar(0))) letter.chop(1);
      for (const LetterText& l : securityClassificationTable())
        if (letter == QLatin1String(l.letter)) {
          valueText = QString::fromLatin1(l.text);
          break;
        }
      break;
    }
    case ExifValueRule::NameOnly:
      break;
  }
  return name;
}

QString orientationSentence(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  // Byte 6, for example, gives the "right side" and "top" sentence. Bytes 0 and 9 and above match
  // no row and return an empty string.
  const NumberText* p = findNumber(orientationSentenceTable(), bytes[0]);
  return p ? QString::fromLatin1(p->text) : QString();
}

}  // namespace tagtext
