#pragma once
// The main window's entries for the calibration tables: the table manager and the table
// typed by hand.
class frmFichierPhoto;

namespace tablemenus {

void connectMenus(frmFichierPhoto* f);

// "Gestion des tables de mesure": warns when there is no table file, then opens the
// manager all the same (a backup may be restored there).
void mnuGestionTables_Click();
// "Ajouter une table manuellement": the creation window without its measurement button.
void mnuAjoutTable_Click();
// At the window's load: no table file and no backup, no manager entry.
void DesactiverGestionSansTables(frmFichierPhoto* f);

}  // namespace tablemenus
