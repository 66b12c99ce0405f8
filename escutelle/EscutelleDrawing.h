#pragma once
// The drawing of the escutelle ("Dessiner"): checks, scale, then the picture.
#include <QImage>

#include "core/JobState.h"
#include "escutelle/ComposerState.h"

namespace escutelle {

// A new escutelle picture: LargeurFond x HauteurEscutelle in the escutelle's colour.
QImage NouvelleImageEscutelle(const ComposerState& st, OleColor fond);

// cmdDessiner_Click without the window: sets EchelleValide, runs the input checks and
// the scale computation (their messages included), clears `image` to the escutelle's
// back colour over the drop-shadow picture `ombre` (null for none) and draws the
// escutelle. `image` is (re)made at the escutelle's size when it has another size.
// Returns EchelleValide: the build may be offered only when it is true. Other failures
// are reported as errors of cmdDessiner_Click and return false.
bool DessinerEscutelle(ComposerFields& f, ComposerState& st, JobState& j, QImage& image,
                       const QImage& ombre = QImage());

}  // namespace escutelle
