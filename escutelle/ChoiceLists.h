#pragma once
// The four caption choice lists of the composer and their files in the program folder.
#include <QString>
#include <QStringList>
#include <array>

#include "escutelle/ComposerState.h"

class ItemList;

namespace escutelle {

enum class Liste { Eclairage, Coloration, Provenance, Montage };

QString NomFichierListe(Liste l);  // "lstEclairage.dat"...
QString CheminListe(Liste l);      // in the program folder
// The built-in entries, after the empty value and the marker.
QStringList EntreesParDefaut(Liste l);
// The whole default file: the empty value, the marker, then the entries.
QStringList ContenuParDefaut(Liste l);

// RemplirComboEclairage and its three siblings: writes the default file when it is
// missing, loads it into the box and returns the box's starting text ("Fond clair",
// "Aucune", "Eau", or the box's first item for the origin).
QString RemplirComboListe(Liste l, ItemList& box);

// Loads a caption list file into a box (the composer's RemplirComboLst).
void RemplirComboLst(const QString& path, ItemList& box);

// Rewrites a list file with `item` at the head of its entries. A missing or unwritable
// file is reported and nothing is written; false then.
bool AjouterLstItem(const QString& path, const QString& item);

// The boxes of the four caption fields, as loaded when the composer opened.
struct BoitesListes {
  const ItemList* eclairage = nullptr;
  const ItemList* provenance = nullptr;
  const ItemList* montage = nullptr;
  const ItemList* coloration = nullptr;
};

// Adds each new caption text whose "+ liste" box is ticked to its list file (lighting,
// origin, mounting, staining): only a non-empty text equal to none of its box's items.
void AjouterNouveauxElements(const ComposerFields& f, const BoitesListes& boites);

// "nettoyer": the lists ticked among origin (0), mounting (1) and staining (2) are put
// back to their defaults after a confirmation.
struct ReinitialisationListes {
  bool confirmee = false;              // asked and answered Yes
  bool replierCadre = false;           // fraListe is to be collapsed
  std::array<bool, 3> reinitialisee{}; // which lists were reset
  std::array<QString, 3> texteDepart;  // their boxes' starting texts
};
ReinitialisationListes ReinitialiserListes(const std::array<bool, 3>& coches,
                                          const std::array<ItemList*, 3>& boites);

}  // namespace escutelle
