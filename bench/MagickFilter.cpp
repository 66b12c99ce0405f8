/*
 * Wraps ImageMagick so a timing program can time its filters on an image already loaded. start
 * sets the library up on one thread and must come before any other call; stop follows the last.
 * read gives an opaque image that release frees. apply and gamma each work on a fresh copy of that
 * image and time only the filter step. Both return milliseconds, or -1 when the copy, the filter
 * or the export fails.
 */
#include "bench/MagickFilter.h"

#include <wand/MagickWand.h>

#include <chrono>
#include <cstdio>

namespace magickfilter {

void start(const char* argv0) {
  MagickCoreGenesis(argv0, MagickFalse);
  // One thread for ImageMagick's own work, so that its times compare with single-threaded code.
  SetMagickResourceLimit(ThreadResource, 1);
}

void stop() { MagickCoreTerminus(); }

void* read(const std::string& path) {
  ExceptionInfo* e = AcquireExceptionInfo();
  ImageInfo* info = CloneImageInfo(nullptr);
  // snprintf cuts a path longer than the filename buffer and always ends it with a null.
  std::snprintf(info->filename, sizeof info->filename, "%s", path.c_str());
  Image* im = ReadImage(info, e);
  DestroyImageInfo(info);
  DestroyExceptionInfo(e);
  // Null when the file cannot be read; the exception details are dropped without being reported.
  return im;
}

void release(void* image) {
  if (image) DestroyImage(static_cast<Image*>(image));
}

double apply(void* image, const std::vector<std::string>& options) {
  ExceptionInfo* e = AcquireExceptionInfo();
  ImageInfo* info = CloneImageInfo(nullptr);
  Image* work = CloneImage(static_cast<Image*>(image), 0, 0, MagickTrue, e);
  std::vector<const char*> argv;
  // The pointers stay valid only while options lives, which covers this call.
  for (const std::string& o : options) argv.push_back(o.c_str());
  double ms = -1;
  // A clone shares its pixels until its first change: the copy is made here, before the
  // clock, as the kit's side works on a copy made before its clock.
  if (work && !SetImageStorageClass(work, DirectClass)) work = DestroyImageList(work);
  if (work) {
    const auto t0 = std::chrono::steady_clock::now();
    const MagickBooleanType ok =
        MogrifyImages(info, MagickFalse, static_cast<int>(argv.size()), argv.data(), &work, e);
    if (ok) ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    DestroyImageList(work);
  }
  DestroyImageInfo(info);
  DestroyExceptionInfo(e);
  return ms;
}

double gamma(void* image, double gamma, std::vector<unsigned char>* rgb) {
  ExceptionInfo* e = AcquireExceptionInfo();
  Image* work = CloneImage(static_cast<Image*>(image), 0, 0, MagickTrue, e);
  double ms = -1;
  if (work && !SetImageStorageClass(work, DirectClass)) work = DestroyImageList(work);
  if (work) {
    const auto t0 = std::chrono::steady_clock::now();
    const MagickBooleanType ok = GammaImageChannel(work, DefaultChannels, gamma);
    if (ok) ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (ok && rgb) {
      // A 640 x 480 result needs 921600 bytes, three for each pixel.
      rgb->resize(size_t(work->columns) * work->rows * 3);
      // A failed export turns the whole call into -1, even though the gamma ran.
      if (!ExportImagePixels(work, 0, 0, work->columns, work->rows, "RGB", CharPixel, rgb->data(), e)) ms = -1;
    }
    DestroyImageList(work);
  }
  DestroyExceptionInfo(e);
  return ms;
}

}  // namespace magickfilter
