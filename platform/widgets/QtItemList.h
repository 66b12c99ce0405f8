#pragma once
// The ItemList interface over a combo box or a list widget, so the list routines run on
// the real controls. Item data is an integer under Qt::UserRole. A box marked sorted
// keeps its items in order as they are added through here: case and accents aside,
// then character by character.
#include "platform/ItemList.h"

class QComboBox;
class QListWidget;
class QWidget;

namespace itemlist {
void setSorted(QWidget* box, bool sorted);
bool isSorted(const QWidget* box);
// The place where `text` goes in a sorted list (after its equals).
int sortedPosition(const ItemList& list, const QString& text);
// Negative, zero or positive as a sorted box orders a before b.
int compare(const QString& a, const QString& b);
}  // namespace itemlist

class ComboItems : public ItemList {
 public:
  explicit ComboItems(QComboBox* box) : box_(box) {}
  int count() const override;
  QString item(int index) const override;
  int32_t itemData(int index) const override;
  void setItemData(int index, int32_t data) override;
  void addItem(const QString& text, int index = -1) override;
  void removeItem(int index) override;
  void clear() override;
  int listIndex() const override;
  void setListIndex(int index) override;

 private:
  QComboBox* box_;
};

class ListItems : public ItemList {
 public:
  explicit ListItems(QListWidget* list) : list_(list) {}
  int count() const override;
  QString item(int index) const override;
  int32_t itemData(int index) const override;
  void setItemData(int index, int32_t data) override;
  void addItem(const QString& text, int index = -1) override;
  void removeItem(int index) override;
  void clear() override;
  int listIndex() const override;
  void setListIndex(int index) override;

 private:
  QListWidget* list_;
};
