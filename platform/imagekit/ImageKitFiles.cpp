// Image files and handles: load, save, copy, create, free, information.
#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "platform/FileReplace.h"
#include "platform/imagekit/DecodeClient.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/imagekit/KitInternal.h"

using imagekit::fail;
using imagekit::failNoImage;

namespace {

bool knownFormat(int format) {
  return format >= 0 && format < FreeImage_GetFIFCount() &&
         FreeImage_GetFormatFromFIF(static_cast<FREE_IMAGE_FORMAT>(format)) != nullptr;
}

QString formatName(FREE_IMAGE_FORMAT fif) {
  const char* n = FreeImage_GetFormatFromFIF(fif);
  return n ? QString::fromLatin1(n) : QStringLiteral("format %1").arg(int(fif));
}

// A converted copy that the format can write, or the image itself; nullptr when none.
FIBITMAP* writableFor(FREE_IMAGE_FORMAT fif, FIBITMAP* dib) {
  auto fits = [fif](FIBITMAP* d) {
    // 32 bits in a JPEG stand for CMYK only.
    if (fif == FIF_JPEG && FreeImage_GetBPP(d) == 32 && FreeImage_GetColorType(d) != FIC_CMYK) return false;
    return FreeImage_FIFSupportsExportType(fif, FreeImage_GetImageType(d)) &&
           FreeImage_FIFSupportsExportBPP(fif, static_cast<int>(FreeImage_GetBPP(d)));
  };
  if (fits(dib)) return dib;
  FIBITMAP* tc = imagekit::toTrueColor(dib);
  if (!tc) return nullptr;
  FIBITMAP* out = tc;
  if (!fits(out) && FreeImage_GetBPP(out) == 32) {
    out = FreeImage_ConvertTo24Bits(tc);
    if (tc != dib) FreeImage_Unload(tc);
    tc = out;
  }
  if (out && !fits(out) && FreeImage_GetBPP(out) == 24) {
    out = FreeImage_ColorQuantize(tc, FIQ_WUQUANT);
    if (tc != dib) FreeImage_Unload(tc);
  }
  if (!out) return nullptr;
  if (!fits(out)) {
    if (out != dib) FreeImage_Unload(out);
    return nullptr;
  }
  if (out != dib) {
    FreeImage_CloneMetadata(out, dib);
    FreeImage_SetDotsPerMeterX(out, FreeImage_GetDotsPerMeterX(dib));
    FreeImage_SetDotsPerMeterY(out, FreeImage_GetDotsPerMeterY(dib));
  }
  return out;
}

}  // namespace

namespace imagekit {

// Maps a decoding outcome to the kit's error text under the caller's operation name. Ok returns
// true and sets no error; every other listed case returns what fail returns. The library message
// is stored first, so it is set whatever the case, Ok included.
bool failLoad(const char* op, const decoding::Outcome& r) {
  using decoding::Result;
  const QString& path = r.path;
  // FreeImage's last word on a failure goes into the error text, as before.
  setLibraryMessage(r.messages.section(u'\n', -1));
  switch (r.result) {
    case Result::Ok: return true;
    case Result::NotFound: return fail(op, QStringLiteral("file not found: %1").arg(path));
    case Result::NotAFile: return fail(op, QStringLiteral("%1 is not a file").arg(path));
    case Result::CannotOpen: return fail(op, QStringLiteral("cannot read %1: %2").arg(path, r.detail));
    case Result::Empty: return fail(op, QStringLiteral("%1 is empty").arg(path));
    // Only this case raises the too-large flag. loadFile and the pixel callback clear the flag
    // before each read, so a caller can tell this failure from the others.
    case Result::TooLarge:
      setLoadTooLarge(true);
      return fail(op, QStringLiteral("the image in %1 is too large for this computer").arg(path));
    case Result::UnknownFormat: return fail(op, QStringLiteral("%1 is not an image of a known format").arg(path));
    case Result::CannotRead:
      return fail(op, QStringLiteral("cannot read the %1 image in %2")
                          .arg(formatName(static_cast<FREE_IMAGE_FORMAT>(r.format)), path));
    case Result::NoMemory: return fail(op, QStringLiteral("not enough memory for the image in %1").arg(path));
    case Result::HelperFailed: return fail(op, QStringLiteral("cannot read the image in %1: %2").arg(path, r.detail));
  }
  // Reached only for a result value outside the cases listed above.
  return false;
}

// A null image counts as ready here, so callers test for null themselves first. For any other
// image, the outcome from decoding::settle decides.
bool ready(FIBITMAP* image, const char* operation) {
  if (!image) return true;
  const decoding::Outcome o = decoding::settle(image);
  // failLoad returns false for every result but Ok, so Ok gives true and anything else gives false
  // with the error recorded.
  return o.result == decoding::Result::Ok || failLoad(operation, o);
}

}  // namespace imagekit

namespace {

// The read shared by IO_LoadImage and IO_LoadHeader; `found` receives the format read.
bool loadFile(const char* op, const QString& path, ImageHandle& handle, int format, int flags, int* found) {
  imagekit::ensureStarted();
  // The warning and the too-large flag are cleared before any check, so an early failure never
  // shows values left over from an earlier load.
  imagekit::setLoadWarning({});
  imagekit::setLoadTooLarge(false);
  // These checks run in order (empty name, missing path, folder, bad format number) and are
  // reported before the decoding call is made.
  if (path.isEmpty()) return fail(op, QStringLiteral("no file name"));
  QFileInfo info(path);
  if (!info.exists()) return fail(op, QStringLiteral("file not found: %1").arg(path));
  if (info.isDir()) return fail(op, QStringLiteral("%1 is a folder").arg(path));
  // -1 leaves the format to detection; any other number must pass knownFormat.
  if (format != -1 && !knownFormat(format)) return fail(op, QStringLiteral("unknown format number %1").arg(format));

  // Read in the helper process: whatever the file does to FreeImage stays there.
  const imagekit::decoding::Outcome r = imagekit::decoding::load(path, format, flags);
  // On failure the handle is left as it was; it changes only after a successful read.
  if (r.result != imagekit::decoding::Result::Ok) return imagekit::failLoad(op, r);
  // Warnings arrive newline-separated, and blank lines are dropped: "w1\n\nw2\n" becomes
  // "w1\r\nw2".
  imagekit::setLoadWarning(r.messages.split(u'\n', Qt::SkipEmptyParts).join(QStringLiteral("\r\n")));
  imagekit::replace(handle, r.dib);
  // found is optional; IO_LoadImage passes nullptr.
  if (found) *found = r.format;
  return true;
}

}  // namespace

bool IO_LoadImage(const QString& path, ImageHandle& handle, int format, int flags) {
  return loadFile("IO_LoadImage", path, handle, format, flags, nullptr);
}

// An image that already holds pixels returns true and starts no read. Otherwise the read starts
// with format -1 (detection) and flags 0. A false result here only means the read could not be
// started; its own failures surface later through ready or the IO_OnPixelsLoaded callback.
bool IO_LoadPixelsLater(ImageHandle handle, const QString& path) {
  imagekit::ensureStarted();
  const char* op = "IO_LoadImage";
  if (!handle) return failNoImage(op);
  if (FreeImage_HasPixels(handle)) return true;
  if (!imagekit::decoding::loadPixelsLater(handle, path, -1, 0))
    return fail(op, QStringLiteral("cannot start reading the image in %1").arg(path));
  return true;
}

// A null handle gives false without recording an error.
bool Info_PixelsPending(ImageHandle handle) { return handle && imagekit::decoding::pixelsPending(handle); }

bool IO_WaitForPixels(ImageHandle handle) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("IO_WaitForPixels");
  return imagekit::ready(handle, "IO_WaitForPixels");
}

// An empty callback clears the hook. Otherwise the wrapper sets the same warning and error state a
// direct load sets, then calls the caller's function with the image, the success flag and ago as
// given.
void IO_OnPixelsLoaded(std::function<void(ImageHandle, bool, double)> callback) {
  if (!callback) {
    imagekit::decoding::setOnPixelsLanded(nullptr);
    return;
  }
  imagekit::decoding::setOnPixelsLanded(
      [callback = std::move(callback)](FIBITMAP* image, const imagekit::decoding::Outcome& o, double ago) {
        imagekit::ensureStarted();
        // Cleared before failLoad, which sets the flag again only for TooLarge.
        imagekit::setLoadTooLarge(false);
        const bool ok = o.result == imagekit::decoding::Result::Ok;
        if (ok)
          imagekit::setLoadWarning(o.messages.split(u'\n', Qt::SkipEmptyParts).join(QStringLiteral("\r\n")));
        else
          imagekit::failLoad("IO_LoadImage", o);
        callback(image, ok, ago);
      });
}

// FIF_LOAD_NOPIXELS with an unknown format: the header is read and the format is detected. On
// failure, format is left untouched.
bool IO_LoadHeader(const QString& path, ImageHandle& handle, int& format) {
  int found = imageformat::Unknown;
  // The same read as far as the user can tell: its failures read as IO_LoadImage's.
  if (!loadFile("IO_LoadImage", path, handle, imageformat::Unknown, FIF_LOAD_NOPIXELS, &found)) return false;
  format = found;
  return true;
}

// Checks run first, then a writable copy is made, encoded into memory and only then written.
// Nothing touches the file unless encoding has succeeded.
bool IO_SaveImage(ImageHandle handle, const QString& path, int format, int flags, bool overwrite) {
  imagekit::ensureStarted();
  const char* op = "IO_SaveImage";
  if (!handle) return failNoImage(op);
  // The pixels must be in place before anything is encoded.
  if (!imagekit::ready(handle, op)) return false;
  if (path.isEmpty()) return fail(op, QStringLiteral("no file name"));
  if (!knownFormat(format) || !FreeImage_FIFSupportsWriting(static_cast<FREE_IMAGE_FORMAT>(format))) {
    return fail(op, QStringLiteral("format number %1 cannot be written").arg(format));
  }
  const auto fif = static_cast<FREE_IMAGE_FORMAT>(format);
  // A folder in the file's place is refused by the replace, which says so.
  if (!overwrite && QFileInfo::exists(path)) return fail(op, QStringLiteral("the file %1 already exists").arg(path));

  FIBITMAP* out = writableFor(fif, handle);
  if (!out) return fail(op, QStringLiteral("this image cannot be written as %1").arg(formatName(fif)));
  FIMEMORY* mem = FreeImage_OpenMemory();
  BOOL saved = mem ? FreeImage_SaveToMemory(fif, out, mem, flags) : FALSE;
  // The converted copy is freed right after encoding; mem keeps the encoded bytes.
  if (out != handle) FreeImage_Unload(out);
  BYTE* bytes = nullptr;
  DWORD size = 0;
  // AcquireMemory gives a pointer into mem's own buffer. An encoding of zero bytes counts as a
  // failure.
  if (saved) saved = FreeImage_AcquireMemory(mem, &bytes, &size) && size > 0;
  if (!saved) {
    if (mem) FreeImage_CloseMemory(mem);
    return fail(op, QStringLiteral("cannot encode the image as %1").arg(formatName(fif)));
  }
  QString writeError;
  // fromRawData does not copy, so mem stays open until write has returned and is closed only after
  // it.
  const bool written = filereplace::write(
      path, QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size)),
      &writeError);
  FreeImage_CloseMemory(mem);
  if (!written) return fail(op, writeError);
  return true;
}

// Always returns true. A null handle is accepted, and the handle is set to null so a second call
// does nothing.
bool IO_DestroyImage(ImageHandle& handle) {
  if (handle) {
    imagekit::decoding::release(handle);
    handle = nullptr;
  }
  return true;
}

bool IO_Copy(ImageHandle source, ImageHandle& destination) {
  imagekit::ensureStarted();
  if (!source) return failNoImage("IO_Copy");
  // The clone must include pixels, so a pending read is settled first. The destination changes
  // only when the copy succeeds.
  if (!imagekit::ready(source, "IO_Copy")) return false;
  FIBITMAP* copy = FreeImage_Clone(source);
  if (!copy) return fail("IO_Copy", QStringLiteral("not enough memory for a copy"));
  imagekit::replace(destination, copy);
  return true;
}

bool IO_CreateNew(ImageHandle& handle, int width, int height, int bitsPerPixel,
                  unsigned redMask, unsigned greenMask, unsigned blueMask) {
  imagekit::ensureStarted();
  const char* op = "IO_CreateNew";
  if (width < 1 || height < 1) return fail(op, QStringLiteral("invalid size %1 x %2").arg(width).arg(height));
  switch (bitsPerPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return fail(op, QStringLiteral("invalid colour depth %1").arg(bitsPerPixel));
  }
  // At 16 bits, all-zero masks select the 5-5-5 layout, and any nonzero mask is kept. At 24 and 32
  // bits, the caller's masks are always replaced by FreeImage's RGBA layout; at 1 to 8 bits they
  // pass through as given.
  if (bitsPerPixel == 16 && redMask == 0 && greenMask == 0 && blueMask == 0) {
    redMask = FI16_555_RED_MASK;
    greenMask = FI16_555_GREEN_MASK;
    blueMask = FI16_555_BLUE_MASK;
  } else if (bitsPerPixel >= 24) {
    redMask = FI_RGBA_RED_MASK;
    greenMask = FI_RGBA_GREEN_MASK;
    blueMask = FI_RGBA_BLUE_MASK;
  }
  FIBITMAP* dib = FreeImage_Allocate(width, height, bitsPerPixel, redMask, greenMask, blueMask);
  if (!dib) return fail(op, QStringLiteral("not enough memory for a %1 x %2 image").arg(width).arg(height));
  // Palette images get a grey ramp of n = 2^bpp entries, entry i = i*255/(n-1): 1 bit gives 0 and
  // 255, 4 bits go 0, 17, ... 255, and 8 bits map i to i.
  if (bitsPerPixel <= 8) {
    RGBQUAD* pal = FreeImage_GetPalette(dib);
    const unsigned n = 1u << bitsPerPixel;
    for (unsigned i = 0; i < n; ++i) {
      const BYTE v = static_cast<BYTE>(i * 255 / (n - 1));
      pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = v;
      pal[i].rgbReserved = 0;
    }
  }
  // Every byte is zeroed, row padding included (pitch times height), so a new image starts black,
  // palette index 0 being black as well.
  std::memset(FreeImage_GetBits(dib), 0, size_t(FreeImage_GetPitch(dib)) * FreeImage_GetHeight(dib));
  imagekit::replace(handle, dib);
  return true;
}

// Width and height need no pixels, so there is no ready call; a null handle gives 0 with the error
// recorded.
int Info_Width(ImageHandle handle) {
  imagekit::ensureStarted();
  if (!handle) {
    failNoImage("Info_Width");
    return 0;
  }
  return static_cast<int>(FreeImage_GetWidth(handle));
}

int Info_Height(ImageHandle handle) {
  imagekit::ensureStarted();
  if (!handle) {
    failNoImage("Info_Height");
    return 0;
  }
  return static_cast<int>(FreeImage_GetHeight(handle));
}

bool Info_ALL(ImageHandle handle, ImageInfo& info) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Info_ALL");
  // The pixels' address is among the facts: they must be there.
  if (!imagekit::ready(handle, "Info_ALL")) return false;
  info.width = static_cast<int>(FreeImage_GetWidth(handle));
  info.height = static_cast<int>(FreeImage_GetHeight(handle));
  info.bitsPerPixel = static_cast<int>(FreeImage_GetBPP(handle));
  info.pitch = static_cast<int>(FreeImage_GetPitch(handle));
  info.colorsUsed = static_cast<int>(FreeImage_GetColorsUsed(handle));
  info.dotsPerMeterX = static_cast<int>(FreeImage_GetDotsPerMeterX(handle));
  info.dotsPerMeterY = static_cast<int>(FreeImage_GetDotsPerMeterY(handle));
  // The address points into the image's own pixel storage as an integer, so it is meaningful only
  // while this image holds those pixels.
  info.bitsAddress = static_cast<int64_t>(reinterpret_cast<intptr_t>(FreeImage_GetBits(handle)));
  return true;
}

// Unlike the other overload, this one never waits for pixels.
bool Info_ALL(ImageHandle handle, int& width, int& height) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Info_ALL");
  // The size alone: an image whose pixels are on their way has it already.
  width = static_cast<int>(FreeImage_GetWidth(handle));
  height = static_cast<int>(FreeImage_GetHeight(handle));
  return true;
}
