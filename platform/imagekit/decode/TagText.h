#pragma once
// The text of a metadata tag as the kit shows it: the same words and number layouts
// FreeImage gives its EXIF, GPS and other tags ("F5.6", "1/125 sec", "Flash fired",
// "48:51:0.00"), made by our own code from the tag's bytes. It reads no byte outside the
// value, never divides by zero and never overflows, whatever the file held.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tagtext {

// model: FreeImage's metadata model (1 EXIF main, 2 EXIF sub, 3 GPS, ...); type:
// FreeImage's tag type; count: the number of values; value/length: the tag's bytes in
// the machine's byte order. Only the values that the bytes hold are read.
std::string format(int model, unsigned id, int type, uint32_t count, const unsigned char* value,
                   size_t length);

// Bytes of one value of a tag type; 0 for a type FreeImage does not know.
unsigned typeWidth(int type);

}  // namespace tagtext
