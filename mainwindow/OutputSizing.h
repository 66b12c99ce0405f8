#pragma once
// How an opened photo is brought to the output format, and how the output format
// follows the photo that was just opened.
#include <QSize>
#include <optional>

namespace sizing {

// Target size of the resize: the wider-than-output source is driven by its width, the
// other by its height; a source smaller than the output is brought to 640 (480) at most
// and never enlarged. `ratio` is the source's stored width / height.
QSize resizeTarget(int sourceWidth, int sourceHeight, float ratio, int outWidth, int outHeight,
                   float outRatio);

// The output format index an opened photo calls for, or nothing to keep the format.
// A photo this program made takes the format of its width; another photo narrower than
// the stored output width brings the format down to the largest that fits.
std::optional<int> formatForOpenedImage(int width, int storedOutputWidth, bool madeByProgram);

}  // namespace sizing
