#pragma once
// The picture of a scan: the frames a device sent, read as SANE's standard lays them out,
// made into one bitmap that keeps the resolution the device scanned at.
#include <FreeImage.h>

#include <QString>
#include <functional>
#include <vector>

#include "platform/ScanClient.h"

namespace acquisition::scanimage {

// The frames as one bitmap: 8-bit grey for a grey frame, 24-bit otherwise. A grey or a
// colour frame is a whole image; planes make one only as one red, one green and one blue
// of the same size, in any order. What cannot be read so is refused, not guessed at:
// nullptr, and `error` says why. Its dots per metre are those of the first frame's
// resolution, where the device gave one (else the bitmap's default).
//
// `stop` is asked before each line: once it answers true the making ends there, nothing
// is kept, and the answer is nullptr with `error` empty.
FIBITMAP* make(const std::vector<scanhelper::Frame>& frames, QString& error, const std::function<bool()>& stop);

}  // namespace acquisition::scanimage
