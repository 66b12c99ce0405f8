// A JPEG file through the facade, with a new comment and an IPTC dataset.
#include "metadata/CJPEG.h"
#include "metadata/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::roundTrip(data, size, "jpg", [](CImage& img) {
    if (CJPEG* j = img.jpeg()) {
      j->JPEGComment().setContent("Titre=fuzz");
      j->IPTC().AddModifyTagString(0x1C, 2, 5, QStringLiteral("fuzz"), 1, false);
    }
  });
  return 0;
}
