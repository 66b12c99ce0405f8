#pragma once
// Handing the formatted image to an outside editor and taking it back, and the menu of
// outside programs.
class frmFichierPhoto;

namespace exportimport {

// Writes temp.jpg in the working folder and opens the editors' window.
void ExporterImage(frmFichierPhoto* f);
// Reads the edited temp.jpg back when it has the working image's size.
void ImporterImage(frmFichierPhoto* f);
// Back to idle: export ready, import off.
void ActiverExportImport(frmFichierPhoto* f);
// One of the menu's outside programs (index 1 to 4), optionally on the loaded file.
void mnuApExterne_Click(frmFichierPhoto* f, int index);

}  // namespace exportimport
