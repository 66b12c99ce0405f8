/*
 * Does the scale arithmetic in float, with diviser throwing AppError 11 on a zero divisor.
 * InitVarEchelle turns the micrometres per photo pixel into micrometres per final pixel through
 * the formatting ratio, stores that value in the job and derives the bar length. The correction
 * functions bring a table's pixels to the photo width, after asking the user. The remaining
 * functions set the fields and the job state for the scale buttons.
 */
#include "escutelle/Scale.h"

#include <cmath>

#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

namespace escutelle {
namespace {

AppError divisionParZero() { return AppError(11, QStringLiteral("Division by zero")); }

float diviser(float a, float b) {
  // Only an exact zero throws; a tiny divisor gives a huge result.
  if (b == 0) throw divisionParZero();
  return a / b;
}

}  // namespace

void InitVarEchelle(const ComposerFields& f, ComposerState& st, JobState& j) {
  if (!f.modeEchelle || !st.EchelleValide) return;
  try {
    // Example: 100 µm over 500 px gives 0.2 µm per photo pixel. A photo 4000 wide formatted to
    // 1000 gives a reduction of 0.25, so 0.8 µm per pixel, and a 50 µm bar is 62.5 px.
    const float micParPixPhoto = diviser(num::toSingle(f.txtMic), num::toSingle(f.txtPix));
    const int32_t w =
        (j.LargeurRecadrer != 0 && j.HauteurRecadrer != 0) ? j.LargeurRecadrer : j.LargeurOrigine;
    const float reduction = diviser(static_cast<float>(j.LargeurFormatee), static_cast<float>(w));
    // This value is stored before the bar division, so it stays in the job even if that division
    // throws.
    j.MicronsParPixel = diviser(micParPixPhoto, reduction);
    const float barre = diviser(num::toSingle(f.txtLongueur), j.MicronsParPixel);
    st.LongueurEchellePix = static_cast<float>(arrondi(barre, 3));
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("InitVarEchelle"), nomFeuille()));
    st.EchelleValide = false;
    return;
  }
  // The test is strict: 479.9 px is accepted and 480 is refused.
  if (st.LongueurEchellePix < kBarreMax) {
    st.EchelleValide = true;
  } else {
    ui::MsgBox(QStringLiteral("Echelle trop longue (saisir une valeur plus petite)"), ui::vbExclamation);
    st.EchelleValide = false;
  }
}

int32_t LargeurPhotoComparee(const JobState& j) {
  return (j.ImagePortrait != j.ImagePivotee) ? j.HauteurOrigine : j.LargeurOrigine;
}

QString QuestionCorrectionLargeur(int32_t largeurPhoto, int32_t largeurTable) {
  return QStringList{
      QStringLiteral("Si votre table a été réalisée avec une autre définition"),
      QStringLiteral("(largeur en pixels) vous pouvez corriger les valeurs maintenant"),
      QStringLiteral("Attention, dans le cas d'un montage d'image (rapport pixels-microns identique)"),
      QStringLiteral("vous ne devez pas utiliser cette correction."),
      QStringLiteral("Votre image = %1 pix - Votre table = %2 pix").arg(largeurPhoto).arg(largeurTable),
      QString(),
      QStringLiteral("Corriger ?"),
  }.join(QStringLiteral("\r\n"));
}

QString PixelsCorriges(const QString& pixels, int32_t largeurPhoto, int32_t largeurTable) {
  // Example: a table 4000 wide, a photo 2000 wide and 300 px give a ratio of 2, so "150".
  const float ratio = diviser(static_cast<float>(largeurTable), static_cast<float>(largeurPhoto));
  const float p = diviser(num::toSingle(pixels), ratio);
  return num::doubleToText(arrondi(p, 2));
}

std::optional<QString> DemanderCorrectionLargeur(const QString& pixels, int32_t largeurTable,
                                                 float focaleTable, const JobState& j) {
  const int32_t w = LargeurPhotoComparee(j);
  const int r = ui::MsgBox(QuestionCorrectionLargeur(w, largeurTable),
                           ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2,
                           QStringLiteral(" Modification de l'échelle"));
  // Any answer other than Yes shows "Annulation ..." and returns nullopt.
  if (r != ui::vbYes) {
    ui::MsgBox(QStringLiteral("Annulation ..."));
    return std::nullopt;
  }
  // Equal widths or different focal lengths return nullopt with no message.
  if (w == largeurTable || j.FocaleAPN != focaleTable) return std::nullopt;
  return PixelsCorriges(pixels, w, largeurTable);
}

int32_t PixelsPour100Microns(float objectifTable, int32_t pixels, int32_t microns,
                             const QString& objectifChoisi) {
  // Example: 500 px for 100 µm at x10 gives 0.2 and then 2. With x40 chosen that becomes 0.05, so
  // 100 µm is 2000 px.
  const float m = diviser(static_cast<float>(microns), static_cast<float>(pixels));
  const float k = objectifTable * m;
  const float u = diviser(k, num::toSingle(objectifChoisi));
  return num::toInt32(static_cast<double>(diviser(100.0f, u)));
}

QString TexteObjectifReference(float objectifTable) {
  return QStringLiteral("(Table : obj. de réf = x") + num::singleToText(objectifTable) + u')';
}

EchelleMeta RecupererEchelleMeta(JobState& j) {
  EchelleMeta m;
  // The memos are copied only from non-empty values, so an empty Microscope keeps the older memo.
  if (!j.Microscope.isEmpty()) j.MemoMicroscope = j.Microscope;
  if (!j.Modele.isEmpty()) j.MemoApPhoto = j.Modele;
  if (!j.Objectif.isEmpty()) m.objectif = j.Objectif;
  if (!j.EchelleMic.isEmpty()) m.microns = j.EchelleMic;
  if (!j.EchellePix.isEmpty()) m.pixels = j.EchellePix;
  // A missing value among the three is enough to unlock the fields.
  m.debloquer = !m.objectif || !m.microns || !m.pixels;
  return m;
}

void SansEtalon(ComposerFields& f, ComposerState& st, JobState& j) {
  f.modeEchelle = false;
  f.choixTableVisible = false;
  f.ComboObjectif.clear();
  f.txtPix.clear();
  f.txtMic.clear();
  j.MemoObjectif.clear();
  j.MemoPixels.clear();
  j.MemoMicrons.clear();
  // No scale counts as a valid state, so EchelleValide becomes true with a zero MicronsParPixel.
  j.MicronsParPixel = 0;
  st.EchelleValide = true;
  st.TableAppliquee = false;
  j.ExtrapolationFoc = false;
  f.optUnite = 0;
  f.OptUniteObj = 0;
  f.ComboObjectifMan.clear();
  f.txtMicroMan.clear();
}

// Unlike SansEtalon, it also clears MemoApPhoto and MemoMicroscope. It leaves modeEchelle,
// EchelleValide, MicronsParPixel, the units and the manual fields as they are.
void Debloquer(ComposerFields& f, ComposerState& st, JobState& j) {
  f.ComboObjectif.clear();
  f.txtPix.clear();
  f.txtMic.clear();
  j.MemoApPhoto.clear();
  j.MemoMicroscope.clear();
  j.MemoObjectif.clear();
  j.MemoMicrons.clear();
  j.MemoPixels.clear();
  j.ExtrapolationFoc = false;
  st.TableAppliquee = false;
}

bool UniteFocale(ComposerFields& f, const JobState& j) {
  // The negated test also refuses NaN and zero.
  if (!(j.FocaleAPN > 0)) return false;
  f.ComboObjectifMan = num::singleToText(j.FocaleAPN);
  // An existing microscope text is kept.
  if (f.txtMicroMan.isEmpty()) f.txtMicroMan = QStringLiteral("Focale");
  return true;
}

}  // namespace escutelle
