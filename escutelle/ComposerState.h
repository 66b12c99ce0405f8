#pragma once
// The composer's values as plain data: what its controls hold and its own form-level
// state. The composer window copies its controls into ComposerFields before calling the
// logic and writes back whatever the logic changed.
#include <QString>
#include <array>
#include <cstdint>

#include "core/JobState.h"

namespace escutelle {

// Backgrounds of the input boxes.
constexpr OleColor kJauneClair = 0xC0FFFF;  // free entry
constexpr OleColor kVertClair = 0x80FF80;   // taken from data
constexpr OleColor kRougeClair = 0xC0C0FF;  // corrected or extrapolated
constexpr OleColor kBlanc = 0xFFFFFF;
constexpr OleColor kNoir = 0x000000;

// The window's name in error reports.
QString nomFeuille();  // "frmAjouterEscutelle"
// The text of a field left out of the escutelle.
QString champInutilise();  // "*** Champ inutilisé ***"
// The second line of every caption list, which counts as no choice.
QString marqueurChoisir();  // "+++ Choisir ou ajouter"

// Indexes of the field boxes chkChoixChamp.
enum Champ : int {
  ChampTitre = 0,
  ChampEclairage = 1,
  ChampAuteur = 2,
  ChampDate = 3,
  ChampMicroscope = 4,
  ChampApPhoto = 5,
  ChampProvenance = 6,
  ChampMontage = 7,
  ChampColoration = 8,
};

// The captions of the four treatment boxes chkTraitNum, in index order.
QString captionTraitement(int index);

struct ComposerFields {
  // Caption fields.
  QString txtCommentaire;   // title
  QString txtNomAuteur;     // author
  QString ComboEclairage;   // lighting
  QString comboMontage;     // mounting medium ("Préparation")
  QString comboColoration;  // staining
  QString comboProvenance;  // origin
  QString comboJour, comboMois, comboAnnee;
  std::array<bool, 4> chkTraitNum{};
  std::array<bool, 9> chkChoixChamp{true, true, true, true, true, true, true, true, true};
  // "+ liste" boxes.
  bool chkEclairage = false;
  bool chkMontage = false;
  bool chkColoration = false;
  bool chkProvenance = false;

  // Manual microscope, camera and objective.
  QString txtMicroMan;
  QString txtApPhotoMan;
  QString ComboObjectifMan;
  int OptUniteObj = 0;  // 0 objective "x", 1 focal length "mm"

  // Scale (frame fraEchelle).
  bool modeEchelle = false;  // fraEchelle shown
  QString txtPix;
  QString txtMic;
  QString ComboObjectif;
  QString txtLongueur = QStringLiteral("100");
  int optUnite = 0;  // 0 micrometres, 1 millimetres

  // Appearance.
  OleColor couleurTexte = kNoir;           // drawing colour of picEscutelle
  OleColor couleurFondEscutelle = kBlanc;  // back colour of picEscutelle
  OleColor couleurFond = kBlanc;           // back colour of picFond
  OleColor shpTexte = kNoir;
  OleColor shpEchelle = kNoir;
  OleColor shpFond = kBlanc;
  OleColor shpEscutelle = kBlanc;
  int optTransparence = 0;  // 0 "Non", 1 "Moyenne", 2 "Complète"
  int optAlign = 1;         // 0 "H.G", 1 "C.C", 2 "H.D"
  bool chkOmbrage = false;

  // Frames whose state the composition remembers.
  bool choixTableVisible = false;  // fraChoixTable shown
  bool policesOuvert = false;      // fraPolices open
};

// The composer's own state, zero at each load.
struct ComposerState {
  int16_t LargeurFond = 0;
  int16_t HauteurFond = 0;
  int16_t HauteurEscutelle = 0;  // 40, 60, 64 or 103
  bool EchelleValide = false;
  bool TableAppliquee = false;
  float LongueurEchellePix = 0;
};

// True when the escutelle lies under the photo (setting EscutelleHB "1").
bool escutelleSous(const JobState& j);

// Rounding of a ratio as the composer compares it, halves to even.
double arrondi(double v, int decimals);

}  // namespace escutelle
