#pragma once
// The main window's actions that reach other windows or the program as a whole, kept
// apart from the window's own display code.
#include <QString>
#include <QStringList>

class frmFichierPhoto;

namespace programactions {

// Connects the menu items whose work lives here.
void connectMenus(frmFichierPhoto* f);

// A drop of files on the picture opens the first one.
void imaOrigine_OLEDragDrop(frmFichierPhoto* f, const QStringList& files);
// The digital-zoom warning, shown once the current event is done (never from inside a
// layout), and at most once for a burst of layouts.
void warnDigitalZoom(float zoom);
// Ends the program (a screen too small).
void endProgram();
bool endRequested();

QString helpAddress();
void showAbout();
void showOptions();
void mnuApExterne_Click(frmFichierPhoto* f, int index);
// The metadata editor, for an image this program made, at step 1.
void mnuEditComments_Click();

}  // namespace programactions
