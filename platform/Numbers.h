#pragma once
// Numbers as the program reads, rounds and shows them.
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

namespace num {

// The user's locale; tests pin it with setLocale.
QLocale locale();
void setLocale(const QLocale& l);
void resetLocale();
// The locale's decimal separator as text ("." or ",").
QString decimalSeparator();
// True when the locale's language is French (Boolean words, country names).
bool frenchLanguage();

// Half to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double v);
// Half to even, to `decimals` places (the classic Round).
double roundTo(double v, int decimals);
// Half away from zero, to `decimals` places (the "0.00" display format).
double roundHalfAway(double v, int decimals);

// Whole-number conversions of a value: rounded half to even, overflow is error 6.
int16_t toInt16(double v);
int32_t toInt32(double v);

// A number typed or stored as text, read in the user's locale: blanks around it,
// optional sign, digits, the locale's decimal separator, optional exponent.
std::optional<double> parse(const QString& text);
bool isNumeric(const QString& text);
// Conversions of text; non-numeric text is error 13, out of range error 6.
double toDouble(const QString& text);
float toSingle(const QString& text);
int16_t toInt16(const QString& text);
int32_t toInt32(const QString& text);
// Boolean words in any case and locale: VRAI/FAUX/TRUE/FALSE, or a number (0 false).
bool toBool(const QString& text);
std::optional<bool> parseBool(const QString& text);

// The leading number of a text with "." as the separator; blanks are skipped; 0 when none.
double val(const QString& text);

// At most 7 significant digits, the locale's separator, no group separator.
QString singleToText(float v);
// At most 15 significant digits.
QString doubleToText(double v);
// Fixed decimals, half away from zero, the locale's separator ("0" / "0.00" formats).
QString formatFixed(double v, int decimals);
// Boolean as text in the user's language ("Vrai"/"Faux" or "True"/"False").
QString boolText(bool v);
// The words the settings file stores for font flags.
QString boolWord(bool v);

}  // namespace num
