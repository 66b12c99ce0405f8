/*
 * Edits a ComposerFields record for the escutelle composer. Hiding one of the nine text fields
 * stores its text in ChampsReserves, and showing it again restores that text. Colour setters keep
 * the couleur values and their shp mirrors in step. ChoisirPolice stores the chosen font in
 * JobState and the FormatImage config section. The shadow helpers decide whether a shadow strip
 * applies and build it. ReinitialiserTextes first shows every field, then overwrites the texts
 * with defaults.
 */
#include "escutelle/Appearance.h"

#include <algorithm>

#include "core/Settings.h"
#include "escutelle/ComposerLayout.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

namespace escutelle {

// Indices with no text, including 8 and anything outside the listed fields, give nullptr, so
// toggling them changes only the checkbox.
QString* TexteDuChamp(ComposerFields& f, int index) {
  switch (index) {
    case ChampTitre: return &f.txtCommentaire;
    case ChampEclairage: return &f.ComboEclairage;
    case ChampAuteur: return &f.txtNomAuteur;
    case ChampMicroscope: return &f.txtMicroMan;
    case ChampApPhoto: return &f.txtApPhotoMan;
    case ChampProvenance: return &f.comboProvenance;
    case ChampMontage: return &f.comboMontage;
    case ChampColoration: return &f.comboColoration;
    default: return nullptr;
  }
}

QString AvertissementTitre() {
  return QStringLiteral("Attention : Il est déconseillé d'enlever le titre !");
}

void BasculerChamp(ComposerFields& f, ChampsReserves& reserve, int index, bool coche) {
  // Indices 0 to 8 are accepted. A call that does not change the state does nothing, so hiding a
  // field twice never overwrites the reserved text with the unused marker.
  if (index < 0 || index > 8 || f.chkChoixChamp[index] == coche) return;
  f.chkChoixChamp[index] = coche;
  QString* texte = TexteDuChamp(f, index);
  if (!coche) {
    if (texte) {
      // The text is saved before being replaced, so showing the field again brings it back.
      reserve[index] = *texte;
      *texte = champInutilise();
    }
    // The warning appears after the title has already been hidden; the change is not cancelled.
    if (index == ChampTitre) ui::MsgBox(AvertissementTitre());
  } else if (texte) {
    *texte = reserve[index];
  }
}

void TousLesChamps(ComposerFields& f, ChampsReserves& reserve) {
  // Fields that are already checked are left alone; only hidden ones get their reserved text back.
  for (int i = 0; i < 9; ++i) BasculerChamp(f, reserve, i, true);
}

void CouleurDefaut(ComposerFields& f) {
  f.couleurFond = kBlanc;
  f.couleurFondEscutelle = kBlanc;
  f.couleurTexte = kNoir;
  f.shpFond = kBlanc;
  f.shpEscutelle = kBlanc;
  f.shpTexte = kNoir;
  f.shpEchelle = kNoir;
}

void AppliquerCouleur(ComposerFields& f, CibleCouleur cible, OleColor c) {
  switch (cible) {
    case CibleCouleur::Fond:
      f.couleurFond = c;
      f.shpFond = c;
      break;
    case CibleCouleur::Escutelle:
      f.couleurFondEscutelle = c;
      f.shpEscutelle = c;
      break;
    case CibleCouleur::Texte:
      // The text colour is also the scale colour.
      f.couleurTexte = c;
      f.shpTexte = c;
      // Choosing Texte recolours the scale as well, while Echelle changes only the scale shape.
      f.shpEchelle = c;
      break;
    case CibleCouleur::Echelle:
      f.shpEchelle = c;
      break;
  }
}

void AppliquerCouleurPipette(ComposerFields& f, OleColor c) {
  // Sets both shapes but only couleurFondEscutelle; couleurFond catches up when FermerCadrePolices
  // copies shpFond into it.
  f.shpEscutelle = c;
  f.shpFond = c;
  f.couleurFondEscutelle = c;
}

void FermerCadrePolices(ComposerFields& f) {
  f.policesOuvert = false;
  f.couleurFond = f.shpFond;
}

bool ChoisirPolice(bool titre, JobState& j) {
  // References pick the title or subtitle members, so the assignments below write straight into
  // the JobState.
  QString& nom = titre ? j.FontNameTitre : j.FontNameSousTitre;
  int16_t& taille = titre ? j.FontSizeTitre : j.FontSizeSousTitre;
  bool& gras = titre ? j.FontBoldTitre : j.FontBoldSousTitre;
  bool& italique = titre ? j.FontItalicTitre : j.FontItalicSousTitre;

  const ui::FontChoice depart{nom, taille, gras, italique};
  auto choix = ui::service().font(
      depart, titre ? QStringLiteral("  Police du titre") : QStringLiteral("  Police du sous-titre"));
  // When the dialog is cancelled, the function returns false and leaves JobState untouched.
  if (!choix) return false;

  nom = choix->name;
  // Keeps the size within int16_t, so 40000 becomes 32767 and 0 becomes 1.
  taille = static_cast<int16_t>(std::clamp(choix->size, 1, 32767));
  gras = choix->bold;
  italique = choix->italic;

  const QString n = titre ? QStringLiteral("1") : QStringLiteral("2");
  const QString procedure =
      titre ? QStringLiteral("cmdPoliceTitre_Click") : QStringLiteral("cmdPoliceSousTitre_Click");
  const QString section = QStringLiteral("FormatImage");
  // Keys end in 1 for the title and 2 for the subtitle, for example FontSize2. The && chain stops
  // at the first failed write, and true is returned either way.
  EcrireConfig(section, QStringLiteral("FontName") + n, nom, procedure, nomFeuille()) &&
      EcrireConfig(section, QStringLiteral("FontSize") + n, num::singleToText(taille), procedure,
                   nomFeuille()) &&
      EcrireConfig(section, QStringLiteral("FontBold") + n, num::boolText(gras), procedure,
                   nomFeuille()) &&
      EcrireConfig(section, QStringLiteral("FontItalic") + n, num::boolText(italique), procedure,
                   nomFeuille());
  return true;
}

// Shadow applies only when arrondi(CadrageFormatee, 1) equals 1.5.
bool OmbrageApplicable(const JobState& j) { return arrondi(j.CadrageFormatee, 1) == 1.5; }

// Only these five widths give a key such as "ombr800"; any other width gives an empty string and
// therefore no shadow.
QString CleOmbre(int32_t largeur) {
  switch (largeur) {
    case 640: case 750: case 800: case 1024: case 1152:
      return QStringLiteral("ombr%1").arg(largeur);
    default:
      return {};
  }
}

QImage ImageOmbre(int32_t largeur) {
  if (CleOmbre(largeur).isEmpty()) return {};
  QImage image(largeur, 64, QImage::Format_RGB32);
  image.fill(Qt::white);
  // A shadow that fades from dark grey to white over the top rows.
  constexpr int rangs = 12;
  for (int y = 0; y < rangs; ++y) {
    // Integer arithmetic gives a quadratic fade: row 0 is 110, row 6 is 110 + 145·36/144 = 146,
    // row 11 is 110 + 17545/144 = 231. Rows from 12 down stay white.
    const int v = 110 + (255 - 110) * y * y / (rangs * rangs);
    const QRgb rgb = qRgb(v, v, v);
    for (int x = 0; x < largeur; ++x) image.setPixel(x, y, rgb);
  }
  return image;
}

ResultatOmbrage BasculerOmbrage(ComposerFields& f, bool coche, const JobState& j) {
  ResultatOmbrage r;
  f.chkOmbrage = coche;
  // When the shadow does not apply, only the checkbox is updated and a default result is returned,
  // with change still at its default.
  if (!OmbrageApplicable(j)) return r;
  r.change = true;
  // Colours return to defaults both when turning the shadow on and off.
  CouleurDefaut(f);
  if (coche) {
    r.image = ImageOmbre(j.LargeurFormatee);
    // A redraw is asked for only when the width produced an image.
    r.redessiner = !r.image.isNull();
  } else {
    r.redessiner = true;
  }
  return r;
}

bool DemanderReinitialiserTextes() {
  // Defaults to No, so pressing Enter keeps the current texts.
  return ui::MsgBox(QStringLiteral("Souhaitez-vous effacer les valeurs actuelles\r\n"
                                   "et les remplacer par les valeurs par défauts ?"),
                    ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2,
                    QStringLiteral("Champs textes par défaut")) == ui::vbYes;
}

void ReinitialiserTextes(ComposerFields& f, ChampsReserves& reserve, const JobState& j) {
  // Every field is shown first, so the defaults below land in visible fields and the reserves are
  // consumed.
  TousLesChamps(f, reserve);
  f.txtCommentaire = QStringLiteral("Genre, espèce, divers");
  f.txtNomAuteur = j.NomAuteurDefaut;
  f.comboProvenance.clear();
  f.comboColoration = QStringLiteral("Aucune");
  f.comboMontage = QStringLiteral("Eau");
  f.ComboEclairage = QStringLiteral("Fond Clair");
  f.chkTraitNum = {};
  f.txtMicroMan.clear();
  f.ComboObjectifMan.clear();
  f.txtApPhotoMan = j.Modele;
  f.chkColoration = false;
  f.chkProvenance = false;
  f.chkMontage = false;
  // The result is dropped; the call matters for resetting colours when the shadow applies. The
  // next line clears the checkbox in every case.
  if (f.chkOmbrage) BasculerOmbrage(f, false, j);
  f.chkOmbrage = false;
  f.optUnite = 0;
}

}  // namespace escutelle
