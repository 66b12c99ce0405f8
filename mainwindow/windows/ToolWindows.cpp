#include "mainwindow/windows/ToolWindows.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/windows/frmConfig.h"

namespace toolwindows {

void unloadForNewImage() { forms::unload<frmConfig>(); }

void unloadMetadataEditor() {}

void showOutputFormatInOptions(const QString& text, int index) {
  frmConfig* c = frmConfig::instance();
  c->txtFormatEnCours->setText(text);
  c->comboFormatSortie->setCurrentIndex(index);
}

}  // namespace toolwindows
