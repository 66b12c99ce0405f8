/*
 * Reads and writes objectif.dat, the user's list of objective magnifications, and runs the options
 * window's editor over an item list. Writing always produces kMax lines, with quoted empty strings
 * after the last entry. Reading uses at most kMax values and warns when the file holds fewer. The
 * editor changes the list first and then rewrites the whole file through save, so the file follows
 * each add, remove and clear.
 */
#include "core/ObjectiveList.h"

#include <QFile>

#include "core/SharedRoutines.h"
#include "platform/AppError.h"
#include "platform/ItemList.h"
#include "platform/Numbers.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "platform/ValueFile.h"

namespace objectives {

QString filePath() { return paths::inProgramFolder(QStringLiteral("objectif.dat")); }

bool writeDefault(QString* error) {
  // The defaults are bare numbers; the padding lines are quoted empty strings.
  QStringList lines{"4", "10", "20", "40", "100"};
  while (lines.size() < kMax) lines << QStringLiteral("\"\"");
  return textfile::writeLines(filePath(), lines, error);
}

bool write(const QStringList& entries, QString* error) {
  QStringList lines;
  for (int k = 0; k < kMax; ++k) {
    const QString e = entries.value(k);
    auto v = num::parse(e);
    // An entry that parses as a number at or below 0 becomes an empty line, while any other text
    // is written quoted. Past the list's end, value() yields an empty text.
    lines << ((v && *v <= 0) ? QString() : valuefile::quoted(e));
  }
  return textfile::writeLines(filePath(), lines, error);
}

}  // namespace objectives

void RemplirComboObjectif(ItemList& list) {
  list.clear();
  auto text = textfile::readText(objectives::filePath());
  if (!text) return;
  const auto values = valuefile::parse(*text);
  // Values beyond kMax in the file are ignored.
  const int n = std::min<int>(static_cast<int>(values.size()), objectives::kMax);
  for (int i = 0; i < n; ++i) {
    const auto& v = values[static_cast<size_t>(i)];
    // Empty values are skipped, so the list can end up shorter than the file.
    if (v.text.isEmpty()) continue;
    if (v.quoted) {
      list.addItem(v.text);
    } else {
      // A bare number reads in the locale's form (2.5 -> "2,5" on a French system).
      bool isNumber = false;
      const double x = v.text.toDouble(&isNumber);
      list.addItem(isNumber ? num::doubleToText(x) : v.text);
    }
  }
  // A file that ends before its thirtieth value is damaged; what was read stays.
  if (values.size() < static_cast<size_t>(objectives::kMax))
    ui::MsgBox(QStringLiteral("Erreur combo liste objectif (module) ..."));
}

int ObjectiveEditor::count() const { return list_.count(); }

bool ObjectiveEditor::add(const QString& typed) {
  if (count() >= objectives::kMax) {
    ui::MsgBox(QStringLiteral("Vous ne pouvez pas ajouter plus de %1 objectifs !").arg(objectives::kMax),
               ui::vbInformation);
    return false;
  }
  // The checks run in order: room left in the list, a number above 0, then the kMaxMagnification
  // cap. Each failing check shows its own message, and nothing is added.
  if (!VerifierNombrePositif(typed)) return false;
  if (num::toDouble(typed) > objectives::kMaxMagnification) {
    ui::MsgBox(typed + QStringLiteral("x, vous avez de la chance ! Mais impossible à saisir ici (max %1x)")
                           .arg(objectives::kMaxMagnification),
               ui::vbInformation);
    return false;
  }
  list_.addItem(typed);
  // After adding, duplicates are removed and the list is sorted by number before the whole list is
  // written back.
  if (SupprimerDoublonsCombo(list_)) ui::MsgBox(QStringLiteral("Doublons supprimés !"));
  TrierListeNumerique(list_);
  save();
  return true;
}

void ObjectiveEditor::removeSelected() {
  const int i = list_.listIndex();
  if (i < 0 || i >= list_.count()) return;
  list_.removeItem(i);
  save();
}

void ObjectiveEditor::clearAll() {
  list_.clear();
  save();
  // The file is written and then deleted, so no objectif.dat remains after clearAll.
  QFile::remove(objectives::filePath());
}

bool ObjectiveEditor::save() {
  QString err;
  if (objectives::write(list_.items(), &err)) return true;
  ui::MsgBox(errors::reportForm(errors::pathAccess(err).value(), QStringLiteral("EnregistrerObjectifs"),
                                QStringLiteral("frmConfig")));
  return false;
}
