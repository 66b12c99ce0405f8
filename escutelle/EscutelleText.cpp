/*
 * Builds the escutelle's content as a PlanEscutelle of segments and texts from the composer
 * fields, the composer state and the job state. Small helpers assemble each caption line from its
 * check boxes, pick the scale bar's base line from the escutelle height, and format the reduction
 * ratio. PlanifierEscutelle then places the left-aligned scale block or manual microscope lines,
 * followed by the right-aligned title, subtitle and third line. Nothing is drawn here; RendrePlan
 * consumes the result.
 */
#include "escutelle/EscutelleText.h"

#include "core/SharedRoutines.h"
#include "escutelle/PhotoDate.h"
#include "platform/Numbers.h"

namespace escutelle {
namespace {

// One binary digit per check box, so three boxes form a string such as "101".
QChar chiffre(bool b) { return b ? u'1' : u'0'; }

Police arial(int taille) { return Police{QStringLiteral("Arial"), taille, false, false}; }

}  // namespace

QString AssemblerChoix(const QString& valeur1, const QString& valeur2, const QString& valeur3,
                       const QString& libelle1, const QString& libelle2, const QString& libelle3,
                       int16_t code) {
  // Only three bits are read, so a code outside 0..7 gives an empty line rather than a partial
  // one.
  if (code < 0 || code > 7) return {};
  const QString* valeurs[] = {&valeur1, &valeur2, &valeur3};
  const QString* libelles[] = {&libelle1, &libelle2, &libelle3};
  QStringList parts;
  for (int i = 0; i < 3; ++i) {
    // The first field reads bit 2 (value 4): code 5 (binary 101) keeps the first and third fields,
    // when their values are not empty.
    const bool bit = (code >> (2 - i)) & 1;
    if (bit && !valeurs[i]->isEmpty()) parts << *libelles[i] + *valeurs[i];
  }
  return parts.join(QStringLiteral(" - "));
}

int16_t CodeSousTitre(const ComposerFields& f) {
  const auto& c = f.chkChoixChamp;
  // The leading digit is lighting, matching the first value that AssemblerChoix receives for the
  // subtitle.
  return ValeurBinaire(QString() + chiffre(c[ChampEclairage]) + chiffre(c[ChampMontage]) +
                       chiffre(c[ChampColoration]));
}

int16_t CodeTroisiemeLigne(const ComposerFields& f) {
  const auto& c = f.chkChoixChamp;
  return ValeurBinaire(QString() + chiffre(c[ChampProvenance]) + chiffre(c[ChampAuteur]) +
                       chiffre(c[ChampDate]));
}

float RapportReduction(const JobState& j) {
  // A second formatting reuses the recorded ratio as is, without recomputing or rounding it.
  if (j.SecondFormatage) return j.ReductionImage;
  // Guards the division below; a 0 ratio is later suppressed by TexteRapport.
  if (j.LargeurFormatee == 0) return 0;
  // The cropped width is preferred when set: a crop of 2400 formatted to 800 gives 3.
  const int32_t avant = j.LargeurRecadrer != 0 ? j.LargeurRecadrer : j.LargeurOrigine;
  const float r = static_cast<float>(avant) / static_cast<float>(j.LargeurFormatee);
  return static_cast<float>(arrondi(r, 1));
}

double BaseEchelle(int16_t h) {
  switch (h) {
    case 60: return 26;
    case 40: return h / 2.0 + 6;
    case 64: return h / 2.0 + 18;
    case 103: return h / 2.0 + 29;
    default: return 26;
  }
}

QString TexteRapport(float r) {
  // Ratios below 1, including the 0 returned for a missing width, add nothing to the label.
  return r >= 1 ? QStringLiteral("   R = 1:") + num::singleToText(r) : QString();
}

QString TexteEtiquetteEchelle(float valeur, const QString& unite, bool extrapolation,
                              const QString& objectif, float r) {
  return num::singleToText(valeur) + u' ' + unite +
         (extrapolation ? QStringLiteral(" [*]   obj. x") : QStringLiteral("   obj. x")) +
         objectif + TexteRapport(r);
}

QString LigneMicroPhoto(bool microscope, bool photo, const QString& nomMicroscope,
                        const QString& modele) {
  if (microscope && photo)
    return QStringLiteral("Micro / Bino : ") + nomMicroscope + QStringLiteral(" - Photo : ") + modele;
  if (microscope) return QStringLiteral("Micro / Bino: ") + nomMicroscope;
  if (photo) return QStringLiteral("Photo : ") + modele;
  return {};
}

QString LigneMicroObjectif(const QString& m, const QString& o, const QString& u) {
  if (!m.isEmpty() && !o.isEmpty())
    return QStringLiteral("Micro / Macro : ") + m + QStringLiteral(" - Obj. ") + o + u;
  if (!m.isEmpty()) return QStringLiteral("Micro / Macro : ") + m;
  if (!o.isEmpty()) return QStringLiteral("Obj. ") + o + u;
  return {};
}

PlanEscutelle PlanifierEscutelle(const ComposerFields& f, const ComposerState& st,
                                 const JobState& j) {
  PlanEscutelle plan;
  auto texte = [&](const QString& t, double x, double y, bool droite, const Police& p,
                   OleColor c) {
    // Empty lines are dropped here, so an optional caption with no content leaves no entry in the
    // plan.
    if (!t.isEmpty()) plan.textes.push_back({t, x, y, droite, p, c});
  };

  const float r = RapportReduction(j);
  const double y = BaseEchelle(st.HauteurEscutelle);
  const double x = 12;
  const bool sous = escutelleSous(j);
  const auto& champ = f.chkChoixChamp;

  if (f.modeEchelle) {
    if (st.EchelleValide) {
      const OleColor c = f.shpEchelle;
      const double l = st.LongueurEchellePix;
      // Bar shape: 5-pixel ticks rising at both ends, a base of length l, and a middle mark from
      // y+2 to y-3. With l = 100 the bar spans x 12 to 112 and the mark sits at 62.
      plan.segments.push_back({x, y, x, y - 5, c});
      plan.segments.push_back({x, y, x + l, y, c});
      plan.segments.push_back({x + l, y, x + l, y - 5, c});
      plan.segments.push_back({x + l / 2, y + 2, x + l / 2, y - 3, c});
      const bool mm = f.optUnite == 1;
      const float longueur = num::toSingle(f.txtLongueur);
      // For mm the entered length is divided by 1000: 2500 becomes 2.5 mm.
      const float valeur = mm ? longueur / 1000.0f : longueur;
      texte(TexteEtiquetteEchelle(valeur, mm ? QStringLiteral("mm") : QStringLiteral("µm"),
                                  j.ExtrapolationFoc, f.ComboObjectif, r),
            x, y - 10, false, arial(9), c);
      // The microscope and camera line goes below the bar only when the escutelle sits under the
      // photo.
      if (sous)
        texte(LigneMicroPhoto(champ[ChampMicroscope], champ[ChampApPhoto], j.Microscope, j.Modele),
              x, y + 20, false, arial(8), c);
    }
  } else {
    const OleColor c = f.shpTexte;
    const QString u = f.OptUniteObj == 1 ? QStringLiteral("mm") : QStringLiteral("x");
    if (champ[ChampMicroscope])
      texte(LigneMicroObjectif(f.txtMicroMan, f.ComboObjectifMan, u), x, y - 10, false, arial(8), c);
    if (champ[ChampApPhoto] && !f.txtApPhotoMan.isEmpty())
      texte(QStringLiteral("Photo : ") + f.txtApPhotoMan + TexteRapport(r), x, y + 7, false,
            arial(8), c);
  }

  // Right-aligned texts end 12 pixels in from the background's right edge.
  const double xd = st.LargeurFond - 12;
  double y0 = 17;
  // The caption moves down only when the photo fills the output width and the escutelle is at
  // least 64 high: to 63 under the photo, 33 on it, otherwise 17.
  if (j.LargeurFormatee == j.LargeurSortie && st.HauteurEscutelle >= 64) y0 = sous ? 63 : 33;
  const OleColor c = f.shpTexte;
  const Police titre{j.FontNameTitre, j.FontSizeTitre, j.FontBoldTitre, j.FontItalicTitre};
  const Police sousTitre{j.FontNameSousTitre, j.FontSizeSousTitre, j.FontBoldSousTitre,
                         j.FontItalicSousTitre};
  if (champ[ChampTitre]) texte(f.txtCommentaire.trimmed(), xd, y0, true, titre, c);
  // The first label is empty, so lighting appears alone while preparation and staining carry their
  // prefixes.
  texte(AssemblerChoix(f.ComboEclairage, f.comboMontage, f.comboColoration, QString(),
                       QStringLiteral("Prép : "), QStringLiteral("Colo : "), CodeSousTitre(f)),
        xd, y0 + 16, true, sousTitre, c);
  // The origin, author and date line fits only when the escutelle lies under the photo.
  if (sous)
    texte(AssemblerChoix(f.comboProvenance, f.txtNomAuteur,
                         DateObservationTexte(f.comboJour, f.comboMois, f.comboAnnee), QString(),
                         QString(), QString(), CodeTroisiemeLigne(f)),
          xd, y0 + 32, true, arial(8), c);
  return plan;
}

}  // namespace escutelle
