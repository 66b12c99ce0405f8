/*
 * Splits list-file text into a flat sequence of values, each flagged as quoted or bare; commas and
 * line ends both end a value. quoted writes a value in the double-quoted form that parse reads
 * back.
 */
#include "platform/ValueFile.h"

namespace valuefile {

std::vector<Value> parse(const QString& text) {
  std::vector<Value> out;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    // One value: skip leading blanks, then a quoted or a bare field.
    while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t')) ++i;
    Value v;
    if (i < n && text.at(i) == u'"') {
      v.quoted = true;
      const qsizetype close = text.indexOf(u'"', i + 1);
      // Search for a closing quote stops at the line end, so an unclosed quote, as in "\"ab"
      // followed by a line end, yields ab.
      const qsizetype lineEnd = [&] {
        qsizetype e = i + 1;
        while (e < n && text.at(e) != u'\r' && text.at(e) != u'\n') ++e;
        return e;
      }();
      const qsizetype end = (close < 0 || close > lineEnd) ? lineEnd : close;
      v.text = text.mid(i + 1, end - i - 1);
      // Step past a closing quote; at the line end, stay put so the break is consumed below.
      i = end < lineEnd ? end + 1 : end;
      // Anything after the closing quote up to the separator is dropped.
      while (i < n && text.at(i) != u',' && text.at(i) != u'\r' && text.at(i) != u'\n') ++i;
    } else {
      const qsizetype start = i;
      while (i < n && text.at(i) != u',' && text.at(i) != u'\r' && text.at(i) != u'\n') ++i;
      v.text = text.mid(start, i - start).trimmed();
    }
    out.push_back(v);
    // After a comma, "a,b" gives two values. A comma at the very end of the text adds no empty
    // value, but a comma before a line break does: "a,\n" gives a and "".
    if (i < n && text.at(i) == u',') {
      ++i;
      continue;
    }
    // CR, LF and CR LF each end exactly one line.
    if (i < n && text.at(i) == u'\r') ++i;
    if (i < n && text.at(i) == u'\n') ++i;
  }
  return out;
}

// Double quotes inside the text are not escaped, and parse ends the value at the first of them.
QString quoted(const QString& text) { return u'"' + text + u'"'; }

}  // namespace valuefile
