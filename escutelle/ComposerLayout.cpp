/*
 * Works out the composer's opening from the job state and moves composition fields between the
 * form and the job. CalculerDisposition's result is checked by VerifierFond and copied into
 * ComposerState by AppliquerDisposition. PlacementParDefaut uses it to choose transparency and
 * alignment. InitialiserChamps reads back what MemoriserComposition stored, but only when a
 * memorised title exists.
 */
#include "escutelle/ComposerLayout.h"

#include "platform/Numbers.h"
#include "platform/Ui.h"

namespace escutelle {

Disposition CalculerDisposition(const JobState& j) {
  Disposition d;
  int largeur = 0, hauteur = 0;
  // Photos narrower than the output ratio are judged by height, others by width. A photo within
  // 640x480 gets a 640x480 background; one within the output gets the output size; a larger one
  // leaves 0x0 and fondValide false. Example: 1024x683 against output 1024x768 takes the width
  // branch and gets 1024x768.
  if (j.CadrageFormatee < j.CadrageSortie) {
    if (j.HauteurFormatee <= 480) {
      largeur = 640, hauteur = 480;
    } else if (j.HauteurFormatee <= j.HauteurSortie) {
      largeur = j.LargeurSortie, hauteur = j.HauteurSortie;
    }
  } else {
    if (j.LargeurFormatee <= 640) {
      largeur = 640, hauteur = 480;
    } else if (j.LargeurFormatee <= j.LargeurSortie) {
      largeur = j.LargeurSortie, hauteur = j.HauteurSortie;
    }
  }
  d.fondValide = largeur > 0 && hauteur > 0;
  d.LargeurFond = static_cast<int16_t>(largeur);
  d.HauteurFond = static_cast<int16_t>(hauteur);

  const bool rn = arrondi(j.CadrageFormatee, 1) == 1.5;
  d.ombrageVisible = rn;
  d.sous = escutelleSous(j);
  // Under the photo, the background grows by 60 rows and transparency is disabled. The 103-row
  // variant needs a ratio of 1.5 and a photo filling the background's width.
  if (d.sous) {
    d.HauteurFond = static_cast<int16_t>(d.HauteurFond + 60);
    d.HauteurEscutelle = 60;
    d.transparenceActive = false;
    d.lblInfosEscutelle = QStringLiteral("Infos: Le escutelle (3 lignes) sera placé sous l'image");
    if (rn && j.LargeurFormatee == d.LargeurFond) {
      d.HauteurEscutelle = 103;
      d.lblInfosEscutelle = QStringLiteral("Infos: Escutelle RN (3 lignes) sera placé sous l'image");
    }
  } else {
    // Rows left around the photo on the background. Example: 683 rows on 768 leaves 85, which is
    // over 40, so the 64-row escutelle is used.
    const int spare = d.HauteurFond - j.HauteurFormatee;
    if (spare > 40) {
      d.HauteurEscutelle = 64;
      d.lblInfosEscutelle = QStringLiteral("Infos: Escutelle RN (2 lignes) sera placé sur le fond");
    } else {
      d.HauteurEscutelle = 40;
      d.lblInfosEscutelle = QStringLiteral("Infos: Le escutelle (2 lignes) sera collé sur l'image");
    }
  }
  return d;
}

bool VerifierFond(const Disposition& d, const JobState& j) {
  if (d.fondValide) return true;
  ui::MsgBox(QStringLiteral("L'image (%1 x %2 pix) est plus grande que le format de sortie "
                            "(%3 x %4 pix) :\r\nredimensionnez-la avant d'ajouter le escutelle.")
                 .arg(j.LargeurFormatee)
                 .arg(j.HauteurFormatee)
                 .arg(j.LargeurSortie)
                 .arg(j.HauteurSortie),
             ui::vbExclamation);
  return false;
}

Placement PlacementParDefaut(const JobState& j, const Disposition& d) {
  const Placement premiere{0, 1, true, true};
  Placement p;
  // Rows are tested in order and the first match wins. Only the last row disables alignment; it
  // uses full transparency (2) on the background and none when the escutelle is under the photo.
  if (arrondi(j.CadrageFormatee, 2) < j.CadrageSortie) {
    p = premiere;
  } else if (arrondi(j.CadrageFormatee, 1) == 1.5) {
    p = {0, 0, true, true};
  } else if (arrondi(j.CadrageFormatee, 1) > 1.5) {
    p = {0, 1, true, true};
  } else {
    p = {d.sous ? 0 : 2, 0, false, false};
  }
  // A photo narrower than its background always falls back to the first row, whatever row matched
  // above.
  if (j.LargeurFormatee < d.LargeurFond) p = premiere;
  return p;
}

void AppliquerDisposition(const Disposition& d, ComposerState& st) {
  st.LargeurFond = d.LargeurFond;
  st.HauteurFond = d.HauteurFond;
  st.HauteurEscutelle = d.HauteurEscutelle;
}

bool FenetreCentree(const JobState& j) { return j.ApnLarg <= 800; }

QString TexteModeleSource(const JobState& j) {
  return j.Modele.isEmpty() ? QStringLiteral("N/A") : j.Modele;
}

QString TexteFocaleSource(const JobState& j) {
  return j.FocaleAPN != 0 ? num::singleToText(j.FocaleAPN) + QStringLiteral(" mm")
                          : QStringLiteral("0 mm ou N/A");
}

QString TexteLargeurSource(const JobState& j) {
  auto n = [](int32_t v) { return QString::number(v); };
  // When the photo is not rotated, a portrait shows the original width with the original height in
  // brackets. When rotated, the original and initial widths are shown, in an order that depends on
  // orientation.
  if (!j.ImagePivotee) {
    if (j.ImagePortrait)
      return n(j.LargeurOrigine) + QStringLiteral(" (") + n(j.HauteurOrigine) + QStringLiteral(") pix");
    return n(j.LargeurOrigine) + QStringLiteral(" pix");
  }
  if (j.ImagePortrait)
    return n(j.LargeurOrigine) + QStringLiteral(" (") + n(j.LargeurInitiale) + QStringLiteral(") pix");
  return n(j.LargeurInitiale) + QStringLiteral(" (") + n(j.LargeurOrigine) + QStringLiteral(") pix");
}

QString TexteEchantillonPolice(int size, const QString& name) {
  return num::singleToText(static_cast<float>(size)) + u'-' + name;
}

bool MarqueurMotClefVisible(const JobState& j) {
  if (!j.MotClef.isEmpty()) return true;
  // Any non-empty rank entry is enough.
  for (const QString& c : j.Classement)
    if (!c.isEmpty()) return true;
  return false;
}

bool OffrirEchelleMeta(const JobState& j) {
  // The ratio must be 1.33 at two decimals or 1.5 at one, and both scale strings must be set.
  const bool ratio = arrondi(j.CadrageFormatee, 2) == 1.33 || arrondi(j.CadrageFormatee, 1) == 1.5;
  return ratio && !j.EchellePix.isEmpty() && !j.EchelleMic.isEmpty();
}

void InitialiserChamps(ComposerFields& f, const JobState& j) {
  f.txtNomAuteur = j.NomAuteurDefaut;

  // Order matters: memorised composition first, then the manual fields, then second-formatting
  // values (only non-empty ones for the captions), then the author rule. A restored origin ticks
  // its field box.
  if (!j.MemoTitre.isEmpty()) {
    f.txtCommentaire = j.MemoTitre;
    f.txtNomAuteur = j.MemoAuteur;
    f.comboProvenance = j.MemoProvenance;
    if (!f.comboProvenance.isEmpty()) f.chkChoixChamp[ChampProvenance] = true;
    f.comboColoration = j.MemoColoration;
    f.comboMontage = j.MemoMontage;
    f.ComboEclairage = j.MemoEclairage;
    for (int i = 0; i < 4; ++i) f.chkTraitNum[i] = j.MemoTraitements[i] != 0;
    f.ComboObjectif = j.MemoObjectif;
    f.txtPix = j.MemoPixels;
    f.txtMic = j.MemoMicrons;
    f.txtLongueur = QString::number(j.MemoLongueur);
    f.couleurTexte = j.MemoCouleurs[0];
    f.couleurFondEscutelle = j.MemoCouleurs[1];
    f.couleurFond = j.MemoCouleurs[2];
    f.shpTexte = j.MemoCouleurs[3];
    f.shpEchelle = j.MemoCouleurs[4];
    f.shpFond = j.MemoCouleurs[5];
    f.shpEscutelle = j.MemoCouleurs[6];
    f.modeEchelle = j.MemoEchelleVisible;
    f.choixTableVisible = j.MemoEchelleVisible && j.MemoChoixTableVisible;
    f.policesOuvert = j.MemoPolicesOuvert;
    f.chkOmbrage = j.MemoOmbrage;
  }

  f.txtMicroMan = j.MicroscopeManuel;
  f.txtApPhotoMan = j.ApPhotoManuel;
  f.ComboObjectifMan = j.ObjectifManuel;
  // Any stored value other than 1 becomes 0 (objective "x").
  f.OptUniteObj = j.MemoUniteObj == 1 ? 1 : 0;

  if (j.SecondFormatage) {
    if (OffrirEchelleMeta(j)) {
      f.modeEchelle = true;
      f.choixTableVisible = true;
    }
    if (!j.TitreImage.isEmpty()) f.txtCommentaire = j.TitreImage;
    if (!j.NomAuteur.isEmpty()) f.txtNomAuteur = j.NomAuteur;
    if (!j.Provenance.isEmpty()) f.comboProvenance = j.Provenance;
    if (!j.Coloration.isEmpty()) f.comboColoration = j.Coloration;
    if (!j.Preparation.isEmpty()) f.comboMontage = j.Preparation;
    if (!j.Eclairage.isEmpty()) f.ComboEclairage = j.Eclairage;
    // Any unit other than "um", including empty, selects millimetres.
    f.optUnite = j.UniteEtalon != u"um" ? 1 : 0;
    for (int i = 0; i < 4; ++i)
      if (j.TraitementNum[i] == 1) f.chkTraitNum[i] = true;
    // In a second formatting, the manual fields are overwritten even by empty job values.
    f.txtMicroMan = j.Microscope;
    f.txtApPhotoMan = j.Modele;
    f.ComboObjectifMan = j.Objectif;
    f.OptUniteObj = j.UniteObj != u"mm" ? 0 : 1;
  }

  // An empty job author discards any memorised author in favour of the default.
  if (j.NomAuteur.isEmpty()) f.txtNomAuteur = j.NomAuteurDefaut;
}

void MemoriserComposition(const ComposerFields& f, JobState& j) {
  j.MemoTitre = f.txtCommentaire;
  j.MemoAuteur = f.txtNomAuteur;
  j.MemoProvenance = f.comboProvenance;
  j.MemoColoration = f.comboColoration;
  j.MemoMontage = f.comboMontage;
  j.MemoEclairage = f.ComboEclairage;
  for (int i = 0; i < 4; ++i) j.MemoTraitements[i] = f.chkTraitNum[i] ? 1 : 0;
  // Microscope and camera are memorised from the job, not from the manual fields.
  j.MemoMicroscope = j.Microscope;
  j.MemoApPhoto = j.Modele;
  j.MemoObjectif = f.ComboObjectif;
  j.MemoPixels = f.txtPix;
  j.MemoMicrons = f.txtMic;
  // A bar length that is not a whole 32-bit number keeps the last one: nothing may fail
  // once the final image is built.
  if (auto v = num::parse(f.txtLongueur)) {
    // Half-even rounding: "99.5" and "100.5" both give 100. Values that cannot be parsed or are
    // out of range keep the previous length.
    const double r = num::roundHalfEven(*v);
    if (r >= -2147483648.0 && r <= 2147483647.0) j.MemoLongueur = static_cast<int32_t>(r);
  }
  j.MemoCouleurs = {f.couleurTexte, f.couleurFondEscutelle, f.couleurFond, f.shpTexte,
                    f.shpEchelle,   f.shpFond,             f.shpEscutelle};
  j.MemoTransparence = static_cast<int16_t>(f.optTransparence);
  j.MemoAlignement = static_cast<int16_t>(f.optAlign);
  j.MemoEchelleVisible = f.modeEchelle;
  j.MemoChoixTableVisible = f.choixTableVisible;
  j.MemoPolicesOuvert = f.policesOuvert;
  j.MemoOmbrage = f.chkOmbrage;
  j.MicroscopeManuel = f.txtMicroMan;
  j.ApPhotoManuel = f.txtApPhotoMan;
  j.ObjectifManuel = f.ComboObjectifMan;
  j.MemoUniteObj = static_cast<int16_t>(f.OptUniteObj == 1 ? 1 : 0);
}

}  // namespace escutelle
