/*
 * Sizes the escutelle picture, then runs the input checks, the scale setup and the plan rendering
 * in that order. Any AppError becomes a message attributed to cmdDessiner_Click and leaves
 * EchelleValide false.
 */
#include "escutelle/EscutelleDrawing.h"

#include "escutelle/EscutelleCanvas.h"
#include "escutelle/EscutelleText.h"
#include "escutelle/InputChecks.h"
#include "escutelle/Scale.h"
#include "platform/AppError.h"
#include "platform/Ui.h"

namespace escutelle {

void PreparerPictureEscutelle(Canvas& c, const ComposerState& st, OleColor fond) {
  c.setAutoRedraw(true);
  c.setSurfaceSize(st.LargeurFond, st.HauteurEscutelle);
  if (c.BackColor() != fond) c.setBackColor(fond);
}

bool DessinerEscutelle(ComposerFields& f, ComposerState& st, JobState& j, Canvas& picEscutelle) {
  try {
    // Reset to true before each drawing; PlanifierEscutelle adds the scale bar only while this
    // flag holds.
    st.EchelleValide = true;
    ControleErreur(f, st, j);
    InitVarEchelle(f, st, j);
    PreparerPictureEscutelle(picEscutelle, st, f.couleurFondEscutelle);
    RendrePlan(picEscutelle, PlanifierEscutelle(f, st, j));
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("cmdDessiner_Click"), nomFeuille()));
    // Cleared so the caller does not offer the build after a failed drawing.
    st.EchelleValide = false;
  }
  return st.EchelleValide;
}

}  // namespace escutelle
