/*
 * Adapts QComboBox and QListWidget to ItemList, keeping integer item data under Qt::UserRole. The
 * sorted flag is a dynamic property on the widget itself, so any code holding the widget can read
 * it. When it is set, addItem ignores the index it was given and places the text by binary search
 * with compare. That order folds case and accents first and falls back to a plain comparison to
 * break ties.
 */
#include "platform/widgets/QtItemList.h"

#include <QComboBox>
#include <QListWidget>

namespace itemlist {
namespace {
const char* const kSorted = "ovSorted";

// Form D splits an accented letter into its base letter plus combining marks; dropping the
// non-spacing marks and case-folding gives "É" and "e" the same key.
QString foldKey(const QString& s) {
  QString out;
  const QString d = s.normalized(QString::NormalizationForm_D);
  out.reserve(d.size());
  for (QChar c : d)
    if (c.category() != QChar::Mark_NonSpacing) out += c;
  return out.toCaseFolded();
}
}  // namespace

void setSorted(QWidget* box, bool sorted) {
  if (box) box->setProperty(kSorted, sorted);
}

bool isSorted(const QWidget* box) { return box && box->property(kSorted).toBool(); }

int compare(const QString& a, const QString& b) {
  const int k = foldKey(a).compare(foldKey(b));
  // Ties on the folded key fall back to QString::compare, so "e" and "é" still get a fixed order
  // instead of comparing equal.
  return k != 0 ? k : a.compare(b);
}

int sortedPosition(const ItemList& list, const QString& text) {
  int lo = 0, hi = list.count();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    // Using <= 0 moves past equal items, so a duplicate goes after its equals: for a, b, b, c and
    // text b, mid 2 gives lo 3, mid 3 gives hi 3, and the result is 3.
    if (compare(list.item(mid), text) <= 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace itemlist

// ---- combo box ----

int ComboItems::count() const { return box_->count(); }
QString ComboItems::item(int index) const { return box_->itemText(index); }
int32_t ComboItems::itemData(int index) const { return box_->itemData(index, Qt::UserRole).toInt(); }

void ComboItems::setItemData(int index, int32_t data) {
  // Indices outside 0..count-1 are ignored.
  if (index >= 0 && index < count()) box_->setItemData(index, data, Qt::UserRole);
}

void ComboItems::addItem(const QString& text, int index) {
  if (itemlist::isSorted(box_)) index = itemlist::sortedPosition(*this, text);
  // A default -1 or any index past the end appends the item.
  if (index < 0 || index > count()) index = count();
  // New items start with data 0, as in ListItems.
  box_->insertItem(index, text, 0);
}

void ComboItems::removeItem(int index) {
  if (index >= 0 && index < count()) box_->removeItem(index);
}

void ComboItems::clear() { box_->clear(); }
int ComboItems::listIndex() const { return box_->currentIndex(); }

void ComboItems::setListIndex(int index) {
  // Any out-of-range index clears the selection instead of keeping the old one.
  box_->setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

// ---- list widget ----

int ListItems::count() const { return list_->count(); }

QString ListItems::item(int index) const {
  const QListWidgetItem* it = list_->item(index);
  return it ? it->text() : QString();
}

int32_t ListItems::itemData(int index) const {
  const QListWidgetItem* it = list_->item(index);
  return it ? it->data(Qt::UserRole).toInt() : 0;
}

void ListItems::setItemData(int index, int32_t data) {
  if (QListWidgetItem* it = list_->item(index)) it->setData(Qt::UserRole, data);
}

void ListItems::addItem(const QString& text, int index) {
  if (itemlist::isSorted(list_)) index = itemlist::sortedPosition(*this, text);
  if (index < 0 || index > count()) index = count();
  auto* it = new QListWidgetItem(text);
  it->setData(Qt::UserRole, 0);
  list_->insertItem(index, it);
}

// takeItem gives null for an index out of range, and deleting null does nothing.
void ListItems::removeItem(int index) { delete list_->takeItem(index); }
void ListItems::clear() { list_->clear(); }
int ListItems::listIndex() const { return list_->currentRow(); }

void ListItems::setListIndex(int index) {
  list_->setCurrentRow(index >= 0 && index < count() ? index : -1);
}
