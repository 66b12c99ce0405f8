/*
 * Connects the table menu items and turns off the table manager entry when no table file of either
 * kind exists.
 */
#include "mainwindow/windows/TableMenus.h"

#include <QAction>

#include "core/SharedRoutines.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "measure/TableMesureFile.h"
#include "measure/windows/frmGenMesures.h"
#include "measure/windows/frmGestionTables.h"
#include "platform/Ui.h"

namespace tablemenus {

void connectMenus(frmFichierPhoto* f) {
  QObject::connect(f->mnuGestionTables, &QAction::triggered, f, [] { mnuGestionTables_Click(); });
  QObject::connect(f->mnuAjoutTable, &QAction::triggered, f, [] { mnuAjoutTable_Click(); });
}

void mnuGestionTables_Click() {
  if (!FileExists(tablefile::path()))
    ui::MsgBox(QStringLiteral("Tables de mesure inexistantes !"), ui::vbExclamation);
  frmGestionTables::instance()->Show();
}

void mnuAjoutTable_Click() {
  frmGenMesures* g = frmGenMesures::instance();
  g->Show();
  // Hidden after Show, on the shared instance, so this opening lacks the button.
  g->cmdAfficherConfig->hide();
}

void DesactiverGestionSansTables(frmFichierPhoto* f) {
  // Disabled only when both the table file and its backup are missing; nothing here turns the
  // entry back on.
  if (!FileExists(tablefile::path()) && !FileExists(tablefile::backupPath()))
    f->setMenuItem(f->mnuGestionTables, false);
}

}  // namespace tablemenus
