#pragma once
// The value syntax of the program's list files: values end at a line end or at a comma
// outside double quotes; a quoted value is taken whole, a bare one is trimmed; an empty
// line is one empty value.
#include <QString>
#include <vector>

namespace valuefile {

struct Value {
  QString text;
  bool quoted = false;
};

std::vector<Value> parse(const QString& text);
// A value as a list line: in double quotes.
QString quoted(const QString& text);

}  // namespace valuefile
