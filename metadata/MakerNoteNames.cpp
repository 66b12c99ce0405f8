/*
 * Turns a maker-note entry into display text and a title. chooseMakerTable maps the manufacturer
 * code and tag version to a table, to nothing, or to an unknown maker. findMakerRow finds the
 * entry's tag in that table. Each row's decode rule then builds a numeric key, pairMatches
 * compares it with the row's pairs, and formattedValue supplies the generic fallback text.
 */
#include "metadata/MakerNoteNames.h"

namespace tagtext {

// Manufacturer codes 0, 7, 9 and 10 share one table. Codes 2 and 13 need tag version 1 or 2, and
// any other version yields Nothing, meaning empty text and an unchanged title. Codes above 14 or
// below 0 yield UnknownMaker.
MakerChoice chooseMakerTable(int manufacture, int tagVersion) {
  switch (manufacture) {
    case 0:
    case 7:
    case 9:
    case 10: return {MakerChoice::Table, &olympusMakerTable};
    case 1:
      return {MakerChoice::Table, tagVersion == 1 ? &nikonFirstByteMakerTable : &nikonMakerTable};
    case 2:
      if (tagVersion == 1) return {MakerChoice::Table, &casioMakerTable1};
      if (tagVersion == 2) return {MakerChoice::Table, &casioMakerTable2};
      return {MakerChoice::Nothing, nullptr};
    case 3: return {MakerChoice::Table, &fujiMakerTable};
    case 4: return {MakerChoice::Table, &canonMakerTable};
    case 5: return {MakerChoice::Table, &sigmaMakerTable};
    case 6: return {MakerChoice::Table, &sanyoMakerTable};
    case 8: return {MakerChoice::Table, &sonyMakerTable};
    case 11: return {MakerChoice::Table, &kyoceraMakerTable};
    case 12: return {MakerChoice::Table, &panasonicMakerTable};
    case 13:
      if (tagVersion == 1) return {MakerChoice::Table, &pentaxMakerTable1};
      if (tagVersion == 2) return {MakerChoice::Table, &pentaxMakerTable2};
      return {MakerChoice::Nothing, nullptr};
    case 14: return {MakerChoice::Table, &ricohMakerTable};
    default: return {MakerChoice::UnknownMaker, nullptr};
  }
}

const MakerRow* findMakerRow(const MakerTable& table, int tag) {
  for (const MakerRow& r : table.rows)
    if (r.tag == tag) return &r;
  return nullptr;
}

bool pairMatches(const NumberText& pair, BitPattern pattern, double value) {
  if (pair.number == value) return true;
  switch (pattern) {
    // A pair written as an unsigned bit pattern also matches its signed reading. With Bits16, pair
    // 65535 matches a value of -1, because 65535 - 65536 = -1. Pairs below 32768 match only
    // exactly.
    case BitPattern::Bits16: return pair.number >= 32768.0 && pair.number - 65536.0 == value;
    case BitPattern::Bits32:
      return pair.number >= 2147483648.0 && pair.number - 4294967296.0 == value;
    case BitPattern::None: break;
  }
  return false;
}

QString makerNoteText(int manufacture, int tagVersion, const EntryValue& v, QString& title) {
  const MakerChoice choice = chooseMakerTable(manufacture, tagVersion);
  if (choice.kind == MakerChoice::UnknownMaker) {
    title = QStringLiteral("Unknown");
    return formattedValue(v);
  }
  if (choice.kind == MakerChoice::Nothing) return {};
  const MakerRow* row = findMakerRow(*choice.table, v.tag);
  if (!row) {
    // NoRow::Nothing hides tags missing from the table instead of showing them as "Unknown".
    if (choice.table->noRow == NoRow::Nothing) return {};
    title = QStringLiteral("Unknown");
    return formattedValue(v);
  }
  title = QString::fromLatin1(row->name);
  double key = 0;
  switch (row->decode) {
    case MakerDecode::Generic: return formattedValue(v);
    // An empty variant (too few bytes, a zero denominator, text formats) counts as 0, so such a
    // value can still match a pair whose number is 0.
    case MakerDecode::ByNumber: key = firstComponent(v).toDouble(); break;
    case MakerDecode::ByFirstByte:
      // A value without bytes has no first byte, hence no text.
      if (v.bytes.empty()) return {};
      key = v.bytes[0];
      break;
  }
  for (const NumberText& p : row->pairs)
    if (pairMatches(p, row->pattern, key)) return QString::fromLatin1(p.text);
  // When no pair matches, the row chooses between the generic value text and an empty text. The
  // title is already set either way.
  return row->unmatched == Unmatched::GenericText ? formattedValue(v) : QString();
}

}  // namespace tagtext
