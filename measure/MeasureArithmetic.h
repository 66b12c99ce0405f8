#pragma once
// The arithmetic of the measuring window, apart from the window: what a trace measures,
// its angle, the value shown in each mode, the magnifier's region and the scale found by
// scale recovery. Display pixels are pixels of the reduced copy; working pixels are
// pixels of the working image (display pixels x the display ratio).
#include <QString>
#include <cstdint>
#include <optional>

namespace mesure {

// Kinds of trace, as the option buttons number them.
enum Trace : int { TraceHorizontal = 0, TraceVertical = 1, TraceLibre = 2 };

// The measured length of a trace from (x0, y0) to the pointer (x, y), in display pixels:
// a horizontal trace its horizontal extent, a vertical one its vertical extent, a free
// one the straight distance. Only what is drawn is measured, so pointer drift along the
// other axis does not lengthen a held trace.
float longueurTrace(int trace, float x0, float y0, float x, float y);

// Direction of the segment from (x0, y0) to (x, y) in degrees counter-clockwise from the
// right, screen y turned upward, 0 to below 360. At the start point itself the previous
// angle stays.
double calculAngle(float x0, float y0, float x, float y, double previous);
// "Angle = 45°": the angle rounded half to even.
QString texteAngle(double angle);

// What the value of a trace depends on besides its length.
struct ContexteMesure {
  int mode = 0;                    // 0 calibrate, 1 recover a scale, 2 measure
  float ratio = 0;                 // working pixels per display pixel
  bool imageFinale = false;        // the working image is the composed one
  float micronsParPixel = 0;       // scale of the final image
  bool echelleTemporaire = false;  // a recovered scale is in force
  float valeurEchelleTemporaire = 0;
};
// The text shown for a trace of `longueur` display pixels: working pixels (modes 0, 1)
// or micrometres to one decimal (mode 2), in the user's locale without trailing zeros.
// Nothing when the value is to stay as it was (mode 2 with no scale, any other mode).
std::optional<QString> valeurMesure(const ContexteMesure& c, float longueur);

// The magnifier box shows 100 x 100 working pixels around the point clicked.
constexpr int kCoteLoupe = 100;
struct RegionLoupe {
  float cx = 0, cy = 0;  // corner in working pixels, unrounded
  int left = 0, top = 0; // corner rounded half to even
  bool dansImage = false;
};
// The region around the display point (x0, y0): it must lie inside a working image of
// `largeur` x `hauteur` with a margin of one pixel on the right and at the bottom.
RegionLoupe regionLoupe(float ratio, float x0, float y0, int largeur, int hauteur);
// A position released in the box, held inside it.
float dansLoupe(float v);
// Distance between the two points of the magnifier, working pixels, rounded half to even.
int32_t longueurLoupe(float x1, float y1, float x2, float y2);

// Scale recovery: the micrometre value typed, when it is a number of the user's locale
// above 0.
std::optional<float> micronsValides(const QString& text);
// Micrometres per working pixel; nothing for a trace of no length.
std::optional<float> echelleRecuperee(float microns, float pixels);

}  // namespace mesure
