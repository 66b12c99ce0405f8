#pragma once
// The table chooser's decisions and texts that do not need the table file.
#include <QString>

#include "core/JobState.h"

namespace escutelle {

// Which tables the chooser lists when it opens.
enum class FiltreTables {
  AvecModele,  // same camera model, focal length and photo width
  SansModele,  // same focal length (0) and photo width
  Aucun,       // no filtering: every table
};
FiltreTables ChoisirFiltre(const JobState& j);

// cmdExtrapolFoc is offered for a photo with a camera model and a focal length.
bool ExtrapolationProposee(const JobState& j);

QString TexteFiltreActif();          // "Etat = activé !" CR LF "Vérifiez : obj/micro/connection"
QString TexteAucuneCorrespondance(); // "Aucune correspondance" CR LF "toutes les tables sont visibles"

// Applying with every table shown: a table of another width or focal length is asked
// about. Returns true to go on; `corrigerLargeur` tells whether only the width differs
// (then "Corriger pixels  ?" is offered).
bool AccepterTableDifferente(int32_t largeurTable, float focaleTable, const JobState& j,
                             bool& corrigerLargeur);

// The refusal of an apply without a table or an objective.
void MessageChoixIncomplet();

}  // namespace escutelle
