#include "escutelle/FinalImage.h"

#include <QPoint>

#include "escutelle/ComposerLayout.h"
#include "escutelle/EscutelleDrawing.h"
#include "escutelle/EscutelleKit.h"
#include "escutelle/MetadataText.h"
#include "platform/Clock.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"

namespace escutelle {
namespace {

void messageEtape(const char* tete) {
  ui::MsgBox(QString::fromUtf8(tete) + Error_GetLast() + QStringLiteral("\r\nin Sub ConstruireImageFinal"));
}

void messageKit() { ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast()); }

// Frees the images of a build that did not go through.
struct Images {
  FIBITMAP* fond = nullptr;
  FIBITMAP* escutelle = nullptr;
  FIBITMAP* photo = nullptr;  // a resampled copy of ImageFormatee, when one was needed
  FIBITMAP* resultat = nullptr;
  ~Images() {
    kit::detruire(fond);
    kit::detruire(escutelle);
    kit::detruire(photo);
    kit::detruire(resultat);
  }
};

bool partage(const JobState& j, FIBITMAP* h) {
  return h && (h == j.ImageTravail || h == j.ImageFormatee || h == j.ImageAvantRetouche ||
               h == j.ImageFiltreTravail || h == j.ImageAffichageReduit);
}

// Frees a handle the job no longer names.
void liberer(JobState& j, FIBITMAP* h) {
  if (h && !partage(j, h)) kit::detruire(h);
}

}  // namespace

bool CopierAvantRetouche(JobState& j) {
  if (j.Annotations || j.ImageFinale) return true;
  FIBITMAP* copie = kit::copier(j.ImageTravail);
  if (!copie) {
    messageKit();
    return false;
  }
  FIBITMAP* ancienne = j.ImageAvantRetouche;
  j.ImageAvantRetouche = copie;
  liberer(j, ancienne);
  return true;
}

int EscutelleY(const ComposerState& st, const JobState& j) {
  int y = st.HauteurFond - st.HauteurEscutelle;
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
    case 1: return 100;
    case 2: return 0;
    default: return 255;
  }
}

bool ConstruireImageFinal(ComposerFields& f, ComposerState& st, JobState& j,
                          const QImage& escutelle) {
  struct RemiseAZero {
    ComposerState& st;
    ~RemiseAZero() { st.LongueurEchellePix = 0; }
  } remise{st};

  const bool sous = escutelleSous(j);
  const int escY = EscutelleY(st, j);
  Images im;

  im.fond = kit::creerUni(st.LargeurFond, st.HauteurFond, f.couleurFond);
  if (!im.fond) return messageEtape("Error - 1:"), false;
  im.escutelle = kit::depuisQImage(escutelle);
  if (!im.escutelle) return messageEtape("Error  - 2"), false;

  // One pixel too wide or too narrow: resampled to the background's width, on a copy so
  // that a later failure leaves the formatted photo as it was.
  FIBITMAP* photo = j.ImageFormatee;
  if (!photo) {
    imagekit::setLastError(QStringLiteral("no formatted image"));
    return messageEtape("Error - 3"), false;
  }
  const int ecartLargeur = kit::largeur(photo) - st.LargeurFond;
  if (ecartLargeur == 1 || ecartLargeur == -1) {
    im.photo = kit::copier(photo);
    if (!im.photo || !kit::redimensionner(im.photo, st.LargeurFond, kit::hauteur(photo), 2))
      return messageKit(), false;
    photo = im.photo;
  }
  if (!sous) {
    const int ecartHauteur = kit::hauteur(photo) - st.HauteurFond;
    if (ecartHauteur == 1 || ecartHauteur == -1) {
      if (!im.photo) {
        im.photo = kit::copier(photo);
        if (!im.photo) return messageKit(), false;
      }
      if (!kit::redimensionner(im.photo, kit::largeur(im.photo), st.HauteurFond, 3))
        return messageKit(), false;
      photo = im.photo;
    }
  }
  const int largeurFormatee = kit::largeur(photo);
  const int hauteurFormatee = kit::hauteur(photo);

  const QPoint p = PositionPhoto(f.optAlign, st, escY, largeurFormatee, hauteurFormatee);
  if (!kit::coller(im.fond, photo, p.x(), p.y(), 255)) {
    static const char* const tetes[] = {"Error - 3", "Error - 4", "Error - 5"};
    return messageEtape(tetes[f.optAlign >= 0 && f.optAlign <= 2 ? f.optAlign : 0]), false;
  }

  const int alpha = AlphaTransparence(f.optTransparence);
  if (!sous && f.optTransparence != 0) {
    if (!kit::collerTransparent(im.fond, im.escutelle, 0, escY, f.couleurFondEscutelle, alpha))
      return messageEtape("Error - 8"), false;
  } else if (!sous) {
    if (!kit::coller(im.fond, im.escutelle, 0, escY, 255)) return messageEtape("Error - 10"), false;
  } else {
    if (!kit::coller(im.fond, im.escutelle, 0, escY, 255)) return messageEtape("Error - 11"), false;
  }

  im.resultat = kit::copier(im.fond);
  if (!im.resultat) return messageKit(), false;

  // Everything succeeded: the text, then the job state.
  ViderChampsInutilises(f);
  const TexteMetadonnees meta =
      ConstruireTexteMetadonnees(f, st, j, largeurFormatee, clockseam::now());

  FIBITMAP* ancienTravail = j.ImageTravail;
  j.ImageTravail = im.resultat;
  im.resultat = nullptr;
  liberer(j, ancienTravail);
  if (im.photo) {
    FIBITMAP* ancienneFormatee = j.ImageFormatee;
    j.ImageFormatee = im.photo;
    im.photo = nullptr;
    liberer(j, ancienneFormatee);
  }
  j.LargeurFormatee = largeurFormatee;
  j.HauteurFormatee = hauteurFormatee;
  j.Largeur = kit::largeur(j.ImageTravail);
  j.Hauteur = kit::hauteur(j.ImageTravail);
  j.Cadrage = static_cast<float>(j.Largeur) / static_cast<float>(j.Hauteur);
  j.CommentaireImage = meta.texte;
  j.ImageFinale = true;
  meta.appliquer(j);
  return true;
}

bool ConstruireImage(ComposerFields& f, ComposerState& st, JobState& j, Canvas& picEscutelle,
                     const BoitesListes& boites) {
  if (!DessinerEscutelle(f, st, j, picEscutelle)) return false;
  if (!ConstruireImageFinal(f, st, j, picEscutelle.image())) return false;
  MemoriserComposition(f, j);
  AjouterNouveauxElements(f, boites);
  return true;
}

}  // namespace escutelle
