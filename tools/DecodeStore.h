#pragma once
// Where FreeImage puts the pixels of the images the helper decodes: memory files that
// are handed to the program as they are (see DecodeStore.cpp). Linked into the helper
// and its fuzzing build only: it takes the place of FreeImage's allocation functions.
#include <cstdint>

struct FIBITMAP;

namespace decodestore {
// The memory file under an image's pixels, sealed against shrinking and growing; -1
// when the pixels are not in one of the store's. The file stays the image's: it is
// closed when the image is unloaded.
int storedPixels(FIBITMAP* dib, uint64_t size);
}  // namespace decodestore
