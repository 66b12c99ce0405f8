#include "mainwindow/windows/ToolWindows.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/windows/frmConfig.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "mainwindow/windows/frmApExterne.h"
#include "platform/widgets/Forms.h"

namespace toolwindows {

void unloadForNewImage() {
  forms::unload<frmConfig>();
  forms::unload<frmApExterne>();
  forms::unload<frmAjouterEscutelle>();
}

void showOutputFormatInOptions(const QString& text, int index) {
  frmConfig* c = frmConfig::instance();
  c->txtFormatEnCours->setText(text);
  c->comboFormatSortie->setCurrentIndex(index);
}

}  // namespace toolwindows
