#pragma once
// The table chooser's decisions and texts that do not need the table file.
#include <QString>
#include <optional>

#include "core/JobState.h"
#include "escutelle/ComposerState.h"

class ItemList;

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

// The chooser's lists: the table lines (comboTables) and, while filtered, the table
// numbers parallel to them (comboIndexTable). Make comboTables a plain drop-down list:
// a typed text would name no table.
struct ListesTables {
  ItemList* tables = nullptr;
  ItemList* index = nullptr;
};

// What the chooser shows after (re)filling its lists.
struct EtatChoixTables {
  bool sansFiltrage = false;    // chkAfficherTouteTable
  QString txtChoixTableAuto;
  bool extrapolation = false;   // cmdExtrapolFoc shown
};

// fraChoixTable_Expand: lists the tables that fit the photo, or every table when none
// fits or the photo allows no filter. txtObjRef is to be emptied.
EtatChoixTables OuvrirChoixTables(const ListesTables& l, const JobState& j);
// chkAfficherTouteTable_Click: ticked lists every table; unticked filters again, and
// ticks the box again when nothing fits.
EtatChoixTables BasculerSansFiltrage(bool coche, const ListesTables& l, const JobState& j);

// The table number of the choice at `position` of comboTables (0 = the empty entry,
// -1 = none); 0 for no table.
int NumeroTableChoisi(int position, bool filtre, const ListesTables& l);
// comboTables_Click: reads the chosen table into TableCourante and returns the text of
// txtObjRef (empty for no table). Failures are reported under comboTables_Click.
QString ChoisirTable(int position, bool filtre, const ListesTables& l);

struct ApplicationTable {
  bool appliquee = false;        // the scale fields were filled
  bool corrigerLargeur = false;  // show "Corriger pixels  ?"
};
// cmdAppliquerTable_Click without the looks: fills ComboObjectif, txtMic "100" and
// txtPix with the pixels of 100 micrometres at the chosen objective, takes over the
// table's microscope and camera (job and manual fields), sets TableAppliquee and clears
// ExtrapolationFoc. The window then locks and greens the three scale boxes and the
// three manual ones, collapses the chooser and redraws. A refusal (empty choice, No to
// the width or focal question, a failure) changes no scale field.
ApplicationTable AppliquerTable(ComposerFields& f, ComposerState& st, JobState& j,
                                const QString& objectifChoisi, const QString& texteTable,
                                int position, bool filtre, const ListesTables& l);

// cmdAnnulerTable_Click without the looks: the empty entry chosen (txtObjRef emptied),
// TableAppliquee cleared and the scale fields cleared as cmdDebloquer_Click does; the
// returned text goes to txtChoixTableAuto.
QString AnnulerTable(ComposerFields& f, ComposerState& st, JobState& j, const ListesTables& l);

// The manual pick lists (cmdListeApPhoto_Click with field 1, cmdListeMicro_Click with
// field 2): the cameras or microscopes of the tables, "*Choisir / Annuler*" first and
// selected. False, after "Aucune table en mémoire ...", when no table names one: the
// text box then stays in place of the list.
bool RemplirListeManuelle(ItemList& liste, int champ);
// comboModele_Click / comboMicro_Click: the entry to copy into the text box, or nullopt
// for "*Choisir / Annuler*".
std::optional<QString> ChoixListeManuelle(const QString& entree);

}  // namespace escutelle
