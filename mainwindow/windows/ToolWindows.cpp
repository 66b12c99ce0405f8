#include "mainwindow/windows/ToolWindows.h"

#include "escutelle/windows/frmAjouterEscutelle.h"

namespace toolwindows {

void unloadForNewImage() { forms::unload<frmAjouterEscutelle>(); }

void unloadMetadataEditor() {}

void showOutputFormatInOptions(const QString& text, int index) {
  Q_UNUSED(text);
  Q_UNUSED(index);
}

}  // namespace toolwindows
