#include "mainwindow/windows/ToolWindows.h"

namespace toolwindows {

void unloadForNewImage() {}

void unloadMetadataEditor() {}

void showOutputFormatInOptions(const QString& text, int index) {
  Q_UNUSED(text);
  Q_UNUSED(index);
}

}  // namespace toolwindows
