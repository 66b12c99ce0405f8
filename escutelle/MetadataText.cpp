/*
 * Builds the metadata text of a composed image. ConstruireTexteMetadonnees writes key=value lines
 * section by section through a helper that passes every value through ValeurMeta. It joins the
 * lines with CR LF and appends the closing part from PartieFinale. It also fills the description
 * fields of TexteMetadonnees, which appliquer later copies into the job state. The optional
 * members and the echelle flag let appliquer leave alone the job values that this build did not
 * produce. ViderChampsInutilises is meant to run on the fields before the build.
 */
#include "escutelle/MetadataText.h"

#include <QStringList>

#include "core/SharedRoutines.h"
#include "escutelle/PhotoDate.h"
#include "platform/Numbers.h"

namespace escutelle {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

QString ValeurMeta(const QString& valeur) {
  QString v = valeur;
  // CR LF becomes one space first, so "a\r\nb" gives "a b" and not "a  b". Lone CR, LF and "=" are
  // then replaced one for one.
  v.replace(kCrLf, QStringLiteral(" "));
  for (QChar& c : v)
    if (c == u'\r' || c == u'\n' || c == u'=') c = u' ';
  return v;
}

QString TexteApplication() { return QStringLiteral("Ostravel ") + versionDigits(); }

float RapportReductionMeta(const JobState& j, int32_t largeurFormatee) {
  // A second formatting returns the ratio recorded earlier, without rounding it again.
  if (j.SecondFormatage) return j.ReductionImage;
  // A zero width gives 0 instead of dividing.
  if (largeurFormatee == 0) return 0;
  // The cropped width is used when set. For example, 4000 over 1500 is 2.666…, which is written as
  // 2.67.
  const int32_t avant = j.LargeurRecadrer != 0 ? j.LargeurRecadrer : j.LargeurOrigine;
  return static_cast<float>(
      arrondi(static_cast<float>(avant) / static_cast<float>(largeurFormatee), 2));
}

QString PartieFinale(const QString& commentaire, const QString& exif1, const QString& exif2) {
  const QString old = QStringLiteral("[OldExif]");
  // The first case-sensitive "[OldExif]" is kept together with everything after it.
  const qsizetype i = commentaire.indexOf(old, 0, Qt::CaseSensitive);
  if (i >= 0) return commentaire.mid(i);
  const QString ancien = QStringLiteral("ANCIENNES INFOS (original) :");
  const qsizetype k = commentaire.indexOf(ancien, 0, Qt::CaseSensitive);
  if (k >= 0) {
    QString part = commentaire.mid(k);
    // The old marker is renamed only when it is followed by CR LF and exactly 30 dashes; otherwise
    // the part is kept unchanged.
    part.replace(ancien + kCrLf + QString(30, u'-'), old, Qt::CaseSensitive);
    return part;
  }
  // With no marker, a new section is made from the two EXIF texts.
  return old + kCrLf + exif1 + kCrLf + exif2;
}

void ViderChampsInutilises(ComposerFields& f) {
  for (QString* t : {&f.txtCommentaire, &f.txtNomAuteur, &f.ComboEclairage, &f.comboProvenance,
                     &f.comboMontage, &f.comboColoration, &f.txtMicroMan, &f.txtApPhotoMan})
    if (*t == champInutilise()) t->clear();
}

void TexteMetadonnees::appliquer(JobState& j) const {
  j.TitreImage = TitreImage;
  j.NomAuteur = NomAuteur;
  j.DateObservation = DateObservation;
  j.Eclairage = Eclairage;
  j.Provenance = Provenance;
  j.Coloration = Coloration;
  j.Preparation = Preparation;
  j.TraitementNum = TraitementNum;
  // Modele is set only outside scale mode, so in scale mode the job keeps its camera model.
  if (Modele) j.Modele = *Modele;
  // The four scale fields are copied only when the scale keys were written.
  if (echelle) {
    j.UniteEtalon = UniteEtalon;
    j.Objectif = Objectif;
    j.EchelleMic = EchelleMic;
    j.EchellePix = EchellePix;
  }
  if (UniteObj) j.UniteObj = *UniteObj;
}

TexteMetadonnees ConstruireTexteMetadonnees(const ComposerFields& f, const ComposerState& st,
                                            const JobState& j, int32_t largeurFormatee,
                                            const QDateTime& maintenant) {
  TexteMetadonnees m;
  QString traitements;
  // Each ticked caption is followed by "/", so the text ends with a slash when any box is ticked
  // and is empty when none is.
  for (int i = 0; i < 4; ++i) {
    m.TraitementNum[i] = f.chkTraitNum[i] ? 1 : 0;
    if (f.chkTraitNum[i]) traitements += captionTraitement(i) + u'/';
  }
  const float r2 = RapportReductionMeta(j, largeurFormatee);
  const QString date = DateObservationTexte(f.comboJour, f.comboMois, f.comboAnnee);

  QStringList l;
  // A value may come from the photo itself (the camera model): it must never add a line
  // or a key of its own.
  auto cle = [&l](const char* k, const QString& v) { l << QString::fromLatin1(k) + u'=' + ValeurMeta(v); };

  l << QStringLiteral("[Main]");
  cle("TitreImage", f.txtCommentaire);
  cle("Application", TexteApplication());
  cle("NomAuteur", f.txtNomAuteur);
  cle("DateImage", DateGenerale(maintenant));
  cle("DateObservation", date);
  // In scale mode the camera comes from the job; otherwise the manual text is written and kept for
  // appliquer.
  if (f.modeEchelle) {
    cle("ApPhoto", j.Modele);
  } else {
    m.Modele = f.txtApPhotoMan;
    cle("ApPhoto", f.txtApPhotoMan);
  }
  cle("LongueurFocale", num::singleToText(j.FocaleAPN));
  cle("ZoomNumerique", num::singleToText(j.DigitalZoom));
  cle("Eclairage", f.ComboEclairage);
  cle("Provenance", f.comboProvenance);
  cle("Preparation", f.comboMontage);
  cle("Coloration", f.comboColoration);

  l << QString() << QStringLiteral("[Scale]");
  // A width text recorded in earlier metadata is preferred to the number.
  cle("LargeurOrigine",
      j.MetaLargeurOrigine.isEmpty() ? QString::number(j.LargeurOrigine) : j.MetaLargeurOrigine);
  cle("LargeurRecadrer", QString::number(j.LargeurRecadrer));
  cle("LargeurFormater", QString::number(largeurFormatee));
  cle("ReductionImage", num::singleToText(r2));
  // The scale keys depend only on txtPix and txtMic both being filled, not on modeEchelle.
  if (!f.txtPix.isEmpty() && !f.txtMic.isEmpty()) {
    m.echelle = true;
    m.Objectif = f.ComboObjectif;
    m.EchelleMic = f.txtLongueur;
    m.EchellePix = num::singleToText(st.LongueurEchellePix);
    m.UniteEtalon = f.optUnite == 1 ? QStringLiteral("mm") : QStringLiteral("um");
    cle("Microscope", j.Microscope);
    cle("Objectif", m.Objectif);
    cle("EchelleMic", m.EchelleMic);
    cle("EchellePix", m.EchellePix);
    cle("ExtrapolationFoc", j.ExtrapolationFoc ? QStringLiteral("1") : QStringLiteral("0"));
    cle("UniteEtalon", m.UniteEtalon);
  }
  // Without an applied table the manual microscope and objective are written when filled. UniteObj
  // is always written then: "mm" for option 1, "x" for any other.
  if (!st.TableAppliquee) {
    if (!f.txtMicroMan.isEmpty()) cle("Microscope", f.txtMicroMan);
    if (!f.ComboObjectifMan.isEmpty()) cle("Objectif", f.ComboObjectifMan);
    m.UniteObj = f.OptUniteObj == 1 ? QStringLiteral("mm") : QStringLiteral("x");
    cle("UniteObj", *m.UniteObj);
  }

  l << QString() << QStringLiteral("[TNum]");
  cle("SecondFormatage", j.SecondFormatage ? QStringLiteral("Oui") : QStringLiteral("Non"));
  cle("QualiteJpg", QString());
  cle("TraitementNum", traitements);

  l << QString() << QStringLiteral("[KeyWord]");
  static const char* const rangs[] = {"Regne", "Embranchement", "Classe", "Ordre",
                                      "Famille", "Genre",        "Espece"};
  // Only the ranks that are filled are written, with key names that have no accents.
  for (int i = 0; i < 7; ++i)
    if (!j.Classement[i].isEmpty()) cle(rangs[i], j.Classement[i]);
  if (!j.MotClef.isEmpty()) cle("MotClef", j.MotClef);

  // The final empty line, together with the added CR LF, leaves a blank line between [KeyWord] and
  // the closing part.
  l << QString();
  m.texte = l.join(kCrLf) + kCrLf + PartieFinale(j.CommentaireImage, j.TexteExif1, j.TexteExif2);

  // The description fields are trimmed, while the text keeps the values untrimmed.
  m.TitreImage = f.txtCommentaire.trimmed();
  m.NomAuteur = f.txtNomAuteur.trimmed();
  m.DateObservation = date;
  m.Eclairage = f.ComboEclairage.trimmed();
  m.Provenance = f.comboProvenance.trimmed();
  m.Coloration = f.comboColoration.trimmed();
  m.Preparation = f.comboMontage.trimmed();
  return m;
}

}  // namespace escutelle
