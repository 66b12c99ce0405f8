/*
 * Gives list routines one item interface: findExact and items use only count and item, so they
 * work on any list; MemoryList holds each item's text and integer in a vector, with a selected
 * index.
 */
#include "platform/ItemList.h"

// Returns the lowest matching index, so with duplicates the earliest wins; -1 when none matches.
int ItemList::findExact(const QString& text) const {
  for (int i = 0; i < count(); ++i)
    if (item(i).compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QStringList ItemList::items() const {
  QStringList out;
  for (int i = 0; i < count(); ++i) out << item(i);
  return out;
}

MemoryList::MemoryList(const QStringList& items) {
  for (const QString& s : items) addItem(s);
}

QString MemoryList::item(int index) const {
  if (index < 0 || index >= count()) return {};
  return items_[static_cast<size_t>(index)].text;
}

int32_t MemoryList::itemData(int index) const {
  if (index < 0 || index >= count()) return 0;
  return items_[static_cast<size_t>(index)].data;
}

void MemoryList::setItemData(int index, int32_t data) {
  if (index >= 0 && index < count()) items_[static_cast<size_t>(index)].data = data;
}

void MemoryList::addItem(const QString& text, int index) {
  if (index < 0 || index > count()) index = count();
  items_.insert(items_.begin() + index, Entry{text, 0});
}

void MemoryList::removeItem(int index) {
  if (index < 0 || index >= count()) return;
  items_.erase(items_.begin() + index);
  // Keeps the selected index inside the list: past the new end it moves to the last item, or to -1
  // when none is left.
  if (listIndex_ >= count()) listIndex_ = count() - 1;
}

void MemoryList::clear() {
  items_.clear();
  listIndex_ = -1;
}
