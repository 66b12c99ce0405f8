#pragma once
// ImageMagick's wand (MagickWand) for the filters' timing program, in a file of its own:
// its ImageInfo and the kit's cannot meet in one source file.
#include <string>
#include <vector>

namespace magickfilter {

// Starts ImageMagick on one thread.
void start(const char* argv0);
void stop();
// Reads an image file once; nullptr when it cannot.
void* read(const std::string& path);
void release(void* image);
// Applies ImageMagick's command-line options (as convert takes them) to a copy of the
// image, in this process; milliseconds of the work alone (the copy is made and freed
// outside the clock), or -1.
double apply(void* image, const std::vector<std::string>& options);
// GammaImageChannel on the colour channels of a copy of the image made before the clock;
// milliseconds, or -1. `rgb` receives the result's pixels (8 bits a channel, red, green,
// blue, top row first) when given.
double gamma(void* image, double gamma, std::vector<unsigned char>* rgb = nullptr);

}  // namespace magickfilter
