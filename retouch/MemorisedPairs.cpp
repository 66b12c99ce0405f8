/*
 * Stores both totals as text in a fixed array of rows, an empty luminosite marking a free row, and
 * builds the list items written at an addition or at a reload.
 */
#include "retouch/MemorisedPairs.h"

namespace retouch {

int MemorisedPairs::used() const {
  int n = 0;
  for (const Row& r : rows_)
    if (!r.luminosite.isEmpty()) ++n;
  return n;
}

MemorisedPairs::Addition MemorisedPairs::add(int32_t luminosite, int32_t contraste) {
  Addition a;
  if (luminosite == 0 && contraste == 0) return a;
  if (used() >= kRows) {
    a.outcome = AddOutcome::Full;
    return a;
  }
  for (int n = 0; n < kRows; ++n) {
    Row& r = rows_[static_cast<size_t>(n)];
    if (!r.luminosite.isEmpty()) continue;
    r.luminosite = QString::number(luminosite);
    r.contraste = QString::number(contraste);
    a.outcome = AddOutcome::Added;
    a.row = n;
    // Example: with rows 0 and 1 used, add(12, -4) fills row 2 and gives "filtre3 = 12 et -4";
    // rows count from 1.
    a.item = QStringLiteral("filtre%1 = %2 et %3").arg(n + 1).arg(r.luminosite, r.contraste);
    break;
  }
  return a;
}

QStringList MemorisedPairs::reloadItems() const {
  QStringList items;
  for (int i = 0; i < kRows; ++i) {
    const Row& r = rows_[static_cast<size_t>(i)];
    if (!r.luminosite.isEmpty())
      items << QStringLiteral("Filtre %1 = %2 et %3").arg(i + 1).arg(r.luminosite, r.contraste);
  }
  return items;
}

}  // namespace retouch
