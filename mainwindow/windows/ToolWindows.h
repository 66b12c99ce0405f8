#pragma once
// The main window's dealings with the tool windows: which exist in this program, and
// the unloads the workflow asks for. One place, so the main window and the step display
// need not know every tool window.
#include <QString>

namespace toolwindows {

// Unloads, in order, the tool windows of the previous image that are loaded.
void unloadForNewImage();
// The options window's display of the output format (loads it when needed).
void showOutputFormatInOptions(const QString& text, int index);

}  // namespace toolwindows
