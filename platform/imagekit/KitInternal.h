#pragma once
// Helpers shared by the kit's source files; not for the kit's users.
#include <FreeImage.h>

#include <QImage>
#include <QString>

namespace imagekit {

// Starts FreeImage once, routes its messages to lastLibraryMessage() and forgets the
// last one: every operation calls it first.
void ensureStarted();
// FreeImage's last message since clearLibraryMessage(), for error texts.
QString lastLibraryMessage();
void clearLibraryMessage();

// Records "operation: cause" (with FreeImage's message when it gave one); returns false.
bool fail(const char* operation, const QString& cause);
// The usual refusal of a null handle.
bool failNoImage(const char* operation);

// Replaces the image of a handle by a new one, freeing the old one.
void replace(FIBITMAP*& handle, FIBITMAP* image);

// A 24- or 32-bit standard bitmap with the same pixels (32 when the image carries
// transparency); the image itself when it already is one. nullptr on failure.
// The caller frees the result when it differs from the source.
FIBITMAP* toTrueColor(FIBITMAP* dib);

// The image as a QImage (RGB32, or ARGB32 with transparency), from its bits.
QImage toQImage(FIBITMAP* dib);
// A QImage as a new 24-bit bitmap (32 bits when keepAlpha and the image has alpha).
FIBITMAP* fromQImage(const QImage& image, bool keepAlpha);

}  // namespace imagekit
