#pragma once
// The keyword and taxonomy window's logic: the rank list files lstArbre_0.dat to
// lstArbre_6.dat, the cleaning of what was typed and its hand-over to the job state.
#include <QString>
#include <QStringList>
#include <array>

#include "core/JobState.h"

class ItemList;

namespace escutelle {

constexpr int kRangs = 7;
constexpr int kMotClefMax = 600;  // characters of txtMotClef

// "lstArbre_N.dat" in the program folder.
QString CheminArbre(int rang);
// The captions of the rank labels, index 0 to 6.
QString LibelleRang(int rang);
// The kingdoms written into a missing lstArbre_0.dat, after the empty value.
QStringList RegnesParDefaut();

// Writes lstArbre_0.dat when it is missing, then loads the seven rank files into their
// boxes (a missing file leaves its box as it is).
void ChargerArbre(const std::array<ItemList*, kRangs>& boites);

// Loads one rank file into a box; failures show "Erreur sub FrmMotClef/RemplirComboLst ...".
void RemplirComboLstArbre(const QString& path, ItemList& boite);

// Adds a name at the head of a rank file (created when missing); an empty name does
// nothing. Failures are reported; false then.
bool AjouterEntreeListe(const QString& path, const QString& nom);

// The keywords cleaned: line breaks to spaces, quotes removed, "=" to spaces, trimmed.
QString NettoyerMotsClef(const QString& texte);
// A rank text cleaned: quotes removed, "=" to spaces, trimmed.
QString NettoyerRang(const QString& texte);

struct ValidationMotsClef {
  QString motClef;                      // back into txtMotClef
  std::array<QString, kRangs> rangs;    // back into combClassement
  bool marqueurVisible = false;         // the composer's imgMotClef
};

// "Ok": cleans the texts, stores them in MotClef and Classement, and adds each new rank
// name 1 to 6 whose "+ Liste" box (index rank - 1) is ticked to its file; `items` are
// the boxes' items as loaded.
ValidationMotsClef ValiderMotsClef(const QString& txtMotClef,
                                   const std::array<QString, kRangs>& combClassement,
                                   const std::array<bool, kRangs - 1>& chkClassement,
                                   const std::array<QStringList, kRangs>& items, JobState& j);

}  // namespace escutelle
