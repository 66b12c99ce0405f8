#pragma once
// The imaging kit: image files, conversions, display, effects, clipboard and metadata,
// over FreeImage. A handle is a FIBITMAP*; nullptr is none. Every operation on a null
// handle fails cleanly and leaves a text for Error_GetLast.
#include <QString>

#include "platform/Screen.h"

struct FIBITMAP;

// The text of the kit's last failure.
QString Error_GetLast();

// The desktop's properties; false when they cannot be read.
bool Screen_Info(ScreenInfo& out);

namespace imagekit {
// Records the text Error_GetLast returns.
void setLastError(const QString& text);
}  // namespace imagekit
