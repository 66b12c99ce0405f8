/*
 * Size arithmetic for the picture display: the frame left in the window, the zoom that fits an
 * image into it, the picture's size at a zoom, the scroll offset and the framing icon key.
 * fitPicture sizes its picture through pictureAt, so the fitted picture matches a later slider
 * value.
 */
#include "mainwindow/DisplayLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"

namespace display {

QSize frameSize(int windowWidthPx, int windowHeightPx) {
  // A 180-pixel margin on each axis: a window of 1000 x 700 gives a frame of 820 x 520, and a
  // window smaller than the margin gives 0.
  return {std::max(0, windowWidthPx - 180), std::max(0, windowHeightPx - 180)};
}

QSize pictureAt(int zoom, int width, int height) {
  return {static_cast<int>(num::roundHalfEven(double(zoom) * width / 100.0)),
          static_cast<int>(num::roundHalfEven(double(zoom) * height / 100.0))};
}

Fit fitPicture(float windowRatio, QSize frame, int width, int height, float cadrage) {
  Fit f;
  if (width <= 0 || height <= 0) return f;
  const int freeW = frame.width() - 10;
  const int freeH = frame.height() - 10;
  // A taller image fits by height at 100%, a wider one by width at 80%: a free height of 510 for a
  // height of 1020 gives 50.
  const double zoom = cadrage < windowRatio ? double(freeH) / height * 100.0
                                            : double(freeW) / width * 80.0;
  // The slider holds 0 to 100; the picture follows the value it holds.
  f.zoom = static_cast<int>(std::clamp(num::roundHalfEven(zoom), 0.0, 100.0));
  f.picture = pictureAt(f.zoom, width, height);
  return f;
}

int scrollOffset(int value, int pictureLength, int frameLength) {
  return static_cast<int>(num::roundHalfEven(double(value) * (pictureLength - frameLength) / 100.0));
}

QString framingIcon(float cadrage, float cadrageSortie) {
  const double c3 = num::roundTo(cadrage, 3);
  const double s3 = num::roundTo(cadrageSortie, 3);
  const double c1 = num::roundTo(cadrage, 1);
  QString icon;
  // Each match overwrites the one before it, so later tests win: a ratio rounding to 1.333 is
  // always Apn, and one rounding to 1.0 is Carre.
  if (c3 == s3) icon = QStringLiteral("Apn");
  if (c3 > s3) icon = QStringLiteral("Paysage");
  if (c1 == 1.5) icon = QStringLiteral("RN");
  if (c3 < s3) icon = QStringLiteral("Portrait");
  if (c1 == 1.0) icon = QStringLiteral("Carre");
  if (c3 == 1.333) icon = QStringLiteral("Apn");
  return icon;
}

}  // namespace display
