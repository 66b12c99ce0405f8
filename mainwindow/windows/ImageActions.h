#pragma once
// What the main window does to its working image: the resize to the output format, the
// quarter turns and the clipboard import.
#include <cstdint>

class frmFichierPhoto;

namespace imageactions {

// Resamples the working image (or its crop) to the output format and keeps a copy as the
// formatted image; false (reported) when the kit failed and nothing changed.
bool CalculRedim(frmFichierPhoto* f, int16_t methode);
void mnuRedimAuto_Click(frmFichierPhoto* f);
// A quarter turn (90 left, 270 right) or a half turn, counter-clockwise in degrees.
void PivoterImage(frmFichierPhoto* f, int16_t angle);
void mnuChargerClipBoard_Click(frmFichierPhoto* f);
// The menu items whose work is here.
void connectMenus(frmFichierPhoto* f);

}  // namespace imageactions
