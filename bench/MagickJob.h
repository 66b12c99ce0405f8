#pragma once
// ImageMagick's library (MagickCore) for the timing programs, in a file of its own: its
// ImageInfo and the kit's cannot meet in one source file.
#include <string>

namespace magickjob {

void start(const char* argv0);
void stop();
// Reads src, resizes it to width x height with Lanczos, writes dst as a JPEG at the
// quality with 2x2 chroma subsampling; milliseconds of the three steps, or -1. The
// images stay in `keep` until release(), outside the clock.
struct Kept {
  void* images[2] = {nullptr, nullptr};
};
double job(const std::string& src, const std::string& dst, int width, int height, int quality, Kept& keep);
void release(Kept& keep);

}  // namespace magickjob
