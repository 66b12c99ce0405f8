/*
 * Builds and runs the preview window for rich text. The constructor creates the text box and three
 * buttons and connects each button to its handler. Form_Load sizes the window to the screen and
 * places it; Form_Resize lays the controls out again from the current size. While the window is
 * open, the measuring window is its owner, and the former owner is restored on unload. Saving and
 * printing both use the text box's current contents, including any edits made in the preview.
 */
#include "measure/windows/frmAppercuRtf.h"

#include "core/windows/OwnerSlot.h"
#include "measure/windows/frmListeMesure.h"
#include "measure/windows/frmMesure.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/widgets/Printing.h"
#include "platform/widgets/RichTextBox.h"

namespace {
// Width used by the constructor and by Form_Load; Form_Resize works from the window's actual
// width.
constexpr int kLargeur = 640;
QString formName() { return QStringLiteral("frmAppercuRtf"); }
// Twips as pixels of the screen's height.
int pixelsY(double twips) { return static_cast<int>(num::roundHalfEven(twips / screen::twipsPerPixelY())); }
}  // namespace

frmAppercuRtf::frmAppercuRtf() {
  setObjectName(formName());
  setWindowTitle(QStringLiteral(" Aperçu Rtf (Word, Open Ofiice, etc ...)"));
  resize(kLargeur, 600);
  RichTextBox1 = new RichTextBox(this);
  RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
  RichTextBox1->setGeometry(6, 6, kLargeur - 12, 520);
  cmdSauverRtf = new CommandButton(QStringLiteral("Enregistrer"), this);
  cmdSauverRtf->setObjectName(QStringLiteral("cmdSauverRtf"));
  cmdSauverRtf->setToolTip(QStringLiteral("Enregistrer le carnet dans un fichier"));
  cmdImprimer = new CommandButton(QStringLiteral("Imprimer (avec un  t.texte)"), this);
  cmdImprimer->setObjectName(QStringLiteral("cmdImprimer"));
  cmdImprimer->setToolTip(QStringLiteral("Imprimer avec une application associée (Word ou autres)"));
  cmdQuitter = new CommandButton(QStringLiteral("Quitter l'aperçu"), this);
  cmdQuitter->setObjectName(QStringLiteral("cmdQuitter"));
  cmdQuitter->setToolTip(QStringLiteral("Quitter"));
  connect(cmdSauverRtf, &CommandButton::Click, this, &frmAppercuRtf::cmdSauverRtf_Click);
  connect(cmdImprimer, &CommandButton::Click, this, &frmAppercuRtf::cmdImprimer_Click);
  connect(cmdQuitter, &CommandButton::Click, this, &frmAppercuRtf::cmdQuitter_Click);
}

void frmAppercuRtf::Form_Load() {
  // The owner is the measuring window, not the notebook.
  takeToolWindowOwner(this, frmMesure::instance());
  // Falls back to 768 pixels when no screen information is available. The window is the screen
  // height less 1500 twips, but never less than 200 pixels.
  const int hauteurEcran = screen::info() ? screen::info()->height : 768;
  resize(kLargeur, std::max(200, hauteurEcran - pixelsY(1500)));
  forms::placeWindow(this, forms::place::at(0, 0));
  // Lays the controls out for the size just set.
  Form_Resize();
}

void frmAppercuRtf::Form_Resize() {
  // Leaves 1000 twips under the text box for the buttons, and keeps the box at least 40 pixels
  // high. The buttons sit 16 pixels below its bottom edge, and the quit button is aligned to the
  // right edge.
  RichTextBox1->setGeometry(6, 0, width() - 12, std::max(40, height() - pixelsY(1000)));
  const int y = RichTextBox1->geometry().bottom() + 16;
  cmdSauverRtf->setGeometry(6, y, 150, 32);
  cmdImprimer->setGeometry(164, y, 230, 32);
  cmdQuitter->setGeometry(width() - 166, y, 160, 32);
}

void frmAppercuRtf::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  restoreToolWindowOwner(this);
}

void frmAppercuRtf::cmdSauverRtf_Click() {
  carnetfichier::avertirAvantEnregistrement();
  // Saves the text box's current contents; the procedure and form names are passed for the
  // routine's own error reports.
  carnetfichier::enregistrer(RichTextBox1, false, QStringLiteral("cmdSauverRtf_Click"), formName());
}

void frmAppercuRtf::cmdImprimer_Click() {
  // Printed here, on the program's printer as its dialogs set it up.
  if (!printing::choose(QStringLiteral("Impression"), ui::PrintDialog::Print)) return;
  QString raison;
  // A failed print is reported as error 482, with the printer's reason appended to the message.
  if (!printing::printDocument(*RichTextBox1->document(), &raison))
    ui::MsgBox(errors::reportForm(ErrorValue{482, QStringLiteral("Printer error: ") + raison},
                                  QStringLiteral("cmdImprimer_Click"), formName()));
}

// Closing goes through Form_Unload, which gives the former owner back.
void frmAppercuRtf::cmdQuitter_Click() { Unload(); }
