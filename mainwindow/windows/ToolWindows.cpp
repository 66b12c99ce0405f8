#include "mainwindow/windows/ToolWindows.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/windows/frmConfig.h"
#include "escutelle/windows/frmAjouterEscutelle.h"

namespace toolwindows {

void unloadForNewImage() {
  forms::unload<frmConfig>();
  forms::unload<frmAjouterEscutelle>();
}

void unloadMetadataEditor() {}

void showOutputFormatInOptions(const QString& text, int index) {
  frmConfig* c = frmConfig::instance();
  c->txtFormatEnCours->setText(text);
  c->comboFormatSortie->setCurrentIndex(index);
}

}  // namespace toolwindows
