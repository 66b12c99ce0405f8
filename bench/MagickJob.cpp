/*
 * Times one read, resize and JPEG write through MagickCore, from before the read until the write
 * ends. Both images are left in Kept so that freeing them stays outside the clock. release
 * destroys each one and sets it to null, so a second release does nothing. start must come before
 * job, and stop after the last release.
 */
#include "bench/MagickJob.h"

#include <magick/MagickCore.h>

#include <chrono>
#include <cstdio>

namespace magickjob {

void start(const char* argv0) { MagickCoreGenesis(argv0, MagickFalse); }
void stop() { MagickCoreTerminus(); }

double job(const std::string& src, const std::string& dst, int width, int height, int quality, Kept& keep) {
  ExceptionInfo* e = AcquireExceptionInfo();
  ImageInfo* read = CloneImageInfo(nullptr);
  std::snprintf(read->filename, sizeof read->filename, "%s", src.c_str());
  ImageInfo* write = CloneImageInfo(nullptr);
  write->quality = static_cast<size_t>(quality);
  // These settings on the write info reach the JPEG encoder.
  CloneString(&write->sampling_factor, "2x2,1x1,1x1");
  std::snprintf(write->filename, sizeof write->filename, "%s", dst.c_str());
  double ms = -1;
  const auto t0 = std::chrono::steady_clock::now();
  Image* im = ReadImage(read, e);
  Image* out = im ? ResizeImage(im, static_cast<size_t>(width), static_cast<size_t>(height), LanczosFilter, 1.0, e)
                  : nullptr;
  if (out) {
    // WriteImage writes to the image's own filename, which the resize copied from the source.
    std::snprintf(out->filename, sizeof out->filename, "%s", dst.c_str());
    if (WriteImage(write, out)) ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  // Either may be null after a failure; release skips nulls.
  keep.images[0] = im;
  keep.images[1] = out;
  DestroyImageInfo(read);
  DestroyImageInfo(write);
  DestroyExceptionInfo(e);
  return ms;
}

void release(Kept& keep) {
  for (void*& p : keep.images)
    if (p) p = DestroyImage(static_cast<Image*>(p));
}

}  // namespace magickjob
