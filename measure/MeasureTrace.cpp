/*
 * Follows a trace through the window's mouse events. press records the start and the display
 * ratio, move recomputes angle and length and returns the segment and value to draw, and release
 * says what to hand on. In counter mode presses and clicks only count points. The magnifier runs
 * through its steps in order: click names the box, openBox places it, afterBox moves 0→1 or 2→3,
 * releaseInBox sets the point, and validateBox moves 1→2 and 3→4. acceptScale sets the recovered
 * scale that move uses in mode 2.
 */
#include "measure/MeasureTrace.h"

#include "core/SharedRoutines.h"
#include "measure/MeasureArithmetic.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"

using namespace mesure;

MeasureTrace::Press MeasureTrace::press(const Context& c, int button, float x, float y) {
  Press p;
  if (button != 1) return p;
  // In counter mode a press only records the point in mode 2 and never starts a trace.
  if (c.mode == 2 && bModeCompteur) {
    // The point the click will count.
    XDepart = x;
    YDepart = y;
  }
  if (bModeCompteur) return p;
  // A display width of 0 would make the ratio below a division by zero.
  if (c.largeurAffichage == 0) {
    p.noDisplayCopy = true;
    return p;
  }
  p.started = true;
  // Example: a working image 4000 wide shown 1000 wide gives a ratio of 4.
  p.ratio = static_cast<float>(c.largeur) / static_cast<float>(c.largeurAffichage);
  XDepart = x;
  YDepart = y;
  LongueurTrace = 0;
  AngleTrace = 0;
  return p;
}

MeasureTrace::Move MeasureTrace::move(const Context& c, int button, float x, float y) {
  Move m;
  if (button != 1 || c.loupe || bModeCompteur) return m;
  m.traced = true;
  CalculAngle(x, y);
  LongueurTrace = longueurTrace(c.trace, XDepart, YDepart, x, y);
  // A mode outside 0..2 still updates the angle and length but gives no value and no segment.
  if (c.mode < 0 || c.mode > 2) return m;

  ContexteMesure valeur;
  valeur.mode = c.mode;
  valeur.ratio = c.ratio;
  valeur.imageFinale = c.imageFinale;
  valeur.micronsParPixel = c.micronsParPixel;
  valeur.echelleTemporaire = bEchelleTemporaire;
  valeur.valeurEchelleTemporaire = EchelleTemporaire;
  m.value = valeurMesure(valeur, LongueurTrace);
  // In mode 2 the temporary pixel value is cleared only under a recovered scale; otherwise it is
  // kept.
  if (c.mode == 0 || c.mode == 1)
    m.pixTemp = Move::CopyValue;
  else if (bEchelleTemporaire)
    m.pixTemp = Move::ClearPixTemp;

  // The start point is always held; only the chosen direction is drawn.
  switch (c.trace) {
    case TraceHorizontal: m.segment = Segment{XDepart, YDepart, x, YDepart}; break;
    case TraceVertical: m.segment = Segment{XDepart, YDepart, XDepart, y}; break;
    default: m.segment = Segment{XDepart, YDepart, x, y}; break;
  }
  return m;
}

MeasureTrace::Release MeasureTrace::release(const Context& c, int button) const {
  if (button != 1) return Nothing;
  switch (c.mode) {
    // Only a plain trace longer than 10 display pixels offers a new table; magnifier and counter
    // traces never do.
    case 0: return !c.loupe && !bModeCompteur && LongueurTrace > 10 ? OfferNewTable : Nothing;
    case 1: return AskMicrons;
    case 2: return ToNotebook;
    default: return Nothing;
  }
}

MeasureTrace::Click MeasureTrace::click(const Context& c) {
  Click k;
  if (bModeCompteur) {
    k.counted = true;
    // The count is a 16-bit number: it stops at its largest value.
    if (NbPoints < 32767) ++NbPoints;
  }
  if (c.loupe && c.mode == 0) {
    // An open box is validated or cancelled before the next one.
    if (EtapeLoupe == 0)
      k.box = 1;
    else if (EtapeLoupe == 2)
      k.box = 2;
  }
  return k;
}

MeasureTrace::Box MeasureTrace::openBox(const Context& c) {
  // The box is centred on the last press, scaled to working pixels.
  const RegionLoupe r = regionLoupe(c.ratio, XDepart, YDepart, c.largeur, c.hauteur);
  if (EtapeLoupe == 0) {
    XCadre1 = r.cx;
    YCadre1 = r.cy;
  } else if (EtapeLoupe == 2) {
    XCadre2 = r.cx;
    YCadre2 = r.cy;
  }
  if (!r.dansImage) {
    // A second box outside the image drops the first point as well.
    ReinitialiserLoupe();
    bErreurLoupe = true;
  }
  return Box{r.left, r.top, r.dansImage};
}

void MeasureTrace::afterBox(int box) {
  // A refused region consumes the error flag and leaves the step at 0.
  if (bErreurLoupe)
    bErreurLoupe = false;
  else
    EtapeLoupe = box == 1 ? 1 : 3;
}

void MeasureTrace::releaseInBox(float x, float y) {
  // A release dragged out of the box counts at the box's edge.
  x = dansLoupe(x);
  y = dansLoupe(y);
  if (EtapeLoupe == 1) {
    XPoint1 = XCadre1 + x;
    YPoint1 = YCadre1 + y;
  } else if (EtapeLoupe == 3) {
    XPoint2 = XCadre2 + x;
    YPoint2 = YCadre2 + y;
  } else {
    // A release when no box is open clears both points.
    XPoint1 = YPoint1 = XPoint2 = YPoint2 = 0;
  }
}

MeasureTrace::Validation MeasureTrace::validateBox(float ratio) {
  Validation v;
  switch (EtapeLoupe) {
    case 1:
      // An x of exactly 0 is read as no point released in the box.
      if (XPoint1 == 0) {
        v.kind = Validation::PointingError;
        break;
      }
      EtapeLoupe = 2;
      v.kind = Validation::FirstPoint;
      break;
    case 2:
      v.kind = Validation::HideCrossHair;
      break;
    case 3:
      if (XPoint2 == 0) {
        v.kind = Validation::PointingError;
        break;
      }
      v.segment = Segment{XPoint1 / ratio, YPoint1 / ratio, XPoint2 / ratio, YPoint2 / ratio};
      // From here on LongueurTrace holds working pixels, not display pixels.
      LongueurTrace = CalculerDistance(XPoint1, XPoint2, YPoint1, YPoint2);
      v.length = longueurLoupe(XPoint1, YPoint1, XPoint2, YPoint2);
      EtapeLoupe = 4;
      v.kind = Validation::SecondPoint;
      break;
    default:
      break;
  }
  return v;
}

bool MeasureTrace::acceptScale(const QString& microns, const QString& pixels) {
  const std::optional<float> m = micronsValides(microns);
  if (!m) return false;
  // A pixels text that is not a number makes the conversion fail here, before any field is set.
  const float p = num::toSingle(pixels);
  // A trace brought back to its start point gives no scale: refused before anything changes.
  const std::optional<float> echelle = echelleRecuperee(*m, p);
  if (!echelle) throw AppError(11, QStringLiteral("Division by zero"));
  bEchelleTemporaire = true;
  EchelleTemporaire = *echelle;
  return true;
}

void MeasureTrace::cancelScale() {
  EchelleTemporaire = 0;
  bEchelleTemporaire = false;
}

void MeasureTrace::startCounting() { bModeCompteur = true; }

void MeasureTrace::stopCounting() {
  bModeCompteur = false;
  // Turning the counter off also drops the count.
  NbPoints = 0;
}

void MeasureTrace::clearCount() { NbPoints = 0; }

void MeasureTrace::CalculAngle(float x, float y) { AngleTrace = calculAngle(XDepart, YDepart, x, y, AngleTrace); }

void MeasureTrace::ReinitialiserMesure() {
  XDepart = YDepart = 0;
  LongueurTrace = 0;
  AngleTrace = 0;
}

void MeasureTrace::ReinitialiserLoupe() {
  EtapeLoupe = 0;
  XCadre1 = YCadre1 = XCadre2 = YCadre2 = 0;
  XPoint1 = YPoint1 = XPoint2 = YPoint2 = 0;
  bErreurLoupe = false;
}

