/*
 * Fills the job from an opened image: first the EXIF values read through the imaging kit, then the
 * program's own "Key=value" comment, which every field reads through ExtractComment.
 * VerifierEffacerMetaComment empties a foreign text, so it must run before ExtraireMetaComment. An
 * AppError is shown in a message box and does not leave these functions.
 */
#include "mainwindow/MetadataImport.h"

#include <cmath>

#include "core/JobState.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"

namespace {

const QString kModule = QStringLiteral("modExtractMeta");

void report(const AppError& e, const char* procedure) {
  ui::MsgBox(errors::reportModule(e.value(), QString::fromLatin1(procedure), kModule));
}

bool isProgramText(const QString& application) {
  const QString name = ui::programTitle();
  // This is a prefix test. An empty Application value never passes, even when the title is empty.
  return !application.isEmpty() && application.left(name.size()) == name;
}

// A number of the text in the user's locale; 0 when empty or not a number, so that one
// bad value does not stop the reading of the keys after it.
float numberOrZero(const QString& text) {
  const auto v = num::parse(text);
  // A value outside float's range would overflow the cast, so it reads as 0, as non-numeric text
  // does.
  if (!v || !std::isfinite(*v) || std::fabs(*v) > 3.4e38) return 0.0f;
  return static_cast<float>(*v);
}

}  // namespace

double exifQuotient(const QString& rational, int decimals) {
  const qsizetype slash = rational.indexOf(u'/');
  bool okN = true, okD = true;
  double n = 0, d = 1;
  if (slash < 0) {
    n = rational.trimmed().toDouble(&okN);
  } else {
    n = rational.left(slash).trimmed().toDouble(&okN);
    d = rational.mid(slash + 1).trimmed().toDouble(&okD);
  }
  // If either part fails to parse, or the denominator is zero, the result is 0.
  if (!okN || !okD || d == 0) return 0;
  const double scale = std::pow(10.0, decimals);
  // Snap away the binary noise so that an exact half in decimal goes to even.
  const double scaled = std::round(n / d * scale * 1e6) / 1e6;
  return num::roundHalfEven(scaled) / scale;
}

QString ExtractComment(const QString& key) {
  try {
    const QString& text = job.CommentaireImage;
    if (key.isEmpty() || text.isEmpty()) return {};
    for (const QString& line : textfile::splitLines(text)) {
      const qsizetype eq = line.indexOf(u'=');
      // The key is trimmed and compared without case. The value is everything after the first "=",
      // so it may itself contain "=".
      if (eq < 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
      QString value = line.mid(eq + 1).trimmed();
      // A key written twice (the scale's microscope, then the manual one) gives its
      // first value that is not empty.
      if (value.isEmpty()) continue;
      // With a comma separator, "12.5" of these keys reads "12,5". Any other separator leaves the
      // value as written.
      static const QStringList kDecimalKeys = {"ZoomNumerique", "LongueurFocale", "EchellePix",
                                               "Objectif", "ReductionImage"};
      if (kDecimalKeys.contains(key)) {
        if (job.SeparateurDecimal == u",") value.replace(u'.', u',');
        else if (job.SeparateurDecimal == u".") value.replace(u',', u'.');
      }
      return value;
    }
    return {};
  } catch (const AppError& e) {
    report(e, "ExtractComment");
    return {};
  }
}

bool VerifierEffacerMetaComment() {
  try {
    if (job.CommentaireImage.isEmpty()) return false;
    job.Application = ExtractComment(QStringLiteral("Application"));
    if (isProgramText(job.Application)) return true;
    // Only a text from this program survives, so ExtraireMetaComment reads nothing from another
    // program's comment.
    job.CommentaireImage.clear();
    ui::MsgBox(QStringLiteral("Anciens commentaires non récupérés (meta-comments non compatibles)  !\r\n"
                              "(Application <> ") + ui::programTitle() + u')');
    return false;
  } catch (const AppError& e) {
    report(e, "VerifierEffacerMetaComment");
    return false;
  }
}

void ExtraireMetaExif() {
  try {
    QStringList names, values, unused;
    int count = 0;
    // A failed read of either directory leaves every job field untouched, because they are all
    // assigned only after both reads.
    if (!Metadata_Get(job.ImageTravail, metamodel::ExifMain, names, values, unused, count)) {
      ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
      return;
    }
    QString dateTime, model;
    for (qsizetype i = 0; i < names.size() && i < values.size(); ++i) {
      if (names[i] == u"DateTime") dateTime = values[i];
      else if (names[i] == u"Model") model = values[i];
    }
    if (!Metadata_Get(job.ImageTravail, metamodel::ExifSub, names, values, unused, count)) {
      ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
      return;
    }
    QString original, focal, zoom;
    for (qsizetype i = 0; i < names.size() && i < values.size(); ++i) {
      if (names[i] == u"DateTimeOriginal") original = values[i];
      else if (names[i] == u"FocalLength") focal = values[i];
      else if (names[i] == u"DigitalZoomRatio") zoom = values[i];
    }
    job.Modele = model;
    // The original shot time is used first. DateTime is used only when it is missing.
    job.DateImage = original.isEmpty() ? dateTime : original;
    // "35/10" as a zoom gives 3.5. A missing tag leaves the earlier job value.
    if (!focal.isEmpty()) job.FocaleAPN = static_cast<float>(exifQuotient(focal, 2));
    if (!zoom.isEmpty()) job.DigitalZoom = static_cast<float>(exifQuotient(zoom, 1));
    job.ApPhotoManuel = job.Modele;
  } catch (const AppError& e) {
    report(e, "ExtraireMetaExif");
  }
}

void ExtraireMetaComment() {
  try {
    if (!job.CommentaireImage.isEmpty()) {
      job.Application = ExtractComment(QStringLiteral("Application"));
      job.TitreImage = ExtractComment(QStringLiteral("TitreImage"));
      job.NomAuteur = ExtractComment(QStringLiteral("NomAuteur"));
      job.Provenance = ExtractComment(QStringLiteral("Provenance"));
      job.Coloration = ExtractComment(QStringLiteral("Coloration"));
      job.Preparation = ExtractComment(QStringLiteral("Preparation"));
      job.Eclairage = ExtractComment(QStringLiteral("Eclairage"));
      job.Modele = ExtractComment(QStringLiteral("ApPhoto"));
      // A date from EXIF wins over the comment's, because ExtraireMeta runs the EXIF reader first.
      if (job.DateImage.isEmpty()) job.DateImage = ExtractComment(QStringLiteral("DateImage"));
      job.DateObservation = ExtractComment(QStringLiteral("DateObservation"));
      const QString treatments = ExtractComment(QStringLiteral("TraitementNum"));
      static const char* kTreatments[4] = {"Niveaux", "Poussières", "Bruit", "Déconvolution"};
      // This only sets flags and never clears them. It matches by substring, so "Bruit" anywhere
      // in the value counts.
      for (int i = 0; i < 4; ++i) {
        if (treatments.contains(QString::fromUtf8(kTreatments[i]))) job.TraitementNum[i] = 1;
      }
      // A missing or bad value gives 0 and replaces the focal length and zoom that EXIF set.
      job.FocaleAPN = numberOrZero(ExtractComment(QStringLiteral("LongueurFocale")));
      job.DigitalZoom = numberOrZero(ExtractComment(QStringLiteral("ZoomNumerique")));
      job.ReductionImage = numberOrZero(ExtractComment(QStringLiteral("ReductionImage")));
      job.MetaLargeurOrigine = ExtractComment(QStringLiteral("LargeurOrigine"));
      job.Microscope = ExtractComment(QStringLiteral("Microscope"));
      job.Objectif = ExtractComment(QStringLiteral("Objectif"));
      job.EchelleMic = ExtractComment(QStringLiteral("EchelleMic"));
      job.EchellePix = ExtractComment(QStringLiteral("EchellePix"));
      job.UniteEtalon = ExtractComment(QStringLiteral("UniteEtalon"));
      job.UniteObj = ExtractComment(QStringLiteral("UniteObj"));
      const QString extrapolated = ExtractComment(QStringLiteral("ExtrapolationFoc"));
      // Only an explicit value changes the flag: the number 1 sets it, and anything else clears
      // it.
      if (!extrapolated.isEmpty()) {
        const auto v = num::parse(extrapolated);
        job.ExtrapolationFoc = v && *v == 1;
      }
    }
    // These run with or without a text, so with no text they are all emptied.
    job.MotClef = ExtractComment(QStringLiteral("MotClef"));
    static const char* kRanks[7] = {"Regne", "Embranchement", "Classe", "Ordre",
                                    "Famille", "Genre", "Espece"};
    for (int i = 0; i < 7; ++i) job.Classement[i] = ExtractComment(QString::fromLatin1(kRanks[i]));
    // Only a text of this program marks the image as formatted before; a foreign text
    // has been emptied by VerifierEffacerMetaComment.
    if (isProgramText(job.Application) && !job.CommentaireImage.isEmpty()) {
      job.SecondFormatage = true;
      job.MicroscopeManuel = ExtractComment(QStringLiteral("Microscope"));
      job.ApPhotoManuel = ExtractComment(QStringLiteral("ApPhoto"));
      job.ObjectifManuel = ExtractComment(QStringLiteral("Objectif"));
    }
  } catch (const AppError& e) {
    report(e, "ExtraireMetaComment");
  }
}

// Order matters: the comment reader depends on the date EXIF set and overwrites the EXIF focal
// length and zoom.
void ExtraireMeta() {
  ExtraireMetaExif();
  ExtraireMetaComment();
}

QString metadataBoxText() {
  if (!job.CommentaireImage.isEmpty()) return job.CommentaireImage;
  if (job.TexteExif1.isEmpty() && job.TexteExif2.isEmpty()) return {};
  return job.TexteExif1 + QStringLiteral("\r\n") + job.TexteExif2;
}
