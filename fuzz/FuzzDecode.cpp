// One fuzz target per format (FUZZ_FORMAT, FreeImage's number): the helper's whole work
// on a file's bytes, as OV_Decode does it (its pixel store included), then the
// program's check of the answer's head. FreeImage may crash here (that is what the
// helper is for); our own code must not, and the helper's answer must always pass the
// program's check.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/imagekit/decode/DecodeWork.h"
#include "tools/DecodeStore.h"

#ifndef FUZZ_FORMAT
#error "FUZZ_FORMAT names the FreeImage format of the target"
#endif

// The helper refuses, from its header, an image larger than its limit (half the computer's
// memory, at most 2 GiB). Here the limit is FUZZ_IMAGE_MB (default 256) so that the run's
// memory limit (-rss_limit_mb) catches any decode that takes memory past that bound.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* mb = std::getenv("FUZZ_IMAGE_MB");
  const long limit = mb ? std::atol(mb) : 256;
  decoder::setImageByteLimit(uint64_t(limit > 0 ? limit : 256) << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  decoder::start();
  // FreeImage reads from a writable buffer, as the helper's private mapping of the file.
  std::vector<unsigned char> bytes(data, data + size);
  decoder::Request request;
  request.format = FUZZ_FORMAT;
  decoder::Decoded d;
  decoder::decodeBytes(bytes.data(), bytes.size(), request, d);
  decoder::finish(d);
  decoder::Image back;
  std::string why;
  if (!decoder::decodeHead(reinterpret_cast<const unsigned char*>(d.head.data()), d.head.size(), back, &why)) {
    std::fprintf(stderr, "the helper's own answer was refused: %s\n", why.c_str());
    std::abort();
  }
  // The pixels leave as the helper sends them: in the store's memory, or copied.
  if (back.pixelsSize && decodestore::storedPixels(d.dib, back.pixelsSize) < 0 &&
      back.pixelsSize <= (uint64_t(256) << 20)) {
    std::vector<unsigned char> pixels(static_cast<size_t>(back.pixelsSize));
    decoder::copyPixels(d, pixels.data());
  }
  return 0;
}
