/*
 * Holds the kit's shared error state and the FreeImage start-up, and gives the effect code helpers
 * for failing, swapping images and converting to true colour. The last error, the load warning,
 * the too-large flag and the latest library message each live in one function-local static, shared
 * by the whole process. ensureStarted starts FreeImage once, routes its messages into the
 * library-message slot and empties that slot. fail then folds any pending library message into the
 * last error and clears it. The exported getters read these slots back.
 */
#include <QByteArray>

#include "platform/imagekit/DecodeClient.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/imagekit/KitInternal.h"

namespace {
QString& lastError() {
  static QString e;
  return e;
}
QString& libraryMessage() {
  static QString m;
  return m;
}
QString& loadWarning() {
  static QString w;
  return w;
}
bool& loadTooLarge() {
  static bool b = false;
  return b;
}

// Only the latest message is kept. A known format's name goes in front, as "<format>: <message>".
void onLibraryMessage(FREE_IMAGE_FORMAT fif, const char* message) {
  QString text = QString::fromLocal8Bit(message ? message : "");
  if (fif != FIF_UNKNOWN) {
    const char* name = FreeImage_GetFormatFromFIF(fif);
    if (name) text = QString::fromLatin1(name) + QStringLiteral(": ") + text;
  }
  libraryMessage() = text.trimmed();
}
}  // namespace

namespace imagekit {

void setLastError(const QString& text) { lastError() = text; }
void setLoadWarning(const QString& text) { loadWarning() = text; }
void setLoadTooLarge(bool tooLarge) { loadTooLarge() = tooLarge; }
void setLibraryMessage(const QString& text) { libraryMessage() = text.trimmed(); }

void ensureStarted() {
  static const bool started = [] {
    FreeImage_Initialise(FALSE);
    FreeImage_SetOutputMessage(onLibraryMessage);
    return true;
  }();
  (void)started;
  libraryMessage().clear();
}

QString lastLibraryMessage() { return libraryMessage(); }
void clearLibraryMessage() { libraryMessage().clear(); }

// Always returns false, so callers can write `return fail(...)`. For example, cause "not enough
// memory" with the pending message "X: y" gives "op: not enough memory (X: y)".
bool fail(const char* operation, const QString& cause) {
  QString text = QString::fromLatin1(operation) + QStringLiteral(": ") + cause;
  const QString lib = libraryMessage();
  if (!lib.isEmpty()) text += QStringLiteral(" (") + lib + u')';
  libraryMessage().clear();
  lastError() = text;
  return false;
}

bool failNoImage(const char* operation) {
  libraryMessage().clear();
  return fail(operation, QStringLiteral("no image (the handle is 0)"));
}

// Assigning the same pointer does nothing, so the image just stored is never released.
void replace(FIBITMAP*& handle, FIBITMAP* image) {
  if (handle == image) return;
  if (handle) decoding::release(handle);
  handle = image;
}

// Returns dib itself when it is already a 24- or 32-bit bitmap, and otherwise a new image that the
// caller must unload; callers tell these apart by comparing pointers. Returns nullptr on failure.
FIBITMAP* toTrueColor(FIBITMAP* dib) {
  if (!dib) return nullptr;
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
  const unsigned bpp = FreeImage_GetBPP(dib);
  if (type == FIT_BITMAP && (bpp == 24 || bpp == 32)) return dib;
  FIBITMAP* standard = dib;
  if (type != FIT_BITMAP) {
    standard = FreeImage_ConvertToType(dib, FIT_BITMAP, TRUE);
    if (!standard) return nullptr;
    if (FreeImage_GetBPP(standard) == 24 || FreeImage_GetBPP(standard) == 32) {
      FreeImage_CloneMetadata(standard, dib);
      return standard;
    }
  }
  // An image with transparency goes to 32 bits so its alpha survives; any other image goes to 24
  // bits.
  FIBITMAP* out = FreeImage_IsTransparent(standard) ? FreeImage_ConvertTo32Bits(standard)
                                                    : FreeImage_ConvertTo24Bits(standard);
  if (standard != dib) FreeImage_Unload(standard);
  if (out) FreeImage_CloneMetadata(out, dib);
  return out;
}

}  // namespace imagekit

QString Error_GetLast() { return lastError(); }

QString Warning_GetLast() { return loadWarning(); }

bool Error_LoadTooLarge() { return loadTooLarge(); }

bool Screen_Info(ScreenInfo& out) {
  auto s = screen::info();
  if (!s) {
    imagekit::setLastError(QStringLiteral("Screen_Info: no screen can be read"));
    return false;
  }
  out = *s;
  return true;
}

QString DLL_Copyright() {
  imagekit::ensureStarted();
  return QStringLiteral("Ostravel imaging kit, built on FreeImage %1\r\n%2")
      .arg(QString::fromLatin1(FreeImage_GetVersion()),
           QString::fromLatin1(FreeImage_GetCopyrightMessage()));
}
