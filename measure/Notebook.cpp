/*
 * Keeps the measurement rows as three parallel string lists capped at kMaxLignes and turns them
 * into CR LF text. It builds the observation sheet in three steps: donneesDuTravail copies the
 * job's fields and the rows' text into a DonneesCarnet, composerCarnet splits that into bold,
 * coloured text pieces around one image piece, and texteCarnet joins the text pieces back
 * together. nomFichierCarnet derives the proposed file name from the title. vignette draws an
 * image handle's thumbnail into a QImage through FreeImage and a QPainter.
 */
#include "measure/Notebook.h"

#include <FreeImage.h>

#include <QPainter>

#include "core/SharedRoutines.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"

namespace carnet {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// Stored as a row's number to mark a series row, and estSerie tests for it. A measure row is
// numbered by QString::number, so it never holds this text.
const QString kSerie = QStringLiteral("**** ");
// In OLE colour order (0x00BBGGRR) this value is pure blue.
constexpr OleColor kBleu = 0xFF0000;
}  // namespace

// ---------------------------------------------------------------- rows

bool ListeMesures::ajouter(const QString& numero, const QString& valeur, const QString& texte) {
  // The three lists always grow together, so count() on the first is the length of all three. At
  // the cap both public adders return false and leave the lists unchanged.
  if (count() >= kMaxLignes) return false;
  numeros_ << numero;
  valeurs_ << valeur;
  textes_ << texte;
  return true;
}

bool ListeMesures::ajouterMesure(const QString& valeur, const QString& texte) {
  // The number is the row's position, and series rows count too: after one series row and two
  // measures, the next measure is numbered "4".
  return ajouter(QString::number(count() + 1), valeur, texte);
}

bool ListeMesures::ajouterSerie(int numeroSerie, const QString& description) {
  return ajouter(kSerie, QStringLiteral("Série ") + QString::number(numeroSerie) + QStringLiteral(" : "), description);
}

void ListeMesures::effacer() {
  numeros_.clear();
  valeurs_.clear();
  textes_.clear();
}

// Only an exact match counts, trailing blank included.
bool estSerie(const QString& numero) { return numero == kSerie; }

QString ligneTexte(const QString& numero, const QString& valeur, const QString& texte) {
  // A series row prints as "**** Série 2 : description"; a measure prints as "Mesure 3 = 12.5 µm :
  // noyau", with the value text kept exactly as stored.
  if (estSerie(numero)) return numero + valeur + texte + kCrLf;
  return QStringLiteral("Mesure ") + numero + QStringLiteral(" = ") + valeur + QStringLiteral(" µm") +
         QStringLiteral(" : ") + texte + kCrLf;
}

QString ListeMesures::texte() const {
  QString t;
  for (int i = 0; i < count(); ++i) t += ligneTexte(numeros_[i], valeurs_[i], textes_[i]);
  return t;
}

// ---------------------------------------------------------------- the sheet

DonneesCarnet donneesDuTravail(const QString& liste, const QString& commentaires) {
  DonneesCarnet d;
  // Every field comes from the global job, except liste and commentaires, which come from the
  // caller.
  d.titre = job.TitreImage;
  d.date = job.DateObservation;
  d.provenance = job.Provenance;
  d.auteur = job.NomAuteur;
  // Program title, one blank, then the version digits.
  d.application = ui::programTitle() + u' ' + versionDigits();
  d.modele = job.Modele;
  d.largeurOrigine = job.LargeurOrigine;
  d.largeurRecadrer = job.LargeurRecadrer;
  d.largeur = job.Largeur;
  d.focale = job.FocaleAPN;
  d.traitements = job.TraitementNum;
  d.microscope = job.Microscope;
  d.eclairage = job.Eclairage;
  d.objectif = job.Objectif;
  d.echellePix = job.EchellePix;
  d.echelleMic = job.EchelleMic;
  d.coloration = job.Coloration;
  d.preparation = job.Preparation;
  d.liste = liste;
  d.commentaires = commentaires;
  return d;
}

QString reductionDefinition(int32_t largeurOrigine, int32_t largeurRecadrer, int32_t largeur) {
  // A cropped width of 0 means no crop, so the original width is used. For example, original 4000,
  // crop 0 and working width 1600 give 2.5, written by num::singleToText after "1/". A working
  // width of 0 gives "1/0".
  const double source = largeurRecadrer != 0 ? largeurRecadrer : largeurOrigine;
  // An empty image has no reduction to speak of.
  const float r = largeur != 0 ? static_cast<float>(num::roundTo(source / largeur, 2)) : 0.0f;
  return QStringLiteral("1/") + num::singleToText(r);
}

QString traitementsTexte(const std::array<int16_t, 4>& t) {
  // Name i matches t[i], and only a value of exactly 1 selects it. Each chosen name is followed by
  // a slash, the last one included: {1,0,1,0} gives "Niveaux/Bruit/", and all zeros give an empty
  // text.
  static const char* noms[4] = {"Niveaux", "Poussières", "Bruit", "Déconvolution"};
  QString out;
  for (int i = 0; i < 4; ++i)
    if (t[static_cast<size_t>(i)] == 1) out += QString::fromUtf8(noms[i]) + u'/';
  return out;
}

QList<Morceau> composerCarnet(const DonneesCarnet& d) {
  QList<Morceau> out;
  // The emphasis goes on before the title and each heading and is never switched off.
  auto texte = [&out](const QString& t, OleColor couleur) { out.append({false, t, true, couleur}); };

  // Title, date and provenance are blue. The date ends with three blanks, so the provenance
  // follows it on the same line.
  texte(d.titre + kCrLf, kBleu);
  texte(QStringLiteral("Date: ") + d.date + QStringLiteral("   "), kBleu);
  texte(QStringLiteral("Provenance: ") + d.provenance + kCrLf + kCrLf, kBleu);
  // The thumbnail's place in the sheet: it has no text, so texteCarnet skips it.
  out.append({true, QString(), true, kBleu});

  // A crop width of 0 or below is shown as "Pas de recadrage".
  const QString recadrage = d.largeurRecadrer > 0
                                ? QStringLiteral("Largeur après recadrage : ") + QString::number(d.largeurRecadrer) +
                                      QStringLiteral(" pix")
                                : QStringLiteral("Largeur après recadrage : Pas de recadrage");
  // Every section after the thumbnail has colour 0 and starts with two line ends in front of its
  // heading.
  texte(kCrLf + kCrLf + QStringLiteral("Infos photo") + kCrLf +
            QStringLiteral("Auteur : ") + d.auteur + kCrLf +
            QStringLiteral("Application : ") + d.application + kCrLf +
            QStringLiteral("Appareil photo : ") + d.modele + kCrLf +
            QStringLiteral("Largeur original : ") + QString::number(d.largeurOrigine) + QStringLiteral(" pix") + kCrLf +
            recadrage + kCrLf +
            QStringLiteral("Largeur après redimensionnement : ") + QString::number(d.largeur) + QStringLiteral(" pix") +
            kCrLf +
            QStringLiteral("Réduction définition : ") +
            reductionDefinition(d.largeurOrigine, d.largeurRecadrer, d.largeur) + kCrLf +
            QStringLiteral("Longueur focale : ") + num::singleToText(d.focale) + QStringLiteral(" mm") + kCrLf +
            QStringLiteral("Traitements numérique : ") + traitementsTexte(d.traitements) + kCrLf + kCrLf,
        0);
  texte(QStringLiteral("Microscope") + kCrLf +
            QStringLiteral("Modèle : ") + d.microscope + kCrLf +
            QStringLiteral("Eclairage : ") + d.eclairage + kCrLf +
            QStringLiteral("Objectif : ") + d.objectif + kCrLf +
            QStringLiteral("Echelle (image formatée) : ") + d.echellePix + QStringLiteral(" pixels = ") + d.echelleMic +
            QStringLiteral(" microns") + kCrLf + kCrLf,
        0);
  texte(QStringLiteral("Préparation") + kCrLf +
            QStringLiteral("Coloration : ") + d.coloration + kCrLf +
            QStringLiteral("Montage : ") + d.preparation + kCrLf + kCrLf,
        0);
  // d.liste is taken as given; ListeMesures::texte already ends each row with CR LF.
  texte(QStringLiteral("Liste de mesures") + kCrLf + d.liste + kCrLf, 0);
  texte(QStringLiteral("Commentaires") + kCrLf + d.commentaires + kCrLf + kCrLf, 0);
  return out;
}

QString texteCarnet(const QList<Morceau>& sheet) {
  QString t;
  for (const Morceau& m : sheet)
    if (!m.image) t += m.texte;
  return t;
}

QString nomFichierCarnet(const QString& titre, const QString& extension) {
  // The title is trimmed first, so outer blanks never become underscores; only the inner blanks
  // do.
  QString nom = SupprimerCaracteresSpeciaux(SupprimerAccents(titre.trimmed()));
  nom.replace(u' ', u'_');
  return fileNameFor(nom, extension);
}

// ---------------------------------------------------------------- thumbnail

QImage vignette(ImageHandle image, int taille, QString* erreur) {
  // The kit's last error is set before it is read, so erreur carries this text.
  if (!image) {
    imagekit::setLastError(QStringLiteral("Vignette: no image"));
    if (erreur) *erreur = QStringLiteral("Error - ") + Error_GetLast();
    return {};
  }
  // From the whole image, even one just opened whose pixels are still on their way.
  if (!IO_WaitForPixels(image)) {
    if (erreur) *erreur = QStringLiteral("Error - ") + Error_GetLast();
    return {};
  }
  // A size below 1 is raised to 1. With TRUE, FreeImage converts high-dynamic-range types to a
  // standard bitmap while making the thumbnail.
  FIBITMAP* thumb = FreeImage_MakeThumbnail(image, std::max(1, taille), TRUE);
  if (!thumb) {
    imagekit::setLastError(QStringLiteral("Vignette: the thumbnail cannot be made"));
    if (erreur) *erreur = QStringLiteral("Error - ") + Error_GetLast();
    return {};
  }
  QImage out(Info_Width(thumb), Info_Height(thumb), QImage::Format_RGB32);
  // The white fill shows wherever the rendering leaves pixels unpainted.
  out.fill(Qt::white);
  bool ok = false;
  {
    // The painter lives in its own block, so painting has ended before out is returned.
    QPainter p(&out);
    ok = Render_Normal(thumb, p, 0, 0, -1, -1, 0, 0, -1, -1, SRCCOPY);
  }
  // The thumbnail is destroyed before ok is tested, so it is freed on the failure path as well as
  // on success.
  ImageHandle h = thumb;
  IO_DestroyImage(h);
  if (!ok) {
    if (erreur) *erreur = QStringLiteral("Error - ") + Error_GetLast();
    return {};
  }
  return out;
}

}  // namespace carnet
