#include "escutelle/TableChooser.h"

#include "platform/Ui.h"

namespace escutelle {

FiltreTables ChoisirFiltre(const JobState& j) {
  if (!j.Modele.isEmpty()) return FiltreTables::AvecModele;
  if (j.FocaleAPN == 0) return FiltreTables::SansModele;
  return FiltreTables::Aucun;
}

bool ExtrapolationProposee(const JobState& j) { return !j.Modele.isEmpty() && j.FocaleAPN > 0; }

QString TexteFiltreActif() {
  return QStringLiteral("Etat = activé !\r\nVérifiez : obj/micro/connection");
}

QString TexteAucuneCorrespondance() {
  return QStringLiteral("Aucune correspondance\r\ntoutes les tables sont visibles");
}

bool AccepterTableDifferente(int32_t largeurTable, float focaleTable, const JobState& j,
                             bool& corrigerLargeur) {
  corrigerLargeur = false;
  if (j.LargeurOrigine == largeurTable && j.FocaleAPN == focaleTable) return true;
  const int r = ui::MsgBox(
      QStringLiteral("La largeur ou la focale de l'image source ne correspond pas à cette table !\r\n"
                     "Voulez-vous quand même appliquer cette table ?\r\n"
                     "(si seule la largeur est différente, vous pourrez la corriger à l'étape suivante)"),
      ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2, QStringLiteral("Largeur et/ou Focale"));
  if (r != ui::vbYes) return false;
  corrigerLargeur = j.FocaleAPN == focaleTable;
  return true;
}

void MessageChoixIncomplet() {
  ui::MsgBox(QStringLiteral("Vous devez choisir une table et un objectif !"), ui::vbOKOnly,
             QStringLiteral(" Champs vide"));
}

}  // namespace escutelle
