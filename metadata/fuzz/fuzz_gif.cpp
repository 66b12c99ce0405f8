// A GIF (or BMP) file through the facade, with a new comment.
#include "metadata/CGIF.h"
#include "metadata/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::roundTrip(data, size, "gif", [](CImage& img) {
    if (CGIF* g = img.gif()) g->setComment(g->Comment() + "fuzz");
  });
  return 0;
}
