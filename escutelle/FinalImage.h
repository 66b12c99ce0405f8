#pragma once
// The final image: the formatted photo on a background of the output size with the
// escutelle under it or on it, and the program metadata text.
#include <QImage>

#include "core/JobState.h"
#include "escutelle/ChoiceLists.h"
#include "escutelle/ComposerState.h"
#include "platform/Canvas.h"

namespace escutelle {

// The undo copy taken when the composer opens: ImageTravail into ImageAvantRetouche,
// unless the working image is already annotated or final. A failed copy is reported
// ("Error - " and the kit's text) and the earlier copy stays; false then.
bool CopierAvantRetouche(JobState& j);

// The top row of the escutelle on the background.
int EscutelleY(const ComposerState& st, const JobState& j);
// The top-left corner of the photo on the background for an alignment option (0 top
// left, 1 centred in the rows above the escutelle, 2 top right).
QPoint PositionPhoto(int optAlign, const ComposerState& st, int escY, int largeurFormatee,
                     int hauteurFormatee);
// The see-through level of a transparency option: 255, 100 or 0.
int AlphaTransparence(int optTransparence);

// ConstruireImageFinal: composes the final image from ImageFormatee, the background
// colour and the drawn `escutelle`, builds the metadata text, and only when every step
// succeeded replaces ImageTravail and writes the sizes, CommentaireImage, ImageFinale,
// the fixed ImageFormatee and the description fields. The first failure shows its
// numbered message and leaves the job state as it was; false then. The markers of
// hidden fields are emptied in `f` when the text is built. LongueurEchellePix goes back
// to 0 in every case.
bool ConstruireImageFinal(ComposerFields& f, ComposerState& st, JobState& j,
                          const QImage& escutelle);

// cmdSuite_Click without the window: redraws the escutelle on picEscutelle, builds the
// final image from its image only when the redraw left EchelleValide true, then memorises the composition and adds the new caption texts to
// their lists. True when the image was built: the window then hands it to the main
// window, unloads and sets step 3. False: the composer stays open, nothing was built.
bool ConstruireImage(ComposerFields& f, ComposerState& st, JobState& j, Canvas& picEscutelle,
                     const BoitesListes& boites);

}  // namespace escutelle
