#pragma once
// The crop frame: a rectangle over the reduced view of the working image, kept in step
// between display pixels (the view) and working pixels (the image), with the escutelle
// band along its bottom, and the checks a crop must pass.
#include <QString>
#include <cstdint>
#include <optional>

namespace retouch {

// A shape over the view, in display pixels.
struct ShapeRect {
  float left = 0, top = 0, width = 0, height = 0;
};

class CropFrame {
 public:
  struct Image {
    int32_t largeur = 0, hauteur = 0;                    // the working image
    int32_t largeurAffichage = 0, hauteurAffichage = 0;  // its reduced view
    int16_t largeurSortie = 0;                           // output width
    float cadrageSortie = 0;                             // output width / height
    bool secondFormatage = false;                        // made by the program before
  };
  explicit CropFrame(const Image& image) : im_(image) {}
  const Image& image() const { return im_; }

  // The window's values, named as the window names them.
  float FacteurAffichage = 0;  // working pixels per display pixel
  int32_t LargeurCadre = 0, HauteurCadre = 0;
  float XCadreAffichage = 0, YCadreAffichage = 0;  // recorded top-left, display pixels
  int32_t XCadre = 0, YCadre = 0, DroiteCadre = 0, BasCadre = 0;
  float RatioCadre = 0;
  float RatioEscutelle = 0;
  int32_t ValeurCurseurSortie = 0;
  bool GlissementCadre = false;
  ShapeRect cadre;  // the frame
  ShapeRect bande;  // the escutelle band

  static constexpr int kSliderMax = 10000;

  // Resets the values and takes the output format's ratio; the slider's start follows the
  // output width (held to the slider's range when the output is wider than the image).
  void initialiserDebut();
  // Sizes the frame to the output width and the band under it; the frame does not move.
  void initialiserFin();
  // Working-pixel values from the display values.
  void AfficherTailleCadre();

  // A slider movement: the value it keeps (held at the start unless the minimum is
  // released) and the frame sized from it, growing right and down.
  int curseur(int value, int selStart, bool debride);
  // The frame sized to the output width at the current ratio (after a ratio choice).
  void cadreAuFormatDeSortie();
  // The frame sized to a fixed size in working pixels.
  void cadreTailleFixe(double largeur, double hauteur);

  // The mouse on the view.
  void pointerDown(float x, float y, bool locked);
  void pointerMove(float x, float y);
  void pointerUp() { GlissementCadre = false; }
  // The lock: frame and band to the top-left corner.
  void bloquer();

  // Texts of the labels and the caption.
  QString texteLargeur() const;   // "L: 800"
  QString texteHauteur() const;   // "H: 600"
  QString texteRatio() const;     // "R=1: 2", empty for an image made by the program
  QString textePositionX() const; // "G: 120"
  QString textePositionY() const; // "H: 36"
  QString titre() const;          // " Ostravel : Recadrer, ratio = 1,333 x 1"

  // Why the frame cannot be cropped, or nothing. apnLarg/apnHaut: the output format as
  // set; debride: the minimum width released.
  std::optional<QString> refus(int16_t apnLarg, int16_t apnHaut, bool debride) const;

 private:
  void placerBande();
  Image im_;
};

// The ratio of an option of the ratio panel: 0 the output format's (to 3 decimals),
// 1 "1.5" (1.504), 2 "1.206", 3 "1.0"; option 4 is typed.
float ratioOption(int option, float cadrageSortie);
// A typed ratio with its decimal mark brought to the locale's separator.
QString separateurLocal(QString text, const QString& separateur);
// The band is shown for the output format's own ratio, when the escutelle goes on the image.
bool bandeVisible(float ratioCadre, float cadrageSortie, bool escutelleSurImage);
// The fixed-size refusal, or nothing: a size larger than the image.
std::optional<QString> refusTailleFixe(double largeur, double hauteur, int32_t largeurImage, int32_t hauteurImage);

}  // namespace retouch
