#pragma once
// The main window's commands for retouching: the filters window, the removal of every
// filter applied, and the crop window.
class frmFichierPhoto;

namespace retouchcommands {

// "Fenêtre filtres" and the tool toolbar's "Filtres" button.
void mnuFiltres2_Click();
void Toolbar2_Filtres(frmFichierPhoto* f);
// "Annuler tous les filtres": back to the undo copy the last apply took.
void mnuAnnulerFiltres_Click(frmFichierPhoto* f);
// "Recadrer": refused for images under 640 x 481, else the crop window.
void mnuRecadrer_Click();
void Toolbar2_Recadrer(frmFichierPhoto* f);
// The menu items whose work is here.
void connectMenus(frmFichierPhoto* f);

}  // namespace retouchcommands
