#pragma once
// The composer's opening: the size of the background, the escutelle variant, the
// default placement options, the source-photo texts, and the restore of the last
// composition from the job state.
#include <QString>

#include "core/JobState.h"
#include "escutelle/ComposerState.h"

namespace escutelle {

struct Disposition {
  int16_t LargeurFond = 0;
  int16_t HauteurFond = 0;        // escutelle rows included when it lies under the photo
  int16_t HauteurEscutelle = 0;   // 40, 60, 64 or 103
  QString lblInfosEscutelle;
  bool sous = false;              // escutelle under the photo: three lines
  bool ombrageVisible = false;    // chkOmbrage offered (1.5:1 photos)
  bool transparenceActive = true; // the three transparency options enabled
  // False when the formatted photo is larger than the output format: no background.
  bool fondValide = false;
};

// Background size and escutelle variant from the formatted photo and the output format.
Disposition CalculerDisposition(const JobState& j);

// Shows the refusal of a composition without background; true when the layout is usable.
bool VerifierFond(const Disposition& d, const JobState& j);

struct Placement {
  int optTransparence = 0;
  int optAlign = 1;
  bool alignActive = true;    // the three alignment options enabled
  bool fondsBlancs = false;   // picFond and picEscutelle back colours set to white
};

// The first matching row of the placement table, with the first row applied again when
// the photo does not fill the background's width.
Placement PlacementParDefaut(const JobState& j, const Disposition& d);

// Copies the layout into the composer's state.
void AppliquerDisposition(const Disposition& d, ComposerState& st);

// The window is centred for output widths of 800 or less, else at the left edge.
bool FenetreCentree(const JobState& j);

// Source-photo boxes.
QString TexteModeleSource(const JobState& j);   // txtModele
QString TexteFocaleSource(const JobState& j);   // txtFocale
QString TexteLargeurSource(const JobState& j);  // txtLargeur

// The font sample text: size, "-" and the name ("12-Comic Sans MS").
QString TexteEchantillonPolice(int size, const QString& name);

// The keyword marker imgMotClef is shown when keywords or a rank are set.
bool MarqueurMotClefVisible(const JobState& j);

// A second formatting offers the earlier scale at once (1.33 or 1.5 photos with a scale).
bool OffrirEchelleMeta(const JobState& j);

// Fills the fields of a fresh composer from the job state, as the opening does after
// the lists and the date are in place: default author, restore of the last composition
// (only when MemoTitre is not empty), manual fields, second formatting and the author
// rule. Transparency and alignment are left to PlacementParDefaut; the restored
// scale-mode, table-frame, font-frame and shadow states are in the fields too.
void InitialiserChamps(ComposerFields& f, const JobState& j);

// Memorises the composition in the job state for the next opening.
void MemoriserComposition(const ComposerFields& f, JobState& j);

}  // namespace escutelle
