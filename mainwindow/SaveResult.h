#pragma once
// The result file of the save window: its formats, its weight, the comment it carries,
// the name proposed for the user's copy, and the kit steps that write it.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "core/JobState.h"

namespace saveresult {

// Formats of the result, as the window's option buttons number them.
enum Format : int { Jpg = 0, Bmp = 1, Tiff = 2 };

struct FormatInfo {
  QString filter;            // "Jpeg (*.jpg)|*.jpg"
  QString extension;         // ".jpg"
  QString defaultExtension;  // "jpg"
  int kitFormat;             // the kit's number: 2 JPEG, 0 BMP, 18 TIFF
};
// Unknown numbers are taken as JPEG.
FormatInfo formatInfo(int format);

// program folder + "/resultat.jpg", whatever the format it holds.
QString cheminResultat();

// The qualities offered, best first, and the index of the one selected at first (94).
QStringList qualites();
constexpr int kIndexQualiteDefaut = 4;

// Weight in kilobytes: bytes / 1024 rounded half to even, plus 1.
float poidsKo(qint64 octets);
// A weight strictly above the limit is refused; the limit itself passes.
bool tropLourd(float poids, int poidsMax);
QString messageTropLourd(int poidsMax);

// Every "QualiteJpg=" of the text followed by the quality (case-sensitive).
QString commentaireAvecQualite(const QString& commentaire, int qualite);

// The title as a file name: trimmed, lower case, accents and unwanted characters
// removed, spaces as "_".
QString partieTitre(const QString& memoTitre);
// The name the save dialog proposes: the title part, or the prefix and the counter
// on at least three digits, then the format's extension. A title part loses its control
// characters and is cut to fit a file name (fileNameFor).
QString nomPropose(int format, const QString& optionTitre, const QString& memoTitre,
                   const QString& prefixe, int32_t compteur);
// True when the proposed name uses the counter (the title option is not 1).
bool nomNumerote(const QString& optionTitre);

// The outcome of writing the result file.
struct Preparation {
  bool ok = false;
  QString erreur;       // the message to show when not ok
  float poids = 0;      // weight of the file written
  QString commentaire;  // JPEG: the comment written
};

// JPEG: the image at quality 100, read back, given the comment with the quality filled
// in and written again at `qualite`, then weighed. Stops at the first failure.
Preparation preparerJpeg(ImageHandle image, const QString& chemin, int qualite,
                         const QString& commentaire);
// BMP or TIFF data under the same name, no comment, then weighed.
Preparation preparerSansPerte(ImageHandle image, const QString& chemin, int format);

// The weight of a file; nothing when it cannot be found.
std::optional<float> peser(const QString& chemin);

// Copies the result to the user's file byte for byte, through a temp file and a rename,
// so a failure leaves any earlier file whole.
bool copierResultat(const QString& source, const QString& cible, QString* erreur = nullptr);

}  // namespace saveresult
