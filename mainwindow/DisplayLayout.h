#pragma once
// The arithmetic of the main window's picture display and information panel.
#include <QSize>
#include <QString>

namespace display {

// Frame of the picture for a window of the given size in pixels.
QSize frameSize(int windowWidthPx, int windowHeightPx);

struct Fit {
  int zoom = 0;  // slider value, 0 to 100
  QSize picture;
};
// Fits an image of `width` x `height` (ratio `cadrage`) into a frame whose free area is
// frame - 10, for a window of ratio `windowRatio`.
Fit fitPicture(float windowRatio, QSize frame, int width, int height, float cadrage);
// The picture's size at a zoom in percent.
QSize pictureAt(int zoom, int width, int height);
// Offset of the picture for a scroll value of 0 to -100.
int scrollOffset(int value, int pictureLength, int frameLength);

// Key of the framing icon for a ratio against the output ratio.
QString framingIcon(float cadrage, float cadrageSortie);

}  // namespace display
