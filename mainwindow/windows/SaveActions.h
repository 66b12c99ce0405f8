#pragma once
// The main window's ways out for the image: the save window, the copy panel (clipboard
// or a JPEG file), and the white image of the output size.
#include <QFrame>
#include <array>

#include "platform/widgets/Controls.h"

class QLabel;
class frmFichierPhoto;

// The copy panel over the picture: clipboard, file, or close.
class CopyPanel : public QFrame {
  Q_OBJECT
 public:
  explicit CopyPanel(QWidget* parent);
  QLabel* lblQuestion = nullptr;
  QLabel* lblAttention = nullptr;
  std::array<CommandButton*, 3> cmdSauverTemp{};
};

namespace saveactions {

// Connects the menu items of this file's features.
void connectMenus(frmFichierPhoto* f);

// The step toolbar's save button: closes the windows that work on the image, then
// shows the save window.
void Toolbar1_Sauver(frmFichierPhoto* f);
// The tool toolbar's copy button: shows the copy panel.
void Toolbar2_Copier(frmFichierPhoto* f);

// The main window's copy panel, made on first use (hidden).
CopyPanel* picDialogueCopier(frmFichierPhoto* f);
void cmdSauverTemp_Click(frmFichierPhoto* f, int index);

void mnuSauveResult_Click(frmFichierPhoto* f);
void mnuSauverTempPapier_Click(frmFichierPhoto* f);
void mnuSauverTempFichier_Click(frmFichierPhoto* f);
void mnuCreateEmptyImage_Click(frmFichierPhoto* f);

}  // namespace saveactions
