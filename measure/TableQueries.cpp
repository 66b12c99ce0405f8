/*
 * Fills the windows' pick lists from the table file. Each query reads every table once through
 * tablefile::readAll and walks the result by index, so index i is table i + 1 (slot i + 2). Before
 * testing or formatting a table, the query copies it into the shared TableCourante, because
 * tableLine reads only that buffer. A read failure is reported under the query's own procedure
 * name, and the lists then keep only the first entries already put there. The filtered queries add
 * to a table list and an index list together through addMatch, so row r of one always names the
 * same table as row r of the other.
 */
#include "measure/TableQueries.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "core/JobState.h"
#include "core/SharedRoutines.h"
#include "measure/TableMesureFile.h"
#include "platform/AppError.h"
#include "platform/ItemList.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

namespace {

// Reports the error as raised in `procedure` of the table module, so it reads like a failure of
// the table routines themselves.
void report(const AppError& e, const char* procedure) {
  ui::MsgBox(errors::reportModule(e.value(), QString::fromLatin1(procedure),
                                  QString::fromLatin1(tablefile::kModule)));
}

// Every table of the file; nothing, after the report, when it cannot be read.
std::vector<TableMesure> tablesFor(const char* procedure) {
  // readAll throws for a damaged or unreadable file. Catching the error here turns it into an
  // empty vector, so after the report each caller's loop simply does nothing.
  try {
    return tablefile::readAll();
  } catch (const AppError& e) {
    report(e, procedure);
    return {};
  }
}

void addEntry(ItemList& list, const QString& text, int data) {
  list.addItem(text);
  // The data goes on the row just added (count() - 1), so the item must be added before its data
  // is set.
  list.setItemData(list.count() - 1, data);
}

void startTableList(ItemList& tables) {
  tables.clear();
  // The blank first entry carries 0 as data, so choosing row 0 never names a table.
  addEntry(tables, QString(), 0);
}

void startTableLists(ItemList& tables, ItemList& index) {
  startTableList(tables);
  index.clear();
  addEntry(index, QStringLiteral("0"), 0);
}

// Each list gets one row for table n, which keeps the two lists parallel. For n = 3, the table
// list gets a line starting "3: " and the index list gets "3", both with data 3.
void addMatch(ItemList& tables, ItemList& index, int n) {
  addEntry(tables, tableLine(n), n);
  addEntry(index, QString::number(n), n);
}

// Both focal lengths to one decimal, halves to even.
bool sameFocal(float a, float b) {
  // Multiplying by 10 before rounding compares tenths. 34.96 gives 349.6, rounded to 350, and
  // 35.04 gives 350.4, also 350, so the two match. 35.06 gives 350.6, rounded to 351, and does not
  // match.
  return num::roundHalfEven(static_cast<double>(a) * 10) ==
         num::roundHalfEven(static_cast<double>(b) * 10);
}

// Equal as 32-bit floats; a NaN read from a foreign file still matches itself, so the
// chosen table stays a member of its own group.
bool sameObjective(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool sameModel(const QString& apPhoto, const QString& modele) {
  return apPhoto.toUpper() == modele.toUpper();
}

// Alphabetical order as a sorted list box shows it: letter case and accents aside,
// identical texts side by side.
bool alphabetical(const QString& a, const QString& b) {
  // Accents removed and letter case ignored decide the order. Only texts that are equal by that
  // measure fall back to the exact comparison, which places identical texts next to each other.
  const int c = QString::compare(SupprimerAccents(a), SupprimerAccents(b), Qt::CaseInsensitive);
  if (c != 0) return c < 0;
  return a < b;
}

}  // namespace

// The text comes from TableCourante, not from the file, so the caller must copy the table there
// first; `tableNumber` is only the label. Texts are trimmed; numbers are not padded.
QString tableLine(int tableNumber) {
  const TableMesure& t = TableCourante;
  return QString::number(tableNumber) + QStringLiteral(": ") + t.ApPhoto.trimmed() +
         QStringLiteral("  (") + QString::number(t.LargeurPix) + QStringLiteral(") obj. x") +
         num::singleToText(t.Objectif) + QStringLiteral(" - F: ") + num::singleToText(t.Focale) +
         QStringLiteral(" mm - ") + t.Microscope.trimmed() + QStringLiteral(" / ") +
         t.Commentaire.trimmed();
}

int32_t photoWidth() {
  // The != works as an exclusive or. Portrait alone, or turned alone, gives the height. Both
  // together cancel out and give the width.
  return job.ImagePortrait != job.ImagePivotee ? job.HauteurOrigine : job.LargeurOrigine;
}

void RemplirComboTable(ItemList& tables) {
  startTableList(tables);
  const auto all = tablesFor("RemplirComboTable");
  for (size_t i = 0; i < all.size(); ++i) {
    TableCourante = all[i];
    const int n = static_cast<int>(i) + 1;
    addEntry(tables, tableLine(n), n);
  }
}

void RemplirComboTableFiltre(ItemList& tables, ItemList& index, bool avecModele) {
  startTableLists(tables, index);
  const auto all = tablesFor("RemplirComboTableFiltre");
  if (all.empty()) return;
  // Trimmed in place once before the loop, so every comparison below, and any later reader of
  // job.Modele, sees the same value.
  if (avecModele) job.Modele = job.Modele.trimmed();
  const int32_t width = photoWidth();
  for (size_t i = 0; i < all.size(); ++i) {
    TableCourante = all[i];
    const TableMesure& t = TableCourante;
    // The model test is skipped when avecModele is false. sameModel ignores letter case only, so
    // spaces around a table's ApPhoto make it fail.
    const bool fits = width == t.LargeurPix && sameFocal(job.FocaleAPN, t.Focale) &&
                      (!avecModele || sameModel(t.ApPhoto, job.Modele));
    if (fits) addMatch(tables, index, static_cast<int>(i) + 1);
  }
}

void ExtraireChoix(ItemList& pick, int field) {
  pick.clear();
  // The blank first entry; ComboTableSelonChoix lists nothing for a blank value.
  pick.addItem(QStringLiteral("  "));
  const auto all = tablesFor("ExtraireChoix");
  QStringList values;
  for (const TableMesure& t : all) {
    TableCourante = t;
    switch (field) {
      case 1: values << t.ApPhoto; break;
      case 2: values << t.Microscope; break;
      case 3: values << t.Commentaire; break;
      // Widths are collected as text and sorted as text, so "1024" comes before "640".
      case 4: values << QString::number(t.LargeurPix); break;
      default: break;
    }
  }
  std::stable_sort(values.begin(), values.end(), alphabetical);
  for (const QString& v : values) pick.addItem(v);
  SupprimerDoublonsListe(pick);
}

void ComboTableSelonChoix(ItemList& tables, ItemList& index, int field, const QString& value) {
  startTableLists(tables, index);
  // Checked before the file is read, so picking the blank entry costs no file access.
  if (value.trimmed().isEmpty()) return;  // the blank first entry of the pick list
  const auto all = tablesFor("ComboTableSelonChoix");
  if (all.empty()) return;
  std::optional<double> width;
  if (field == 4) {
    // Only field 4 needs the value as a number. A text that does not parse is reported as a type
    // mismatch, and both lists keep only their first entries.
    width = num::parse(value);
    if (!width) {
      report(errors::typeMismatch(), "ComboTableSelonChoix");
      return;
    }
  }
  for (size_t i = 0; i < all.size(); ++i) {
    TableCourante = all[i];
    const TableMesure& t = TableCourante;
    bool match = false;
    switch (field) {
      // Text fields must match exactly, letter case and spaces included. Field 4 compares numbers,
      // so "2048" matches LargeurPix 2048.
      case 1: match = t.ApPhoto == value; break;
      case 2: match = t.Microscope == value; break;
      case 3: match = t.Commentaire == value; break;
      case 4: match = t.LargeurPix == *width; break;
      default: break;
    }
    if (match) addMatch(tables, index, static_cast<int>(i) + 1);
  }
}

void RemplirComboTableExrapol(ItemList& tables, ItemList& index) {
  startTableLists(tables, index);
  const auto all = tablesFor("RemplirComboTableExrapol");
  if (all.empty()) return;
  job.Modele = job.Modele.trimmed();
  const int32_t width = photoWidth();
  for (size_t i = 0; i < all.size(); ++i) {
    TableCourante = all[i];
    if (sameModel(TableCourante.ApPhoto, job.Modele) && width == TableCourante.LargeurPix)
      addMatch(tables, index, static_cast<int>(i) + 1);
  }
}

void SelectionnerGroupe(int tableNumber, ItemList& focals, ItemList& numbers) {
  focals.clear();
  numbers.clear();
  const auto all = tablesFor("SelectionnerGroupe");
  if (all.empty()) return;
  // tableNumber counts from 1 over the tables read. A number outside 1..count is reported as error
  // 63, naming slot tableNumber + 1 as the file numbers it.
  if (tableNumber < 1 || tableNumber > static_cast<int>(all.size())) {
    report(AppError(tablefile::kBadRecordNumber,
                    QStringLiteral("Bad record number: slot %1 holds no table").arg(tableNumber + 1)),
           "SelectionnerGroupe");
    return;
  }
  TableCourante = all[static_cast<size_t>(tableNumber - 1)];
  // Kept as a copy, because the loop below overwrites TableCourante with each table.
  const TableMesure chosen = TableCourante;
  for (size_t i = 0; i < all.size(); ++i) {
    TableCourante = all[i];
    const TableMesure& t = TableCourante;
    // Texts are compared without regard to case and without trimming, and Focale is left out. The
    // chosen table always passes its own test, so a non-empty result includes it.
    const bool member = t.ApPhoto.toUpper() == chosen.ApPhoto.toUpper() &&
                        t.Microscope.toUpper() == chosen.Microscope.toUpper() &&
                        t.Commentaire.toUpper() == chosen.Commentaire.toUpper() &&
                        t.LargeurPix == chosen.LargeurPix && sameObjective(t.Objectif, chosen.Objectif);
    if (!member) continue;
    const int n = static_cast<int>(i) + 1;
    addEntry(focals, num::singleToText(t.Focale), n);
    addEntry(numbers, QString::number(n), n);
    // Each member overwrites these job fields, so afterwards they hold the values of the last
    // member in file order.
    if (job.ExtrapolDepuisEscutelle) {
      job.Microscope = t.Microscope;
      job.Modele = t.ApPhoto;
    }
  }
}
