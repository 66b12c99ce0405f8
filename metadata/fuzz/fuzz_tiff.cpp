// A TIFF file through the facade, with an IPTC dataset added.
#include "metadata/CTIFF.h"
#include "metadata/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::roundTrip(data, size, "tif", [](CImage& img) {
    if (CTIFF* t = img.tiff()) t->IPTC().AddModifyTagString(0x1C, 2, 120, QStringLiteral("fuzz"), 1, false);
  });
  return 0;
}
