// Image files and handles: load, save, copy, create, free, information.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/imagekit/KitInternal.h"

using imagekit::fail;
using imagekit::failNoImage;

namespace imagekit {
// Sets the "Comment" comment of an image to raw bytes (NUL-free), or removes it.
bool setCommentBytes(FIBITMAP* dib, const QByteArray& bytes);
}

namespace {

bool knownFormat(int format) {
  return format >= 0 && format < FreeImage_GetFIFCount() &&
         FreeImage_GetFormatFromFIF(static_cast<FREE_IMAGE_FORMAT>(format)) != nullptr;
}

QString formatName(FREE_IMAGE_FORMAT fif) {
  const char* n = FreeImage_GetFormatFromFIF(fif);
  return n ? QString::fromLatin1(n) : QStringLiteral("format %1").arg(int(fif));
}

// FreeImage keeps only the last of several JPEG comment segments; a long comment is
// written as several, so they are joined here in file order. Stops at the image data.
std::optional<QByteArray> jpegCommentSegments(const QByteArray& data, int* count) {
  *count = 0;
  const auto* b = reinterpret_cast<const unsigned char*>(data.constData());
  const qsizetype n = data.size();
  if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  QByteArray joined;
  qsizetype pos = 2;
  while (pos + 1 < n) {
    if (b[pos] != 0xFF) break;
    while (pos < n && b[pos] == 0xFF) ++pos;
    if (pos >= n) break;
    const unsigned char marker = b[pos++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (marker == 0xDA || marker == 0xD9) break;
    if (pos + 2 > n) break;
    const qsizetype len = (qsizetype(b[pos]) << 8) | b[pos + 1];
    if (len < 2 || pos + len > n) break;
    if (marker == 0xFE) {
      joined.append(data.constData() + pos + 2, len - 2);
      ++*count;
    }
    pos += len;
  }
  return joined;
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

bool IO_LoadImage(const QString& path, ImageHandle& handle, int format, int flags) {
  imagekit::ensureStarted();
  const char* op = "IO_LoadImage";
  if (path.isEmpty()) return fail(op, QStringLiteral("no file name"));
  QFileInfo info(path);
  if (!info.exists()) return fail(op, QStringLiteral("file not found: %1").arg(path));
  if (info.isDir()) return fail(op, QStringLiteral("%1 is a folder").arg(path));
  QString readError;
  auto data = textfile::readBytes(path, &readError);
  if (!data) return fail(op, QStringLiteral("cannot read %1: %2").arg(path, readError));
  if (data->isEmpty()) return fail(op, QStringLiteral("%1 is empty").arg(path));
  if (data->size() > std::numeric_limits<DWORD>::max()) return fail(op, QStringLiteral("%1 is too large").arg(path));
  if (format != -1 && !knownFormat(format)) return fail(op, QStringLiteral("unknown format number %1").arg(format));

  FIMEMORY* mem = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(data->data()), static_cast<DWORD>(data->size()));
  if (!mem) return fail(op, QStringLiteral("not enough memory"));
  FREE_IMAGE_FORMAT fif = static_cast<FREE_IMAGE_FORMAT>(format);
  if (format == -1) {
    fif = FreeImage_GetFileTypeFromMemory(mem, 0);
    if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(QFile::encodeName(path).constData());
  }
  FIBITMAP* dib = nullptr;
  if (fif != FIF_UNKNOWN && FreeImage_FIFSupportsReading(fif)) {
    dib = FreeImage_LoadFromMemory(fif, mem, flags);
  }
  FreeImage_CloseMemory(mem);
  if (!dib && (fif == FIF_BMP || data->startsWith("BM"))) {
    // Bitmaps with the newer header versions are not read by FreeImage.
    QImage img;
    if (img.loadFromData(*data, "BMP")) {
      dib = imagekit::fromQImage(img, true);
      if (dib) imagekit::clearLibraryMessage();
    }
  }
  if (!dib) {
    if (fif == FIF_UNKNOWN) return fail(op, QStringLiteral("%1 is not an image of a known format").arg(path));
    return fail(op, QStringLiteral("cannot read the %1 image in %2").arg(formatName(fif), path));
  }
  if (fif == FIF_JPEG) {
    int segments = 0;
    auto comment = jpegCommentSegments(*data, &segments);
    if (comment && segments > 1) imagekit::setCommentBytes(dib, *comment);
  }
  imagekit::replace(handle, dib);
  return true;
}

bool IO_SaveImage(ImageHandle handle, const QString& path, int format, int flags, bool overwrite) {
  imagekit::ensureStarted();
  const char* op = "IO_SaveImage";
  if (!handle) return failNoImage(op);
  if (path.isEmpty()) return fail(op, QStringLiteral("no file name"));
  if (!knownFormat(format) || !FreeImage_FIFSupportsWriting(static_cast<FREE_IMAGE_FORMAT>(format))) {
    return fail(op, QStringLiteral("format number %1 cannot be written").arg(format));
  }
  const auto fif = static_cast<FREE_IMAGE_FORMAT>(format);
  const QFileInfo info(path);
  if (info.isDir()) return fail(op, QStringLiteral("%1 is a folder").arg(path));
  if (info.exists() && !overwrite) return fail(op, QStringLiteral("the file %1 already exists").arg(path));

  FIBITMAP* out = writableFor(fif, handle);
  if (!out) return fail(op, QStringLiteral("this image cannot be written as %1").arg(formatName(fif)));
  FIMEMORY* mem = FreeImage_OpenMemory();
  BOOL saved = mem ? FreeImage_SaveToMemory(fif, out, mem, flags) : FALSE;
  if (out != handle) FreeImage_Unload(out);
  BYTE* bytes = nullptr;
  DWORD size = 0;
  if (saved) saved = FreeImage_AcquireMemory(mem, &bytes, &size) && size > 0;
  if (!saved) {
    if (mem) FreeImage_CloseMemory(mem);
    return fail(op, QStringLiteral("cannot encode the image as %1").arg(formatName(fif)));
  }
  QString writeError;
  const bool written = textfile::writeAtomic(
      path, QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size)),
      &writeError);
  FreeImage_CloseMemory(mem);
  if (!written) return fail(op, QStringLiteral("cannot write %1: %2").arg(path, writeError));
  return true;
}

bool IO_DestroyImage(ImageHandle& handle) {
  if (handle) {
    FreeImage_Unload(handle);
    handle = nullptr;
  }
  return true;
}

bool IO_Copy(ImageHandle source, ImageHandle& destination) {
  imagekit::ensureStarted();
  if (!source) return failNoImage("IO_Copy");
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
  if (bitsPerPixel <= 8) {
    RGBQUAD* pal = FreeImage_GetPalette(dib);
    const unsigned n = 1u << bitsPerPixel;
    for (unsigned i = 0; i < n; ++i) {
      const BYTE v = static_cast<BYTE>(i * 255 / (n - 1));
      pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = v;
      pal[i].rgbReserved = 0;
    }
  }
  std::memset(FreeImage_GetBits(dib), 0, size_t(FreeImage_GetPitch(dib)) * FreeImage_GetHeight(dib));
  imagekit::replace(handle, dib);
  return true;
}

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
  info.width = static_cast<int>(FreeImage_GetWidth(handle));
  info.height = static_cast<int>(FreeImage_GetHeight(handle));
  info.bitsPerPixel = static_cast<int>(FreeImage_GetBPP(handle));
  info.pitch = static_cast<int>(FreeImage_GetPitch(handle));
  info.colorsUsed = static_cast<int>(FreeImage_GetColorsUsed(handle));
  info.dotsPerMeterX = static_cast<int>(FreeImage_GetDotsPerMeterX(handle));
  info.dotsPerMeterY = static_cast<int>(FreeImage_GetDotsPerMeterY(handle));
  info.bitsAddress = static_cast<int64_t>(reinterpret_cast<intptr_t>(FreeImage_GetBits(handle)));
  return true;
}

bool Info_ALL(ImageHandle handle, int& width, int& height) {
  ImageInfo i;
  if (!Info_ALL(handle, i)) return false;
  width = i.width;
  height = i.height;
  return true;
}
