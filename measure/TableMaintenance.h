#pragma once
// The whole-file side of the table manager: which of its file buttons make sense for the
// table file and its backup, and the backup's date as the manager shows it.
#include <QString>
#include <optional>

namespace tablemaintenance {

// What the manager shows for the files present: nullopt leaves a control as it is.
struct EtatBoutons {
  bool menuGestion = false;         // the main window's "Gestion des tables de mesure"
  std::optional<bool> comboTable;   // the table list enabled
  std::optional<bool> recup;        // "Restaurer" shown
  std::optional<bool> autres;       // "Exporter", "Copie de secours", "Supprimer" shown
};
EtatBoutons EtatBoutonsTables(bool fichierTables, bool copieSecours);
// The same for the files of the program folder now.
EtatBoutons EtatBoutonsTables();

// The manager's entry is worth offering while the table file or its backup exists.
bool MenuGestionTablesActif();

// "Pas de copie de secours", or the backup's last modification in the general date form.
QString TexteDateCopieSecours();

}  // namespace tablemaintenance
