#pragma once
// A QImage as a FreeImage bitmap, shared by the kit and its decoding helper.
struct FIBITMAP;
class QImage;

namespace imagekit {
// A QImage as a new 24-bit bitmap (32 bits when keepAlpha and the image has alpha).
FIBITMAP* fromQImage(const QImage& image, bool keepAlpha);
}  // namespace imagekit
