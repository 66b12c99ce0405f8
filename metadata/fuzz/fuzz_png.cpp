// A PNG file through the facade, with a text chunk changed.
#include "metadata/CPNG.h"
#include "metadata/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::roundTrip(data, size, "png", [](CImage& img) {
    if (CPNG* p = img.png()) {
      if (!p->zTXt().isEmpty()) p->zTXt().Item(1).setContent("fuzz");
      if (!p->iTXt().isEmpty()) p->iTXt().Item(1).setCompressionFlag(1);
    }
  });
  return 0;
}
