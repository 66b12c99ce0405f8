#pragma once
// The metadata editor: shows the JFIF facts and the comment of an image file and saves an
// edited comment back into the file without touching its image data.
#include <QByteArray>
#include <QString>
#include <array>
#include <memory>

#include "metadata/CImage.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/PictureBox.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;

class frmEditComments : public forms::Form {
  Q_OBJECT
 public:
  frmEditComments();
  ~frmEditComments() override;
  static frmEditComments* instance() { return forms::get<frmEditComments>(); }

  QLabel* Label1 = nullptr;
  PictureBox* picVignette = nullptr;
  QListWidget* lstInfos = nullptr;
  QPlainTextEdit* txtCommentaire = nullptr;
  QGroupBox* Frame1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  CommandButton* cmdOpen = nullptr;
  CommandButton* cmdSave = nullptr;
  CommandButton* cmdQuitter = nullptr;

  // The file being analysed and its facade.
  QString CheminFichier;
  std::unique_ptr<CImage> ImageAnalysee;

  void cmdOpen_Click();
  void cmdSave_Click();
  void cmdQuitter_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  void EffacerInfos();
  void AfficherInfosJpeg();
  void AfficherVignette();
  // A new facade reads CheminFichier; a failure is reported and disables "Sauver".
  void lireFichier(const char* procedure);
  // The bytes to store for the text in the box.
  QByteArray commentBytes() const;
  // The box takes typing only for a format whose comment is written back.
  void commentaireModifiable(bool modifiable);

  // The comment as read (up to its first NUL) and as shown, to tell an edit from none.
  QByteArray commentRead_;
  QString commentShown_;
};
