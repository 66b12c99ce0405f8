/*
 * Helpers of the save window: format descriptions, the weight check, the comment that carries the
 * JPEG quality, the proposed name, and the kit steps that write the result. Both writers end by
 * weighing the file through peser, so a Preparation is ok only when the written file is found on
 * disk.
 */
#include "mainwindow/SaveResult.h"

#include <QFileInfo>

#include "core/SharedRoutines.h"
#include "platform/FileReplace.h"
#include "platform/Numbers.h"
#include "platform/ProgramFolder.h"
#include "platform/imagekit/ImageKit.h"

namespace saveresult {

namespace {
QString kitError() { return QStringLiteral("Error - ") + Error_GetLast(); }
}  // namespace

FormatInfo formatInfo(int format) {
  switch (format) {
    case Bmp:
      return {QStringLiteral("BMP (*.bmp)|*.bmp"), QStringLiteral(".bmp"), QStringLiteral("bmp"), imageformat::BMP};
    case Tiff:
      return {QStringLiteral("TIFF (*.tif)|*.tif"), QStringLiteral(".tif"), QStringLiteral("tif"), imageformat::TIFF};
    default:
      return {QStringLiteral("Jpeg (*.jpg)|*.jpg"), QStringLiteral(".jpg"), QStringLiteral("jpg"), imageformat::JPEG};
  }
}

QString cheminResultat() { return paths::inProgramFolder(QStringLiteral("resultat.jpg")); }

QStringList qualites() {
  return {QStringLiteral("100"), QStringLiteral("99"), QStringLiteral("98"), QStringLiteral("97"),
          QStringLiteral("94"),  QStringLiteral("90"), QStringLiteral("80"), QStringLiteral("70")};
}

float poidsKo(qint64 octets) {
  // 2048 bytes give 2 + 1 = 3 KB. 1536 bytes give 1.5, which rounds to 2, so also 3 KB. 0 bytes
  // give 1 KB.
  return static_cast<float>(num::roundHalfEven(static_cast<double>(octets) / 1024.0) + 1.0);
}

bool tropLourd(float poids, int poidsMax) { return poids > static_cast<float>(poidsMax); }

QString messageTropLourd(int poidsMax) {
  return QStringLiteral("Le fichier image est trop lourd (>") + QString::number(poidsMax) +
         QStringLiteral(" ko)\r\nAbaissez la qualité d'image ou modifiez votre configuration");
}

QString commentaireAvecQualite(const QString& commentaire, int qualite) {
  QString out = commentaire;
  // The number is inserted right after the marker: "QualiteJpg=" at 94 becomes "QualiteJpg=94".
  out.replace(QStringLiteral("QualiteJpg="), QStringLiteral("QualiteJpg=") + QString::number(qualite),
              Qt::CaseSensitive);
  return out;
}

QString partieTitre(const QString& memoTitre) {
  QString t = memoTitre.trimmed().toLower();
  t = SupprimerAccents(t);
  t = SupprimerCaracteresSpeciaux(t);
  t.replace(u' ', u'_');
  return t;
}

// An option of "1" gives a title name; any other value gives a numbered name.
bool nomNumerote(const QString& optionTitre) { return num::val(optionTitre) != 1; }

QString nomPropose(int format, const QString& optionTitre, const QString& memoTitre, const QString& prefixe,
                   int32_t compteur) {
  const QString ext = formatInfo(format).extension;
  if (!nomNumerote(optionTitre)) return fileNameFor(partieTitre(memoTitre), ext);
  // At least three digits; the sign stays in front of the zeros.
  const qint64 n = compteur;
  // 7 gives "007", -7 gives "-007", and 1234 stays "1234". Using 64 bits keeps the negation of
  // -2147483648 from overflowing.
  const QString digits = QStringLiteral("%1").arg(n < 0 ? -n : n, 3, 10, QLatin1Char('0'));
  return prefixe + (n < 0 ? QStringLiteral("-") : QString()) + digits + ext;
}

std::optional<float> peser(const QString& chemin) {
  const QFileInfo info(chemin);
  if (!info.isFile()) return std::nullopt;
  return poidsKo(info.size());
}

namespace {
Preparation peserDans(Preparation p, const QString& chemin) {
  if (auto w = peser(chemin)) {
    p.poids = *w;
    p.ok = true;
  } else {
    // A file just written that is not found as a regular file is reported as an error, and ok
    // stays false.
    p.erreur = QStringLiteral("Error - ") + chemin + QStringLiteral(" cannot be read");
  }
  return p;
}
}  // namespace

Preparation preparerJpeg(ImageHandle image, const QString& chemin, int qualite, const QString& commentaire) {
  Preparation p;
  p.commentaire = commentaireAvecQualite(commentaire, qualite);
  // The first write goes to the final path, so a later failure leaves the quality-100 file there.
  if (!IO_SaveImage(image, chemin, imageformat::JPEG, 100, true)) {
    p.erreur = kitError();
    return p;
  }
  ImageHandle relu = nullptr;
  if (!IO_LoadImage(chemin, relu, -1, 0)) {
    p.erreur = kitError();
    return p;
  }
  bool ecrit = Metadata_Set_Comments(relu, p.commentaire);
  if (!ecrit) p.erreur = kitError();
  if (ecrit && !IO_SaveImage(relu, chemin, imageformat::JPEG, qualite, true)) {
    ecrit = false;
    p.erreur = kitError();
  }
  // The reloaded copy is freed whether or not the comment and the second save succeeded.
  IO_DestroyImage(relu);
  if (!ecrit) return p;
  return peserDans(p, chemin);
}

Preparation preparerSansPerte(ImageHandle image, const QString& chemin, int format) {
  Preparation p;
  // No comment is written here, so p.commentaire stays empty.
  if (!IO_SaveImage(image, chemin, formatInfo(format).kitFormat, 0, true)) {
    p.erreur = kitError();
    return p;
  }
  return peserDans(p, chemin);
}

bool copierResultat(const QString& source, const QString& cible, QString* erreur) {
  return filereplace::copy(source, cible, erreur);
}

}  // namespace saveresult
