#pragma once
// The decoding helper's memory allowance (see DecodeMemory.cpp). Linked into the helper
// (and its fuzzing build) only: it takes the place of the C library's allocation functions.
#include <cstdint>

namespace decodememory {
// The bytes allocated through malloc and its kin now.
int64_t inUse();
// From now on, at most `bytes` more: an allocation past that is refused (it returns null,
// as when memory runs out) and noted.
void allow(uint64_t bytes);
// Whether an allocation was refused since the last allow(), and the largest one asked.
bool refused(uint64_t* largest);
// No allowance: between decodes.
void lift();
}  // namespace decodememory
