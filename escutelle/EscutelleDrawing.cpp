#include "escutelle/EscutelleDrawing.h"

#include "escutelle/EscutelleCanvas.h"
#include "escutelle/EscutelleText.h"
#include "escutelle/InputChecks.h"
#include "escutelle/Scale.h"
#include "platform/AppError.h"
#include "platform/Ui.h"

namespace escutelle {

QImage NouvelleImageEscutelle(const ComposerState& st, OleColor fond) {
  QImage image(std::max<int>(1, st.LargeurFond), std::max<int>(1, st.HauteurEscutelle),
               QImage::Format_RGB32);
  image.fill(couleurQt(fond));
  return image;
}

bool DessinerEscutelle(ComposerFields& f, ComposerState& st, JobState& j, QImage& image,
                       const QImage& ombre) {
  try {
    st.EchelleValide = true;
    ControleErreur(f, st, j);
    InitVarEchelle(f, st, j);
    if (image.width() != st.LargeurFond || image.height() != st.HauteurEscutelle ||
        image.format() != QImage::Format_RGB32)
      image = NouvelleImageEscutelle(st, f.couleurFondEscutelle);
    RendrePlan(image, f.couleurFondEscutelle, ombre, PlanifierEscutelle(f, st, j));
  } catch (const AppError& e) {
    ui::MsgBox(errors::reportForm(e.value(), QStringLiteral("cmdDessiner_Click"), nomFeuille()));
    st.EchelleValide = false;
  }
  return st.EchelleValide;
}

}  // namespace escutelle
