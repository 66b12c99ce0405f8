/*
 * Derives the table manager's file buttons from whether the table file and its backup exist, and
 * formats the backup's last modification date.
 */
#include "measure/TableMaintenance.h"

#include <QFileInfo>

#include "core/SharedRoutines.h"
#include "measure/TableMesureFile.h"

namespace tablemaintenance {

EtatBoutons EtatBoutonsTables(bool fichierTables, bool copieSecours) {
  EtatBoutons e;
  // With neither file present, the optional fields stay empty, so the manager's controls are left
  // as they are.
  e.menuGestion = fichierTables || copieSecours;
  if (!e.menuGestion) return e;
  // For example, a backup alone turns the menu and Restaurer on, and the table list and the other
  // buttons off.
  e.comboTable = fichierTables;
  e.recup = copieSecours;
  e.autres = fichierTables;
  return e;
}

EtatBoutons EtatBoutonsTables() {
  return EtatBoutonsTables(FileExists(tablefile::path()), FileExists(tablefile::backupPath()));
}

bool MenuGestionTablesActif() { return EtatBoutonsTables().menuGestion; }

QString TexteDateCopieSecours() {
  const QFileInfo copie(tablefile::backupPath());
  if (!copie.isFile()) return QStringLiteral("Pas de copie de secours");
  return QStringLiteral("Copie de secours: ") + QStringLiteral("Dernière modification le : ") +
         DateGenerale(copie.lastModified());
}

}  // namespace tablemaintenance
