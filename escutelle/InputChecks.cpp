/*
 * Validates and cleans the composer's fields before a drawing, in a fixed order: the manual
 * objective, the title, the lighting choice, then the text lengths. Each refusal goes through one
 * local helper, which shows its message, sets EchelleValide false and returns before any text is
 * touched. Once every check passes, the caption and manual texts are cleaned in place, and the
 * decimal mark in the pixels and objective is brought to the job's separator. Outside scale mode
 * that ends the check. In scale mode the four scale values are parsed and range-checked against
 * the header limits.
 */
#include "escutelle/InputChecks.h"

#include <optional>

#include "core/SharedRoutines.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

namespace escutelle {

QString MessageTitre() {
  return QStringLiteral("Titre : le texte est absent ou trop long (max %1 char.)").arg(kTexteMax);
}

QString MessageEclairage() {
  return QStringLiteral("Eclairage : Choisir dans la liste, éditer ou effacer ...");
}

QString MessageChampsTropLongs() {
  return QStringLiteral("Champs : Un des textes est trop long (max %1 char.)").arg(kTexteMax);
}

QString MessageValeursEchelle() {
  return QStringLiteral(
      "Valeurs pour l'échelle : Chiffres uniquement et non nul\r\n"
      "Si vous ne désirez pas d'échelle cliquez sur \"Sans échelle\" ...");
}

QString MessageLimites() {
  return QStringLiteral("Valeurs limites dépassées ...\r\n") + QString(29, u'-') +
         QStringLiteral("\r\nMicrons max = %1\r\nPixels max = %2\r\n")
             .arg(static_cast<int>(kMicronsMax))
             .arg(static_cast<int>(kPixelsMax));
}

void ControleErreur(ComposerFields& f, ComposerState& st, const JobState& j) {
  // An empty message shows no box but still marks the scale invalid.
  auto refuser = [&](const QString& message, int style) {
    if (!message.isEmpty()) ui::MsgBox(message, style);
    st.EchelleValide = false;
  };

  // An empty manual objective is accepted; only a non-empty one must pass VerifierNombrePositif.
  if (!f.ComboObjectifMan.isEmpty() && !VerifierNombrePositif(f.ComboObjectifMan)) {
    refuser(QStringLiteral("Modifiez le champ Objectif (partie sans étalon)"), ui::vbOKOnly);
    return;
  }
  // The title must hold 1 to kTexteMax characters: 70 passes and 71 is refused.
  if (f.txtCommentaire.isEmpty() || f.txtCommentaire.size() > kTexteMax) {
    refuser(MessageTitre(), ui::vbExclamation);
    return;
  }
  // The lighting box still holding the value of marqueurChoisir counts as no choice made.
  if (f.ComboEclairage == marqueurChoisir()) {
    refuser(MessageEclairage(), ui::vbExclamation);
    return;
  }
  // txtCommentaire is left out here because its length was checked just above.
  for (const QString* t : {&f.txtNomAuteur, &f.ComboEclairage, &f.comboProvenance,
                           &f.comboMontage, &f.comboColoration}) {
    if (t->size() > kTexteMax) {
      refuser(MessageChampsTropLongs(), ui::vbExclamation);
      return;
    }
  }

  // Cleaning starts only after every length check, so a refused form keeps its texts as typed; the
  // changes are made in f itself.
  QString* textes[] = {&f.txtNomAuteur, &f.txtCommentaire, &f.ComboEclairage,
                       &f.comboProvenance, &f.comboMontage, &f.comboColoration};
  for (QString* t : textes) NettoyerGuillemets(*t);
  for (QString* t : textes) NettoyerEgal(*t);
  NettoyerGuillemets(f.txtMicroMan);
  NettoyerEgal(f.txtMicroMan);
  NettoyerGuillemets(f.txtApPhotoMan);
  NettoyerEgal(f.txtApPhotoMan);

  // Only txtPix and ComboObjectif are converted: under "," the text "1.5" becomes "1,5". Any other
  // separator leaves both as typed.
  if (j.SeparateurDecimal == u",") {
    f.txtPix.replace(u'.', u',');
    f.ComboObjectif.replace(u'.', u',');
  } else if (j.SeparateurDecimal == u".") {
    f.txtPix.replace(u',', u'.');
    f.ComboObjectif.replace(u',', u'.');
  }

  // Without a scale the four scale values are not looked at.
  if (!f.modeEchelle) {
    st.EchelleValide = true;
    return;
  }

  const QString* valeurs[] = {&f.txtPix, &f.txtMic, &f.txtLongueur, &f.ComboObjectif};
  std::optional<double> v[4];
  for (int i = 0; i < 4; ++i) {
    // A value that num::parse cannot read stops the check with the scale message.
    v[i] = num::parse(*valeurs[i]);
    if (!v[i]) {
      refuser(MessageValeursEchelle(), ui::vbExclamation);
      return;
    }
  }
  // Pixels, micrometres and bar length must be positive; the objective only not zero.
  for (int i = 0; i < 4; ++i) {
    const bool bon = i < 3 ? *v[i] > 0 : *v[i] != 0;
    if (!bon) {
      refuser(MessageValeursEchelle(), ui::vbExclamation);
      return;
    }
  }
  // Only pixels and micrometres have an upper bound, and the test is strict: 15000 pixels passes,
  // 15000.5 is refused.
  if (*v[0] > kPixelsMax || *v[1] > kMicronsMax) {
    refuser(MessageLimites(), ui::vbExclamation);
    return;
  }
  st.EchelleValide = true;
}

}  // namespace escutelle
