#pragma once
// The escutelle's appearance: field boxes, colours, fonts, the drop shadow and the reset
// of the caption texts.
#include <QImage>
#include <QString>
#include <array>

#include "core/JobState.h"
#include "escutelle/ComposerState.h"

namespace escutelle {

// The texts set aside by the field boxes, one slot per box index.
using ChampsReserves = std::array<QString, 9>;

// The text field a box governs (nullptr for the date box, 3).
QString* TexteDuChamp(ComposerFields& f, int index);

// chkChoixChamp_Click: unticked, the field's text is set aside and replaced by the
// marker (for the title, with its warning); ticked, the text comes back. The window
// locks the field, hides the list buttons (4, 5) or the date lists (3).
void BasculerChamp(ComposerFields& f, ChampsReserves& reserve, int index, bool coche);
QString AvertissementTitre();  // "Attention : Il est déconseillé d'enlever le titre !"

// "tous": every box ticked, hidden texts back.
void TousLesChamps(ComposerFields& f, ChampsReserves& reserve);

// Default colours (CouleurDefaut): white backgrounds, black text and scale.
void CouleurDefaut(ComposerFields& f);

enum class CibleCouleur { Fond, Escutelle, Texte, Echelle };
// A confirmed colour of one of the four colour buttons.
void AppliquerCouleur(ComposerFields& f, CibleCouleur cible, OleColor c);
// The colour picker's "OK" for the composer: escutelle and background swatches and the
// escutelle's back colour (picFond follows when the appearance frame is closed).
void AppliquerCouleurPipette(ComposerFields& f, OleColor c);
// Closing the appearance frame: picFond takes the background swatch's colour.
void FermerCadrePolices(ComposerFields& f);

// The font dialog of the title (or subtitle) font: on confirmation the composer's copy
// changes and FontName1..FontItalic1 (2 for the subtitle) are written to UserConfig.ini;
// a cancel changes nothing and says nothing. True when a font was chosen.
bool ChoisirPolice(bool titre, JobState& j);

// The drop shadow: offered only for photos of ratio 1.5 (one decimal).
bool OmbrageApplicable(const JobState& j);
// "ombr640", "ombr750", "ombr800", "ombr1024", "ombr1152", or empty for other widths.
QString CleOmbre(int32_t largeurFormatee);
// The shadow picture for a formatted width: a white band 64 rows high, as wide as the
// format, with a soft dark shadow along its top edge; null for other widths.
QImage ImageOmbre(int32_t largeurFormatee);

struct ResultatOmbrage {
  bool change = false;   // the ratio allows a shadow: the colours were reset
  QImage image;          // the escutelle's background picture (null: none)
  bool redessiner = false;
};
// chkOmbrage_Click.
ResultatOmbrage BasculerOmbrage(ComposerFields& f, bool coche, const JobState& j);

// "Ré-Initialiser les textes": asks first; true on Yes.
bool DemanderReinitialiserTextes();
// The reset after Yes: boxes ticked, default caption texts, treatments unticked, manual
// microscope and objective emptied, camera from the job, three "+ liste" boxes and the
// shadow unticked (a shadow that was on resets the colours), micrometre unit.
void ReinitialiserTextes(ComposerFields& f, ChampsReserves& reserve, const JobState& j);

}  // namespace escutelle
