#pragma once
// The screen class and a window's size in pixels, kept in the job state.
#include <QString>

// Measures the screen and a window whose outer size is given in twips.
void LireInfosEcran(double outerWidthTwips, double outerHeightTwips);
// The text of the "Infos écran" box, or nothing when the screen cannot be read.
QString TexteInfosEcran(bool* ok);
// Shows the screen's properties.
void AfficherInfosEcran();
