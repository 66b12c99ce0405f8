/*
 * Keeps a crop frame drawn over the reduced view in step with its size and position in working
 * pixels. The slider, a ratio choice or a fixed size set the frame's display width and height,
 * re-place the escutelle band where they need to, and call AfficherTailleCadre, which multiplies
 * by FacteurAffichage to get the working-pixel values that refus checks against the image. Mouse
 * moves change only the display position; the labels recompute positions from it directly. Free
 * functions supply the ratio panel's values and the fixed-size check.
 */
#include "retouch/CropFrame.h"

#include <algorithm>

#include "platform/Numbers.h"
#include "platform/Ui.h"

namespace retouch {

namespace {
// A product of single-precision values stored into a whole number: half to even.
int32_t entier(float v) { return static_cast<int32_t>(num::roundHalfEven(static_cast<double>(v))); }
}  // namespace

void CropFrame::initialiserDebut() {
  LargeurCadre = HauteurCadre = 0;
  FacteurAffichage = 0;
  XCadreAffichage = YCadreAffichage = 0;
  XCadre = YCadre = DroiteCadre = BasCadre = 0;
  RatioCadre = RatioEscutelle = 0;
  RatioCadre = im_.cadrageSortie;
  RatioEscutelle = 562.0f / 40.0f;
  // This sets FacteurAffichage, which initialiserFin needs; the frame is still zero, so its sizes
  // come out 0.
  AfficherTailleCadre();
  // An output 1200 wide on a 4000-wide image starts the slider at 3000; an image of width 0 starts
  // it at 0.
  const double start = im_.largeur > 0 ? num::roundHalfEven(double(im_.largeurSortie) / im_.largeur * kSliderMax) : 0;
  // An output wider than the image would start the slider past its end.
  ValeurCurseurSortie = static_cast<int32_t>(std::min<double>(start, kSliderMax));
}

void CropFrame::initialiserFin() {
  // With a factor of 4, an output width of 1200 gives a frame 300 display pixels wide; a 1.5 ratio
  // then makes it 200 high.
  if (FacteurAffichage != 0) cadre.width = static_cast<float>(im_.largeurSortie) / FacteurAffichage;
  if (RatioCadre != 0) cadre.height = cadre.width / RatioCadre;
  placerBande();
  AfficherTailleCadre();
}

void CropFrame::placerBande() {
  bande.width = cadre.width;
  // The band spans the frame's width and has the height that width divided by RatioEscutelle
  // gives.
  bande.height = RatioEscutelle != 0 ? cadre.width / RatioEscutelle : 0;
  // The band's bottom edge sits on the frame's bottom edge.
  bande.top = cadre.top + cadre.height - bande.height;
  bande.left = cadre.left;
}

void CropFrame::AfficherTailleCadre() {
  // With no view size nothing is recomputed and the earlier values stay.
  if (im_.largeurAffichage == 0 && im_.hauteurAffichage == 0) return;
  // A 4000-wide image shown 1000 wide gives 4 working pixels per display pixel.
  FacteurAffichage = static_cast<float>(static_cast<double>(im_.largeur) / im_.largeurAffichage);
  LargeurCadre = entier(cadre.width * FacteurAffichage);
  HauteurCadre = entier(cadre.height * FacteurAffichage);
  XCadre = entier(XCadreAffichage * FacteurAffichage);
  YCadre = entier(YCadreAffichage * FacteurAffichage);
  // The right and bottom edges in working pixels are what refus compares with the image size.
  DroiteCadre = LargeurCadre + XCadre;
  BasCadre = HauteurCadre + YCadre;
}

int CropFrame::curseur(int value, int selStart, bool debride) {
  // The kept value is returned so the window can put the slider back at the minimum.
  if (!debride && value < selStart) value = selStart;
  const float largeurVue = static_cast<float>(im_.largeurAffichage);
  // On a 1000-wide view, value 5000 gives a frame 500 wide; the height is that width over the
  // ratio, or 0 without a ratio.
  cadre.width = largeurVue * static_cast<float>(value) / kSliderMax;
  cadre.height = RatioCadre != 0 ? (largeurVue / RatioCadre) * static_cast<float>(value) / kSliderMax : 0;
  placerBande();
  AfficherTailleCadre();
  return value;
}

void CropFrame::cadreAuFormatDeSortie() {
  if (FacteurAffichage != 0) cadre.width = static_cast<float>(im_.largeurSortie) / FacteurAffichage;
  if (RatioCadre != 0) cadre.height = cadre.width / RatioCadre;
  AfficherTailleCadre();
}

void CropFrame::cadreTailleFixe(double largeur, double hauteur) {
  // An 800 by 600 size sets the ratio to about 1.333; at a factor of 4 the frame is 200 display
  // pixels wide.
  RatioCadre = static_cast<float>(largeur / hauteur);
  if (FacteurAffichage != 0) cadre.width = static_cast<float>(largeur / FacteurAffichage);
  if (RatioCadre != 0) cadre.height = cadre.width / RatioCadre;
  AfficherTailleCadre();
}

void CropFrame::pointerDown(float x, float y, bool locked) {
  // While locked a press only stops any drag and leaves the frame where it is.
  if (locked) {
    GlissementCadre = false;
    return;
  }
  GlissementCadre = true;
  // The press itself centres the frame on the mouse.
  pointerMove(x, y);
}

// Nothing holds the frame inside the view: the crop's checks catch a frame that sticks out.
void CropFrame::pointerMove(float x, float y) {
  // Points left of or above the view are ignored.
  if (!GlissementCadre || x < 0 || y < 0) return;
  // At x = 400 a frame 200 wide gets its left edge at 300.
  XCadreAffichage = x - cadre.width / 2;
  YCadreAffichage = y - cadre.height / 2;
  cadre.left = XCadreAffichage;
  cadre.top = YCadreAffichage;
  bande.left = XCadreAffichage;
  bande.top = cadre.height - bande.height + YCadreAffichage;
}

void CropFrame::bloquer() {
  // The edges DroiteCadre and BasCadre keep their values until the next AfficherTailleCadre.
  cadre.left = cadre.top = 0;
  XCadreAffichage = YCadreAffichage = 0;
  XCadre = YCadre = 0;
  bande.left = 0;
  bande.top = cadre.height - bande.height;
}

QString CropFrame::texteLargeur() const { return QStringLiteral("L: %1").arg(LargeurCadre); }
QString CropFrame::texteHauteur() const { return QStringLiteral("H: %1").arg(HauteurCadre); }

QString CropFrame::texteRatio() const {
  if (im_.secondFormatage || im_.largeurSortie == 0) return {};
  // A frame 2400 wide for an output 1200 wide shows "R=1: 2"; the ratio is rounded to two
  // decimals.
  const double r = num::roundTo(static_cast<double>(LargeurCadre) / im_.largeurSortie, 2);
  return QStringLiteral("R=1: ") + num::singleToText(static_cast<float>(r));
}

QString CropFrame::textePositionX() const {
  // Computed from the display position, so the label follows a drag without AfficherTailleCadre
  // running.
  return QStringLiteral("G: %1").arg(entier(XCadreAffichage * FacteurAffichage));
}

QString CropFrame::textePositionY() const {
  return QStringLiteral("H: %1").arg(entier(YCadreAffichage * FacteurAffichage));
}

QString CropFrame::titre() const {
  return QStringLiteral(" ") + ui::programTitle() + QStringLiteral(" : Recadrer, ratio = ") +
         num::doubleToText(num::roundTo(static_cast<double>(RatioCadre), 3)) + QStringLiteral(" x 1");
}

std::optional<QString> CropFrame::refus(int16_t apnLarg, int16_t apnHaut, bool debride) const {
  // The overflow check applies even when the minimum width is released.
  if (DroiteCadre > im_.largeur || BasCadre > im_.hauteur)
    return QStringLiteral("Cadre plus large que l'image ou débordant !");
  if (!debride) {
    // An output width of exactly 750 requires 750; a wider output requires its own width, and a
    // narrower one sets no minimum.
    if (apnLarg == 750 && LargeurCadre < 750) return QStringLiteral("Cadre plus petit que %1 pix. de largeur").arg(750);
    if (apnLarg > 750 && LargeurCadre < apnLarg)
      return QStringLiteral("Cadre plus petit que le format de sortie choisit !\r\n%1 x %2").arg(apnLarg).arg(apnHaut);
  }
  return std::nullopt;
}

float ratioOption(int option, float cadrageSortie) {
  switch (option) {
    case 1: return 1.504f;
    case 2: return 1.206f;
    case 3: return 1.0f;
    // Option 0, or any unlisted option, gives the output ratio to three decimals: 1.33333 becomes
    // 1.333.
    default: return static_cast<float>(num::roundTo(static_cast<double>(cadrageSortie), 3));
  }
}

QString separateurLocal(QString text, const QString& separateur) {
  // Only "," or "." as separator changes the text; any other leaves it as typed.
  if (separateur == u",")
    text.replace(u'.', u',');
  else if (separateur == u".")
    text.replace(u',', u'.');
  return text;
}

bool bandeVisible(float ratioCadre, float cadrageSortie, bool escutelleSurImage) {
  // Compares exactly against the value ratioOption gives for option 0, so the band shows when that
  // ratio is chosen or typed as the same value.
  return ratioCadre == static_cast<float>(num::roundTo(static_cast<double>(cadrageSortie), 3)) && escutelleSurImage;
}

std::optional<QString> refusTailleFixe(double largeur, double hauteur, int32_t largeurImage, int32_t hauteurImage) {
  // A size equal to the image's passes; only a larger one is refused.
  if (largeur > largeurImage || hauteur > hauteurImage)
    return QStringLiteral("Dimensions du cadre supérieurs à l'image !\r\nVeuillez corriger : Max = %1 x %2")
        .arg(largeurImage)
        .arg(hauteurImage);
  return std::nullopt;
}

}  // namespace retouch
