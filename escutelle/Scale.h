#pragma once
// The scale of the escutelle: micrometres per pixel of the final image, the bar length,
// the correction of a table made at another photo width, the scale of a calibration
// table at a chosen objective, and the job-state side of the scale buttons.
#include <QString>
#include <optional>

#include "core/JobState.h"
#include "escutelle/ComposerState.h"

namespace escutelle {

// Longest bar accepted, in pixels (exclusive).
constexpr float kBarreMax = 480.0f;

// Computes MicronsParPixel (stored in the job at once) and LongueurEchellePix from the
// scale fields; does nothing outside scale mode or when EchelleValide is already false.
// A bar of 480 pixels or more is refused with its message (EchelleValide false).
void InitVarEchelle(const ComposerFields& f, ComposerState& st, JobState& j);

// The photo width a calibration table is compared with: HauteurOrigine when exactly
// one of ImagePortrait and ImagePivotee is set, else LargeurOrigine.
int32_t LargeurPhotoComparee(const JobState& j);

// The width-correction question.
QString QuestionCorrectionLargeur(int32_t largeurPhoto, int32_t largeurTable);

// Pixels of a table made `largeurTable` wide, brought to a photo `largeurPhoto` wide,
// rounded to 2 decimals, as text in the user's locale.
QString PixelsCorriges(const QString& pixels, int32_t largeurPhoto, int32_t largeurTable);

// Asks the width-correction question for the table last read (its LargeurPix and
// Focale). Returns the corrected pixel text when the user said Yes and the widths
// differ while the focal lengths are equal; nullopt when nothing changes ("Annulation
// ..." is shown after No).
std::optional<QString> DemanderCorrectionLargeur(const QString& pixels, int32_t largeurTable,
                                                 float focaleTable, const JobState& j);

// Pixels that 100 micrometres cover with the chosen objective, from a table of
// `pixels` pixels for `microns` micrometres at `objectifTable`; nearest whole number,
// halves to even. Error 13 for a chosen objective that is not a number; error 11 when
// a quotient divides by zero.
int32_t PixelsPour100Microns(float objectifTable, int32_t pixels, int32_t microns,
                             const QString& objectifChoisi);

// "(Table : obj. de réf = x10)"
QString TexteObjectifReference(float objectifTable);

// What the earlier metadata scale puts into the fields ("Récupérer Meta"). Also copies
// Microscope and Modele into MemoMicroscope and MemoApPhoto when they are set.
struct EchelleMeta {
  std::optional<QString> objectif;  // ComboObjectif, green and locked
  std::optional<QString> microns;   // txtMic and txtLongueur; txtMic green and locked
  std::optional<QString> pixels;    // txtPix, green and locked
  // One of the three is missing: the scale fields are then cleared and unlocked.
  bool debloquer = false;
};
EchelleMeta RecupererEchelleMeta(JobState& j);

// "Sans échelle": scale mode off, scale and manual objective fields emptied, units back
// to micrometres and objective, the scale memory and MicronsParPixel cleared.
void SansEtalon(ComposerFields& f, ComposerState& st, JobState& j);

// "Effacer valeurs échelle": the three scale fields emptied and the scale memory
// cleared; the manual fields keep their texts.
void Debloquer(ComposerFields& f, ComposerState& st, JobState& j);

// Objective unit "mm": the focal length goes into the manual objective and "Focale"
// into an empty microscope box. True when it did (both boxes turn light green).
bool UniteFocale(ComposerFields& f, const JobState& j);

}  // namespace escutelle
