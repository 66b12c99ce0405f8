#pragma once
// What a trace on the measuring window's picture does, apart from the window: the trace
// of modes 0 to 2, the hand-over at its release, the point counter, the magnifier's steps
// and the recovered scale. The window passes the mouse events on (positions in display
// pixels of the picture), draws what each answer asks for and does the rest (panels,
// notebook, messages). The fields keep the names the window has always had.
#include <QString>
#include <cstdint>
#include <optional>

// Outside the measure namespace: the window's header carries this class, and code that
// includes the window keeps its own names.
class MeasureTrace {
 public:
  // What a trace reads of the job and of the window's switches at each event.
  struct Context {
    int mode = 0;               // ModeMesure: 0 calibrate, 1 recover a scale, 2 measure
    int trace = 2;              // the kind of trace chosen (optLigne): 0 horizontal, 1 vertical, 2 free
    bool loupe = false;         // the magnifier switch is ticked
    int largeur = 0;            // working image, pixels
    int hauteur = 0;
    int largeurAffichage = 0;   // display copy, pixels
    float ratio = 0;            // RatioAffichage: working pixels per display pixel
    bool imageFinale = false;   // the working image is the composed one
    float micronsParPixel = 0;  // scale of the final image
  };

  // A segment to draw on the picture, display pixels.
  struct Segment {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const Segment&) const = default;
  };

  // The working-image region a magnifier box shows: its corner, rounded, and whether it
  // lies inside the image.
  struct Box {
    int left = 0, top = 0;
    bool inside = false;
  };

  // ---- the trace ----
  float XDepart = 0, YDepart = 0;  // the last left-button press
  float LongueurTrace = 0;         // display pixels (working pixels after the magnifier)
  double AngleTrace = 0;
  // ---- the scale recovered in mode 1 ----
  float EchelleTemporaire = 0;
  bool bEchelleTemporaire = false;
  // ---- the point counter (mode 2) ----
  bool bModeCompteur = false;
  int16_t NbPoints = 0;
  // ---- the magnifier (mode 0): 0 waiting for point 1, 1 box of point 1 open, 2 point 1
  // validated, 3 box of point 2 open, 4 both points validated ----
  int16_t EtapeLoupe = 0;
  float XCadre1 = 0, YCadre1 = 0, XCadre2 = 0, YCadre2 = 0;  // box corners, working pixels
  float XPoint1 = 0, YPoint1 = 0, XPoint2 = 0, YPoint2 = 0;  // points, working pixels
  bool bErreurLoupe = false;

  // The cross-hair follows the pointer unless points are being counted.
  bool crossHairFollows() const { return !bModeCompteur; }

  // A press on the picture (button 1 is the left one).
  struct Press {
    bool started = false;       // a trace starts at (XDepart, YDepart)
    float ratio = 0;            // the display ratio to keep, when a trace starts
    bool noDisplayCopy = false; // a trace cannot start: the display copy has no width
  };
  Press press(const Context& c, int button, float x, float y);

  // A move over the picture with `button` held (0 for none).
  struct Move {
    bool traced = false;              // the picture is cleared; angle and position shown
    std::optional<Segment> segment;   // the trace to draw
    std::optional<QString> value;     // the new measured value, when it changes
    enum PixTemp { KeepPixTemp, CopyValue, ClearPixTemp } pixTemp = KeepPixTemp;
  };
  Move move(const Context& c, int button, float x, float y);

  // What the release of a trace hands on.
  enum Release {
    Nothing,
    OfferNewTable,   // mode 0: a trace longer than 10 display pixels
    AskMicrons,      // mode 1: the scale-recovery panel, whatever the length
    ToNotebook,      // mode 2: the value goes to an open notebook
  };
  Release release(const Context& c, int button) const;

  // A click on the picture: a counted point at the last press, and/or the magnifier box
  // to open (1 or 2, the point it is for; 0 none).
  struct Click {
    bool counted = false;
    int box = 0;
  };
  Click click(const Context& c);

  // The magnifier region for the box being opened, around the last press. Its corner is
  // kept for the point it is for; a region outside the image starts the magnifier over.
  Box openBox(const Context& c);
  // Once box 1 or 2 is drawn: the step moves on, unless the region was refused.
  void afterBox(int box);
  // A release inside the box, box pixels: the point of the open box.
  void releaseInBox(float x, float y);

  // "Valider ce pointage".
  struct Validation {
    enum Kind { Nothing, PointingError, FirstPoint, SecondPoint, HideCrossHair } kind = Nothing;
    Segment segment;   // SecondPoint: display pixels, from point 1 to point 2
    int32_t length = 0; // SecondPoint: working pixels, whole
  };
  Validation validateBox(float ratio);

  // Scale recovery: `microns` as typed, `pixels` the traced length as shown. Throws the
  // conversion's error for pixels that are not a number and error 11 for a length of 0,
  // before anything changes; false for a refused micrometre value.
  bool acceptScale(const QString& microns, const QString& pixels);
  void cancelScale();

  // The counter's buttons: on, off (the count goes back to 0), and back to 0.
  void startCounting();
  void stopCounting();
  void clearCount();

  // Sets AngleTrace for the segment from the start to (x, y).
  void CalculAngle(float x, float y);
  // Forgets the trace (the window clears its picture and boxes).
  void ReinitialiserMesure();
  // Back to step 0 of the magnifier.
  void ReinitialiserLoupe();
};
