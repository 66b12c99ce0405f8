#pragma once
// The main window's ways into the measuring window: calibration, measuring on the final
// image, scale recovery, and the step toolbar's measure button.

class frmFichierPhoto;

namespace measureactions {

// Calibration (mode 0); refused for a photo taken with a digital zoom.
void mnuMesurerEtalon_Click();
// Measuring on the final image (mode 2); refused while the image has no scale.
void mnuMesureImage_Click();
// Scale recovery (mode 1); the main window stays hidden while the window is open.
void mnuMesureImageTemp_Click(frmFichierPhoto* f);
// The step toolbar's "Mesure": closes the windows that compete with it, then measures.
void Toolbar1_Mesure(frmFichierPhoto* f);
// The tool toolbar's "Etalonner": a calibration image, then its calibration.
void Toolbar2_Etalonner(frmFichierPhoto* f);
void connectMenus(frmFichierPhoto* f);

}  // namespace measureactions
