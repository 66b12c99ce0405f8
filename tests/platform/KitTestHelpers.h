#pragma once
// Small image makers and byte readers for the imaging kit's tests.
#include <FreeImage.h>

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include "platform/imagekit/ImageKit.h"

namespace kittest {

// A new image of one colour (0x00BBGGRR), 24 bits unless told.
inline ImageHandle solid(int w, int h, OleColor c, int bpp = 24) {
  ImageHandle img = nullptr;
  if (!IO_CreateNew(img, w, h, bpp)) return nullptr;
  RGBQUAD q{static_cast<BYTE>((c >> 16) & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF),
            static_cast<BYTE>(c & 0xFF), 255};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) FreeImage_SetPixelColor(img, x, y, &q);
  return img;
}

// Sets one pixel, (x, y) from the top-left corner.
inline void setPixel(ImageHandle img, int x, int y, OleColor c, int alpha = 255) {
  RGBQUAD q{static_cast<BYTE>((c >> 16) & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF),
            static_cast<BYTE>(c & 0xFF), static_cast<BYTE>(alpha)};
  FreeImage_SetPixelColor(img, x, FreeImage_GetHeight(img) - 1 - y, &q);
}

inline OleColor pixel(ImageHandle img, int x, int y) {
  OleColor c = -2;
  Color_GetPixel(img, x, y, c);
  return c;
}

// The payloads of the JPEG segments with one marker, in file order.
inline QList<QByteArray> jpegSegments(const QByteArray& data, unsigned char marker) {
  QList<QByteArray> out;
  const auto* b = reinterpret_cast<const unsigned char*>(data.constData());
  qsizetype pos = 2;
  while (pos + 4 <= data.size() && b[pos] == 0xFF) {
    const unsigned char m = b[pos + 1];
    if (m == 0xDA || m == 0xD9) break;
    const qsizetype len = (qsizetype(b[pos + 2]) << 8) | b[pos + 3];
    if (m == marker) out << data.mid(pos + 4, len - 2);
    pos += 2 + len;
  }
  return out;
}

// Inserts a segment right after the start-of-image marker.
inline QByteArray withSegment(const QByteArray& jpeg, unsigned char marker, const QByteArray& payload) {
  QByteArray seg;
  seg.append(char(0xFF)).append(char(marker));
  const int len = int(payload.size()) + 2;
  seg.append(char(len >> 8)).append(char(len & 0xFF));
  seg.append(payload);
  return jpeg.left(2) + seg + jpeg.mid(2);
}

// Runs a program and returns its standard output; empty on failure.
inline QByteArray run(const QString& program, const QStringList& args, bool* ok = nullptr) {
  QProcess p;
  p.start(program, args);
  const bool done = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (ok) *ok = done;
  if (!done) return {};
  return p.readAllStandardOutput();
}

}  // namespace kittest
