#pragma once
// The save window: writes the working image as resultat.jpg in the chosen format (JPEG
// at a chosen quality with the program's metadata text, BMP or TIFF), weighs it, shows
// the JPEG in the main window for checking, and copies it to the user's file.
#include <array>
#include <cstdint>

#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

class frmEnregistrer : public forms::Form {
  Q_OBJECT
 public:
  frmEnregistrer();
  static frmEnregistrer* instance() { return forms::get<frmEnregistrer>(); }

  QFrame* picExtension = nullptr;
  QLabel* lblExtension = nullptr;
  std::array<OptionButton*, 3> optExtension{};
  QFrame* fraCompression = nullptr;
  QLineEdit* Text1 = nullptr;
  QComboBox* ComboQualite = nullptr;
  CommandButton* cmdPreparer = nullptr;
  QFrame* fraResultat = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* txtPoidsImage = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* lblVerifierResult = nullptr;
  QFrame* picRadio = nullptr;
  std::array<OptionButton*, 2> optDossier{};
  CommandButton* cmdConfirmer = nullptr;
  CommandButton* cmdAnnuler = nullptr;

  // 0 JPG, 1 BMP, 2 TIFF.
  int16_t FormatResultat = 0;
  // Quality of the last JPEG preparation.
  int16_t QualiteResultat = 0;

  void optExtension_Click(int index);
  void ComboQualite_Click();
  void cmdPreparer_Click();
  void cmdConfirmer_Click();
  void cmdAnnuler_Click();

 protected:
  void Form_Load() override;
  void Form_QueryUnload(int& cancel, int unloadMode) override;
  void Form_Unload(int& cancel) override;

 private:
  // Writes resultat.jpg and sets the weight; false after a reported failure.
  bool PreparerResultat();
  void DialogueEnregistrer();
  // The main window shows the working image again instead of the preview.
  void retablirImageTravail();
  // After giving up: the main window fitted, shown, and its weight box "N/A".
  void apresAnnulation();
  bool fermeture_ = false;  // unloading by the close box
  // Set by a preparation that passed; a failed or refused one clears it, so an older
  // resultat.jpg is never copied.
  bool resultatPret_ = false;
};
