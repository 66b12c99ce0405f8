#pragma once
// The annotation editor's drawing and text settings, kept from one use to the next in
// UserAnnotation.ini (program folder), and the six quick styles.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/AppError.h"

namespace annotation {

using Couleur = int32_t;  // 0x00BBGGRR; -1 is no colour

constexpr Couleur kGrisFonce = 0x404040;
constexpr Couleur kGrisClair = 0xC0C0C0;
constexpr Couleur kBlanc = 0xFFFFFF;
constexpr Couleur kAucune = -1;

// One field per key of the file, named after it; the defaults are those a missing key
// reads as.
struct Reglages {
  QString TxtFontName = QStringLiteral("Comic Sans MS");
  Couleur TxtFontColor = kGrisFonce;
  int16_t TxtFontSize = 12;
  bool TxtFontBold = false;
  bool TxtFontItalic = false;
  bool TxtFontUnderline = false;
  bool TxtBack = false;
  Couleur TxtBackColor = kAucune;
  int16_t LineBorder = 2;
  Couleur LineColor = kGrisFonce;
  int16_t PointerChoose = 3;
  int16_t PointerSize = 16;
  float AngleFleche = 22.5f;
  QString CoteFontName = QStringLiteral("Arial");
  int16_t CoteFontSize = 12;
  Couleur CoteColor = kBlanc;
  QString CoteUnite = QStringLiteral("µm");
};

// Program folder + "/UserAnnotation.ini".
QString CheminIniAnnotation();

// A decimal number written with either mark ("22,5" or "22.5"), whatever the locale.
std::optional<double> lireDecimal(const QString& text);

struct Lecture {
  Reglages reglages;
  // Empty when every key converted; otherwise the standard error report naming
  // LectureIni, which lists each key that took its default.
  QString erreur;
};
// Reads every key of the file in the table's order; a missing file or key, and a value
// that does not convert, take the key's default.
Lecture LectureIni(const QString& path);

// Writes every key in the table's order (sections Texte, Fond, Ligne, Pointeur,
// Cotes), first deriving TxtBack from TxtBackColor, in one replace of the file: when it
// cannot be written, no key is and the error names the file and the reason.
std::optional<ErrorValue> EcritureIni(Reglages& r, const QString& path);

struct StyleRapide {
  Couleur texte;
  Couleur ligne;
  Couleur fond;
  int16_t taille;
};
// Styles 0 to 5 of the "Styles rapides" row.
const std::array<StyleRapide, 6>& StylesRapides();

// A style: the text font and colours, the line colour, and the line and pointer
// settings back to their defaults; the dimension settings are left alone.
void StylePerso(Reglages& r, const QString& fontName, int16_t size, Couleur texte, bool bold, bool italic,
                bool underline, Couleur ligne, Couleur fond);

}  // namespace annotation
