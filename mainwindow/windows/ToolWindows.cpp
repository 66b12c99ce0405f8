#include "mainwindow/windows/ToolWindows.h"

#include "mainwindow/windows/frmApExterne.h"
#include "platform/widgets/Forms.h"

namespace toolwindows {

void unloadForNewImage() {
  forms::unload<frmApExterne>();
}

void unloadMetadataEditor() {}

void showOutputFormatInOptions(const QString& text, int index) {
  Q_UNUSED(text);
  Q_UNUSED(index);
}

}  // namespace toolwindows
