#pragma once
// What the program asks of the window system, on the screen before long work: the work
// holds the event loop, so a pointer changed or a window closed just before would not
// show until it ends.
#include <QRect>

namespace windowsystem {

// Sends what the program has asked of the display (a pointer changed, a window closed) to
// it now, without handling any event. Nothing to do but on X11.
void flush();

// After a window over `area` (screen pixels) closed: handles the window system's events,
// the user's input aside, until the program's windows under the area have drawn it again,
// or for `limitMs` at the most. Without a compositor, X11 leaves the closed window's last
// picture there until then; with one, or off X11, there is nothing to wait for.
void waitUntilRedrawn(const QRect& area, int limitMs = 3000);

}  // namespace windowsystem
