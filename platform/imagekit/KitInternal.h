#pragma once
// Helpers shared by the kit's source files; not for the kit's users.
#include <FreeImage.h>

#include <QImage>
#include <QString>

#include "platform/imagekit/DecodeClient.h"
#include "platform/imagekit/decode/QImageBitmap.h"

namespace imagekit {

// Starts FreeImage once, routes its messages to lastLibraryMessage() and forgets the
// last one: every operation calls it first.
void ensureStarted();
// FreeImage's last message since clearLibraryMessage(), for error texts.
QString lastLibraryMessage();
void clearLibraryMessage();
void setLibraryMessage(const QString& text);
// The warning Warning_GetLast returns.
void setLoadWarning(const QString& text);
// What Error_LoadTooLarge returns.
void setLoadTooLarge(bool tooLarge);

// Records "operation: cause" (with FreeImage's message when it gave one); returns false.
bool fail(const char* operation, const QString& cause);
// The usual refusal of a null handle.
bool failNoImage(const char* operation);

// How a read through the decoding helper failed, as the kit's error of `operation`; false.
bool failLoad(const char* operation, const decoding::Outcome& outcome);
// Puts in place the pixels of an image opened in two steps (IO_LoadPixelsLater), waiting
// for their decode: every operation that reads or changes pixels asks it first. True at
// once for any other image; false, with the load's error, when the decode failed.
bool ready(FIBITMAP* image, const char* operation);

// Replaces the image of a handle by a new one, freeing the old one (and the decoder's
// memory under it).
void replace(FIBITMAP*& handle, FIBITMAP* image);

// A 24- or 32-bit standard bitmap with the same pixels (32 when the image carries
// transparency); the image itself when it already is one. nullptr on failure.
// The caller frees the result when it differs from the source.
FIBITMAP* toTrueColor(FIBITMAP* dib);

// The image as a QImage (RGB32, or ARGB32 with transparency), from its bits.
QImage toQImage(FIBITMAP* dib);

// FreeImage's gamma adjustment, the same table and the same pixels, on a 24- or 32-bit
// bitmap in place: the table is built once and the rows are split over `threads` threads
// (0: every core); alpha is kept. `wide`: the processor's 64-byte look-up where it has
// one (false: the portable way, two bytes at a time). False, the image untouched, for any
// other kind of image.
bool adjustGamma(FIBITMAP* dib, double gamma, int threads = 0, bool wide = true);

}  // namespace imagekit
