#pragma once
// The drawing of the escutelle ("Dessiner"): checks, scale, then the picture.
#include "core/JobState.h"
#include "escutelle/ComposerState.h"
#include "platform/Canvas.h"

namespace escutelle {

// Gives the escutelle's picture its size (LargeurFond x HauteurEscutelle), its back
// colour and a persistent image. A picture box follows its own widget size: the window
// sizes picEscutelle (border off) before drawing.
void PreparerPictureEscutelle(Canvas& c, const ComposerState& st, OleColor fond);

// cmdDessiner_Click without the window: sets EchelleValide, runs the input checks and
// the scale computation (their messages included), clears the picture to the
// escutelle's back colour over its background picture (the drop shadow, set by the
// window with setPicture) and draws the escutelle. Returns EchelleValide: the build may
// be offered only when it is true. Other failures are reported as errors of
// cmdDessiner_Click and return false.
bool DessinerEscutelle(ComposerFields& f, ComposerState& st, JobState& j, Canvas& picEscutelle);

}  // namespace escutelle
