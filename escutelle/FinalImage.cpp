/*
 * Composes the final image: the background colour, the formatted photo, then the drawn escutelle,
 * with single-pixel size mismatches resampled on a copy. Bitmaps made during a build are kept in
 * Images and freed on exit unless ownership moves into JobState. The job state is changed only
 * after every paste has succeeded, and liberer frees replaced handles that no job field still
 * names. ConstruireImage chains the escutelle redraw, the build, and the memorising of the
 * composition, stopping at the first failure.
 */
#include "escutelle/FinalImage.h"

#include <QPoint>

#include "escutelle/ComposerLayout.h"
#include "escutelle/EscutelleCanvas.h"
#include "escutelle/EscutelleDrawing.h"
#include "escutelle/MetadataText.h"
#include "platform/Canvas.h"
#include "platform/Clock.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"

namespace escutelle {
namespace {

void messageEtape(const char* tete) {
  // The step header, the kit's last error, then the routine's name form one message.
  ui::MsgBox(QString::fromUtf8(tete) + Error_GetLast() + QStringLiteral("\r\nin Sub ConstruireImageFinal"));
}

void messageKit() { ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast()); }

// The images of one build, freed when it ends, whatever happened.
struct Images {
  ImageHandle fond = nullptr;
  ImageHandle escutelle = nullptr;
  ImageHandle photo = nullptr;  // a resampled copy of ImageFormatee, when one was needed
  ~Images() {
    IO_DestroyImage(fond);
    IO_DestroyImage(escutelle);
    IO_DestroyImage(photo);
  }
};

// True when some job field still holds h, so that freeing it would leave that field dangling.
bool partage(const JobState& j, ImageHandle h) {
  return h && (h == j.ImageTravail || h == j.ImageFormatee || h == j.ImageAvantRetouche ||
               h == j.ImageFiltreTravail || h == j.ImageAffichageReduit);
}

// Frees a handle the job no longer names.
void liberer(JobState& j, ImageHandle h) {
  if (!partage(j, h)) IO_DestroyImage(h);
}

}  // namespace

bool CopierAvantRetouche(JobState& j) {
  // Annotated or final images already have their undo copy, so none is taken again.
  if (j.Annotations || j.ImageFinale) return true;
  ImageHandle copie = nullptr;
  if (!IO_Copy(j.ImageTravail, copie)) {
    messageKit();
    return false;
  }
  // The new copy is installed before the old one is checked, so liberer frees the old one only if
  // no other field still names it.
  ImageHandle ancienne = j.ImageAvantRetouche;
  j.ImageAvantRetouche = copie;
  liberer(j, ancienne);
  return true;
}

int EscutelleY(const ComposerState& st, const JobState& j) {
  int y = st.HauteurFond - st.HauteurEscutelle;
  // Only the 1.5 aspect case at full width moves the escutelle. Under the photo it starts at the
  // photo's bottom row. On the photo, a gap d over 64 raises it by d-64: HauteurFond 600 with a
  // photo 500 high gives d 100, so it is raised by 36.
  if (arrondi(j.CadrageFormatee, 1) == 1.5 && j.LargeurFormatee == st.LargeurFond) {
    if (escutelleSous(j)) {
      y = j.HauteurFormatee;
    } else {
      const int d = st.HauteurFond - j.HauteurFormatee;
      if (d > 64) y = st.HauteurFond - st.HauteurEscutelle - (d - 64);
    }
  }
  return y;
}

QPoint PositionPhoto(int optAlign, const ComposerState& st, int escY, int largeurFormatee,
                     int hauteurFormatee) {
  switch (optAlign) {
    case 1: {
      const int x = static_cast<int>(num::roundHalfEven((st.LargeurFond - largeurFormatee) / 2.0));
      // Centred in the rows above the escutelle, so it never covers the photo's bottom.
      int y = static_cast<int>(num::roundHalfEven((escY - hauteurFormatee) / 2.0));
      // A photo taller than the rows above the escutelle is pinned to the top rather than given a
      // negative y.
      if (y <= 0) y = 0;
      return {x, y};
    }
    case 2:
      return {st.LargeurFond - largeurFormatee, 0};
    default:
      return {0, 0};
  }
}

int AlphaTransparence(int optTransparence) {
  switch (optTransparence) {
    // Option 1 is partly see-through, option 2 fully see-through, and anything else opaque.
    case 1: return 100;
    case 2: return 0;
    default: return 255;
  }
}

bool ConstruireImageFinal(ComposerFields& f, ComposerState& st, JobState& j,
                          const QImage& escutelle) {
  // This destructor runs on every return, so LongueurEchellePix is reset after failures too.
  struct RemiseAZero {
    ComposerState& st;
    ~RemiseAZero() { st.LongueurEchellePix = 0; }
  } remise{st};

  const bool sous = escutelleSous(j);
  const int escY = EscutelleY(st, j);
  Images im;

  QImage fond;
  // A zero size leaves fond null, and its conversion is then reported as step 1.
  if (st.LargeurFond > 0 && st.HauteurFond > 0) {
    fond = QImage(st.LargeurFond, st.HauteurFond, QImage::Format_RGB32);
    fond.fill(ole::toColor(f.couleurFond));
  }
  if (!Convert_PictureToImage(fond, im.fond)) return messageEtape("Error - 1:"), false;
  if (!Convert_PictureToImage(escutelle, im.escutelle)) return messageEtape("Error  - 2"), false;

  // One pixel too wide or too narrow: resampled to the background's width, on a copy so
  // that a later failure leaves the formatted photo as it was.
  ImageHandle photo = j.ImageFormatee;
  const int ecartLargeur = Info_Width(photo) - st.LargeurFond;
  // The photo guard avoids resampling when there is no formatted image.
  if (photo && (ecartLargeur == 1 || ecartLargeur == -1)) {
    if (!IO_Copy(photo, im.photo) ||
        !Effect_Resize(im.photo, st.LargeurFond, Info_Height(photo), 2))
      return messageKit(), false;
    photo = im.photo;
  }
  if (photo && !sous) {
    const int ecartHauteur = Info_Height(photo) - st.HauteurFond;
    if (ecartHauteur == 1 || ecartHauteur == -1) {
      // When the width was already fixed, the same copy is reused so that both corrections
      // accumulate.
      if (!im.photo && !IO_Copy(photo, im.photo)) return messageKit(), false;
      if (!Effect_Resize(im.photo, Info_Width(im.photo), st.HauteurFond, 3)) return messageKit(), false;
      photo = im.photo;
    }
  }
  const int largeurFormatee = Info_Width(photo);
  const int hauteurFormatee = Info_Height(photo);

  const QPoint p = PositionPhoto(f.optAlign, st, escY, largeurFormatee, hauteurFormatee);
  if (!Effect_OverlayPicture(im.fond, photo, p.x(), p.y(), 255)) {
    static const char* const tetes[] = {"Error - 3", "Error - 4", "Error - 5"};
    // Out-of-range alignment options fall back to the first message, which keeps the index inside
    // the array.
    return messageEtape(tetes[f.optAlign >= 0 && f.optAlign <= 2 ? f.optAlign : 0]), false;
  }

  // Only an escutelle laid over the photo can be see-through; under the photo it is always pasted
  // opaque.
  if (!sous && f.optTransparence != 0) {
    // The escutelle's back colour lets the photo through at the chosen level; its texts
    // and bar stay opaque.
    if (!Effect_SetTransparentColor(im.escutelle, f.couleurFondEscutelle,
                                    AlphaTransparence(f.optTransparence), 0))
      return messageEtape("Error - 7"), false;
    if (!Effect_OverlayPicture(im.fond, im.escutelle, 0, escY, 255))
      return messageEtape("Error - 8"), false;
  } else if (!sous) {
    if (!Effect_OverlayPicture(im.fond, im.escutelle, 0, escY, 255))
      return messageEtape("Error - 10"), false;
  } else {
    if (!Effect_OverlayPicture(im.fond, im.escutelle, 0, escY, 255))
      return messageEtape("Error - 11"), false;
  }

  // Everything succeeded: the text, then the job state.
  ViderChampsInutilises(f);
  // Built before any job field changes, so it reads the previous state of the job.
  const TexteMetadonnees meta =
      ConstruireTexteMetadonnees(f, st, j, largeurFormatee, clockseam::now());

  ImageHandle ancienTravail = j.ImageTravail;
  // Ownership moves to the job; clearing im.fond stops the Images destructor from freeing it.
  j.ImageTravail = im.fond;
  im.fond = nullptr;
  liberer(j, ancienTravail);
  // Only a resampled photo replaces ImageFormatee; otherwise the original stays in place.
  if (im.photo) {
    ImageHandle ancienneFormatee = j.ImageFormatee;
    j.ImageFormatee = im.photo;
    im.photo = nullptr;
    liberer(j, ancienneFormatee);
  }
  j.LargeurFormatee = largeurFormatee;
  j.HauteurFormatee = hauteurFormatee;
  j.Largeur = Info_Width(j.ImageTravail);
  j.Hauteur = Info_Height(j.ImageTravail);
  // The aspect ratio of the composed image, for example 800 by 600 gives 1.333.
  j.Cadrage = static_cast<float>(j.Largeur) / static_cast<float>(j.Hauteur);
  j.CommentaireImage = meta.texte;
  j.ImageFinale = true;
  meta.appliquer(j);
  return true;
}

bool ConstruireImage(ComposerFields& f, ComposerState& st, JobState& j, Canvas& picEscutelle,
                     const BoitesListes& boites) {
  // The build uses the freshly drawn image and runs only when the drawing left EchelleValide true.
  if (!DessinerEscutelle(f, st, j, picEscutelle)) return false;
  if (!ConstruireImageFinal(f, st, j, picEscutelle.image())) return false;
  MemoriserComposition(f, j);
  AjouterNouveauxElements(f, boites);
  return true;
}

}  // namespace escutelle
