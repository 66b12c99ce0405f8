#include "platform/Numbers.h"

#include <cmath>
#include <limits>

#include "platform/AppError.h"

namespace num {
namespace {

// Empty until setLocale; then locale() returns it instead of the system locale.
std::optional<QLocale>& overrideLocale() {
  static std::optional<QLocale> l;
  return l;
}

// Shortest text of v with at most `digits` significant digits, in C form.
QString significant(double v, int digits) {
  // Also catches -0.0, so a negative zero shows as "0".
  if (v == 0) return QStringLiteral("0");
  QString s = QString::asprintf("%.*G", digits, v);
  const qsizetype e = s.indexOf(u'E');
  QString mant = e >= 0 ? s.left(e) : s;
  QString exp = e >= 0 ? s.mid(e + 1) : QString();
  // Zeros are cut only after a point, so "100" keeps them; 0.1 at 7 digits prints "0.1000000",
  // kept as "0.1".
  if (mant.contains(u'.')) {
    while (mant.endsWith(u'0')) mant.chop(1);
    if (mant.endsWith(u'.')) mant.chop(1);
  }
  // 1.5e-5 at 7 digits prints "1.500000E-05" and ends as "1.5E-05"; the exponent keeps its sign
  // and at least two digits.
  if (!exp.isEmpty()) {
    const QChar sign = exp.at(0) == u'-' ? u'-' : u'+';
    QString digitsPart = exp.mid(exp.at(0) == u'-' || exp.at(0) == u'+' ? 1 : 0);
    while (digitsPart.size() > 2 && digitsPart.startsWith(u'0')) digitsPart.remove(0, 1);
    while (digitsPart.size() < 2) digitsPart.prepend(u'0');
    mant += QStringLiteral("E") + sign + digitsPart;
  }
  return mant;
}

QString localise(QString cText) {
  cText.replace(u'.', decimalSeparator());
  return cText;
}

}  // namespace

QLocale locale() { return overrideLocale() ? *overrideLocale() : QLocale::system(); }
void setLocale(const QLocale& l) { overrideLocale() = l; }
void resetLocale() { overrideLocale().reset(); }

QString decimalSeparator() {
  QString d = locale().decimalPoint();
  return d.isEmpty() ? QStringLiteral(".") : d;
}

bool frenchLanguage() { return locale().language() == QLocale::French; }

double roundHalfEven(double v) { return std::nearbyint(v); }

double roundTo(double v, int decimals) {
  // nearbyint ties to even in the default rounding mode: 0.125 at 2 places scales to 12.5, hence
  // 12 and 0.12.
  const double scale = std::pow(10.0, decimals);
  return std::nearbyint(v * scale) / scale;
}

double roundHalfAway(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // Work on the shortest decimal text of v so 2.675 (stored as 2.67499..) rounds up.
  // Qt writes and reads that text in the C locale, whatever the C library's.
  const double scaled = QString::asprintf("%.15g", v * scale).toDouble();
  // 2.675 at 2 places scales to 267.49999999999997, prints as "267.5", and std::round takes it
  // away from zero to 268, so 2.68.
  return std::round(scaled) / scale;
}

int16_t toInt16(double v) {
  const double r = roundHalfEven(v);
  // Checked after rounding: 32767.5 rounds to 32768 and overflows; NaN fails every comparison,
  // hence its own test.
  if (std::isnan(r) || r < -32768 || r > 32767) throw errors::overflow();
  return static_cast<int16_t>(r);
}

int32_t toInt32(double v) {
  const double r = roundHalfEven(v);
  if (std::isnan(r) || r < -2147483648.0 || r > 2147483647.0) throw errors::overflow();
  return static_cast<int32_t>(r);
}

// In French, " -1,5e3 " is rebuilt as "-1.5e3", hence 1500; "1.5" stops at the "." and fails
// because text is left over.
std::optional<double> parse(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  const QString sep = decimalSeparator();
  QString c;
  c.reserve(t.size());
  qsizetype i = 0;
  if (t.at(i) == u'+' || t.at(i) == u'-') c.append(t.at(i++));
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    const QChar ch = t.at(i);
    if (ch.isDigit() && ch.unicode() < 128) {
      c.append(ch);
      digits = true;
    } else if (!point && t.mid(i, sep.size()) == sep) {
      c.append(u'.');
      point = true;
      // Skips the rest of a separator longer than one character; a second separator ends the
      // number.
      i += sep.size() - 1;
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  if (i < t.size() && (t.at(i) == u'E' || t.at(i) == u'e')) {
    c.append(u'e');
    ++i;
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-')) c.append(t.at(i++));
    bool expDigits = false;
    for (; i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128; ++i) {
      c.append(t.at(i));
      expDigits = true;
    }
    // "1e" fails rather than reading as 1.
    if (!expDigits) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  bool ok = false;
  const double v = c.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool isNumeric(const QString& text) { return parse(text).has_value(); }

double toDouble(const QString& text) {
  auto v = parse(text);
  if (!v) throw errors::typeMismatch();
  return *v;
}

float toSingle(const QString& text) {
  const double v = toDouble(text);
  if (std::fabs(v) > std::numeric_limits<float>::max()) throw errors::overflow();
  return static_cast<float>(v);
}

int16_t toInt16(const QString& text) { return toInt16(toDouble(text)); }
int32_t toInt32(const QString& text) { return toInt32(toDouble(text)); }

std::optional<bool> parseBool(const QString& text) {
  const QString t = text.trimmed().toUpper();
  // Both languages' words work whatever the locale; a number is read in the locale, so "0,0" in
  // French is false.
  if (t == u"VRAI" || t == u"TRUE") return true;
  if (t == u"FAUX" || t == u"FALSE") return false;
  if (auto v = parse(text)) return *v != 0;
  return std::nullopt;
}

bool toBool(const QString& text) {
  auto b = parseBool(text);
  if (!b) throw errors::typeMismatch();
  return *b;
}

// Blanks are skipped even between digits and the rest is ignored: " 1 2.5x" gives 12.5, "1.2.3"
// gives 1.2, "abc" gives 0.
double val(const QString& text) {
  QString c;
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto skipBlanks = [&] {
    while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t' || text.at(i) == u'\n' ||
                     text.at(i) == u'\r'))
      ++i;
  };
  skipBlanks();
  if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) c.append(text.at(i++));
  bool point = false, digits = false;
  for (;; ++i) {
    skipBlanks();
    if (i >= n) break;
    const QChar ch = text.at(i);
    if (ch.isDigit() && ch.unicode() < 128) {
      c.append(ch);
      digits = true;
    } else if (ch == u'.' && !point) {
      c.append(ch);
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  // D also marks an exponent; one without digits is dropped, so "3e" gives 3.
  if (i < n && (text.at(i) == u'E' || text.at(i) == u'e' || text.at(i) == u'D' ||
                text.at(i) == u'd')) {
    QString e = QStringLiteral("e");
    qsizetype j = i + 1;
    if (j < n && (text.at(j) == u'+' || text.at(j) == u'-')) e.append(text.at(j++));
    bool expDigits = false;
    for (; j < n && text.at(j).isDigit() && text.at(j).unicode() < 128; ++j) {
      e.append(text.at(j));
      expDigits = true;
    }
    if (expDigits) c += e;
  }
  bool ok = false;
  const double v = c.toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0;
}

QString singleToText(float v) { return localise(significant(static_cast<double>(v), 7)); }
QString doubleToText(double v) { return localise(significant(v, 15)); }

QString formatFixed(double v, int decimals) {
  const double r = roundHalfAway(v, decimals);
  QString s = QString::number(r, 'f', decimals);
  // Drops the minus when all digits are zero, so -0.004 at 2 places shows "0.00".
  if (s.startsWith(u'-') && s.mid(1).toDouble() == 0) s.remove(0, 1);
  return localise(s);
}

QString boolText(bool v) {
  if (frenchLanguage()) return v ? QStringLiteral("Vrai") : QStringLiteral("Faux");
  return v ? QStringLiteral("True") : QStringLiteral("False");
}

// French upper-case words whatever the locale, which parseBool reads back.
QString boolWord(bool v) { return v ? QStringLiteral("VRAI") : QStringLiteral("FAUX"); }

}  // namespace num
