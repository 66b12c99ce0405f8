/*
 * Keeps the image half of the shared job record consistent across a close, a fresh load and each
 * change of the working image. Freeing the images and clearing the per-image values are separate
 * calls. InitialiserImage takes its sizes from ImageTravail, so that image must already be in
 * place. RecalerImageTravailLogic rebuilds the reduced display copy from ImageTravail and the
 * current Largeur and Hauteur. When any of its steps fails, the copy is freed and its sizes and
 * ratio are left at 0.
 */
#include "core/ImageState.h"

#include "core/JobState.h"
#include "platform/Numbers.h"
#include "platform/imagekit/ImageKit.h"

// Each handle is passed to IO_DestroyImage, but the fields of job are not set back to nullptr
// here.
void libererImagesDuTravail() {
  IO_DestroyImage(job.ImageAvantRetouche);
  IO_DestroyImage(job.ImageTravail);
  IO_DestroyImage(job.ImageFormatee);
  IO_DestroyImage(job.ImageAffichageReduit);
  IO_DestroyImage(job.ImageFiltreTravail);
}

// Only these fields are reset. The image handles, the description texts and the other sizes keep
// their values until InitialiserImage runs on the next load.
void viderEtatImage() {
  job.Hauteur = 0;
  job.Largeur = 0;
  job.Cadrage = 0;
  job.PathOrigine.clear();
  job.PoidsFichier = 0;
  job.ImagePivotee = false;
  job.ImageFinale = false;
  job.MesureTemp = false;
  job.EtapeTravail = 0;
}

void InitialiserImage() {
  JobState& j = job;
  // w and h start at 0, so the aspect guard below still sees a height of 0 if nothing is filled
  // in.
  int w = 0, h = 0;
  Info_ALL(j.ImageTravail, w, h);
  j.LargeurOrigine = w;
  j.HauteurOrigine = h;
  j.Largeur = j.LargeurInitiale = w;
  j.Hauteur = h;
  j.ImagePivotee = false;
  j.LargeurRecadrer = j.HauteurRecadrer = 0;
  j.CadrageRecadrer = 0;
  // The aspect is width over height: 1600 x 1200 gives 1.333. A zero height gives 0 rather than an
  // infinite ratio.
  j.Cadrage = j.CadrageOrigine = h != 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
  // A square image counts as landscape, since only w < h is portrait.
  j.ImagePortrait = w < h;

  j.PathOrigine.clear();
  j.PoidsFichier = 0;
  // Every description text is emptied in one pass over pointers to the fields. A field left out of
  // this list keeps the previous image's text.
  for (QString* f : {&j.TitreImage, &j.NomAuteur, &j.Eclairage, &j.Provenance, &j.Coloration,
                     &j.Preparation, &j.Microscope, &j.Modele, &j.Objectif, &j.EchellePix,
                     &j.EchelleMic, &j.Application, &j.TexteExif1, &j.TexteExif2,
                     &j.CommentaireImage, &j.DateImage, &j.DateObservation,
                     &j.MetaLargeurOrigine, &j.MemoMicroscope, &j.MemoApPhoto, &j.MemoObjectif,
                     &j.MemoPixels, &j.MemoMicrons, &j.MotClef, &j.MicroscopeManuel,
                     &j.ObjectifManuel, &j.ApPhotoManuel})
    f->clear();
  // The two unit fields get fixed texts rather than being emptied.
  j.UniteEtalon = QStringLiteral("um");
  j.UniteObj = QStringLiteral("x");
  j.ExtrapolationFoc = false;
  j.TraitementNum.fill(0);
  j.FocaleAPN = 0;
  j.DigitalZoom = 0;
  j.ImageFinale = j.Annotations = j.MesureTemp = j.SecondFormatage = false;
  j.ReductionImage = 0;
  j.LargeurFormatee = j.HauteurFormatee = 0;
  j.CadrageFormatee = 0;
  j.ModeMesure = 0;
  j.ExtrapolDepuisEscutelle = j.AppelDepuisGenMesures = j.bNouvelleTableMesure = false;
  j.MemoTraitements.fill(0);
  j.MicronsParPixel = 0;
  j.MemoUniteObj = 0;
  j.MemoOmbrage = false;
  for (auto& c : j.Classement) c.clear();
}

QString RecalerImageTravailLogic() {
  JobState& j = job;
  // Measuring format 1 selects the 750 x 562 box; any other value selects 640 x 480.
  const bool large = num::val(j.ChoixFormatMesure) == 1;
  const int boxW = large ? 750 : 640;
  const int boxH = large ? 562 : 480;

  // The old reduced copy is freed and the display values are zeroed first, so an early return
  // never leaves a stale copy behind.
  IO_DestroyImage(j.ImageAffichageReduit);
  j.LargeurAffichage = j.HauteurAffichage = 0;
  j.RatioAffichage = 0;
  // fail repeats that reset and turns the imaging kit's last error into the returned message.
  auto fail = [&j] {
    IO_DestroyImage(j.ImageAffichageReduit);
    j.LargeurAffichage = j.HauteurAffichage = 0;
    j.RatioAffichage = 0;
    return QStringLiteral("Error - ") + Error_GetLast();
  };
  if (!IO_Copy(j.ImageTravail, j.ImageAffichageReduit)) return fail();

  // The final image fits the large box as it is: shown at full size.
  if (j.ImageFinale && large && j.Largeur == 750) {
    j.LargeurAffichage = 750;
    j.HauteurAffichage = j.Hauteur;
    j.RatioAffichage = 1;
    return {};
  }
  int w = 0, h = 0;
  // The longer side is capped to the box and the other side follows the same ratio. For 2000 x
  // 1500 in the 640 box: w = 640, r = 3.125, h = 1500 / 3.125 = 480. A smaller image keeps its
  // size, since min gives r = 1. A square image takes the height branch.
  if (j.Largeur > j.Hauteur) {
    w = std::min(boxW, j.Largeur);
    const float r = static_cast<float>(j.Largeur) / static_cast<float>(w);
    h = static_cast<int>(num::roundHalfEven(num::roundTo(j.Hauteur / r, 2)));
  } else {
    h = std::min(boxH, j.Hauteur);
    const float r = static_cast<float>(j.Hauteur) / static_cast<float>(h);
    w = static_cast<int>(num::roundHalfEven(num::roundTo(j.Largeur / r, 2)));
  }
  if (!Effect_Resize(j.ImageAffichageReduit, w, h, 3)) return fail();
  // The ratio follows the size the copy really has.
  Info_ALL(j.ImageAffichageReduit, w, h);
  j.LargeurAffichage = w;
  j.HauteurAffichage = h;
  // The ratio maps display pixels back to working pixels: 2000 / 640 = 3.125. A zero width after
  // the resize gives 0.
  j.RatioAffichage = w > 0 ? static_cast<float>(j.Largeur) / static_cast<float>(w) : 0.0f;
  return {};
}
