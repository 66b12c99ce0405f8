/*
 * Runs the same list contract against an in-memory list and the combo-box and list-widget
 * adapters. Each subject is checked for insertion at an index or at the end, per-item data that
 * moves with its item, index-safe reads and removals, a case-insensitive exact search, the current
 * index and clear. A second test checks that sorted combos keep their order whatever the insertion
 * index, and that lists stay unsorted by default.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <memory>

#include "platform/widgets/QtItemList.h"
#include "tests/support/TestSupport.h"

namespace {

// The same contract on memory and on both widgets.
struct Subject {
  const char* name;
  std::function<std::unique_ptr<ItemList>()> make;
};

// Each call deletes the previous combo and makes a fresh one, so each subject starts empty and at
// most one lives at a time; the last one stays until exit.
QComboBox* combo() {
  static QComboBox* c = nullptr;
  delete c;
  c = new QComboBox;
  c->setEditable(true);
  return c;
}

QListWidget* listWidget() {
  static QListWidget* l = nullptr;
  delete l;
  l = new QListWidget;
  return l;
}

std::vector<Subject> subjects() {
  return {{"memory", [] { return std::unique_ptr<ItemList>(new MemoryList); }},
          {"combo", [] { return std::unique_ptr<ItemList>(new ComboItems(combo())); }},
          {"list", [] { return std::unique_ptr<ItemList>(new ListItems(listWidget())); }}};
}

}  // namespace

TEST(QtItemListTest, WidgetsBehaveLikeTheMemoryList) {
  for (const Subject& s : subjects()) {
    SCOPED_TRACE(s.name);
    auto l = s.make();
    EXPECT_EQ(l->count(), 0);
    EXPECT_EQ(l->listIndex(), -1);
    l->addItem("b");
    l->addItem("d");
    // An index inserts at that place, and an index past the end (99) appends, giving a, b, c, d,
    // z.
    l->addItem("a", 0);
    l->addItem("c", 2);
    l->addItem("z", 99);
    EXPECT_EQ(l->items(), (QStringList{"a", "b", "c", "d", "z"}));
    l->setItemData(2, 1234567);
    l->setItemData(9, 5);  // out of range: nothing
    EXPECT_EQ(l->itemData(2), 1234567);
    EXPECT_EQ(l->itemData(0), 0);
    EXPECT_EQ(l->itemData(9), 0);
    EXPECT_EQ(l->item(9), QString());
    // The search ignores case: "C" finds "c" at 2.
    EXPECT_EQ(l->findExact("C"), 2);
    l->setListIndex(3);
    EXPECT_EQ(l->listIndex(), 3);
    l->removeItem(0);
    // Removing index 0 moves "c" to index 1, and its data 1234567 goes with it.
    EXPECT_EQ(l->itemData(1), 1234567);  // data follows its item
    // An out-of-range removal is ignored, so the count stays 4.
    l->removeItem(42);
    EXPECT_EQ(l->count(), 4);
    l->setListIndex(-1);
    EXPECT_EQ(l->listIndex(), -1);
    l->clear();
    EXPECT_EQ(l->count(), 0);
    // Clearing also resets the current index to -1.
    EXPECT_EQ(l->listIndex(), -1);
  }
}

TEST(QtItemListTest, SortedBoxesKeepTheirOrder) {
  QComboBox box;
  itemlist::setSorted(&box, true);
  ComboItems items(&box);
  // The index 0 passed here is overridden by the sort order.
  for (const char* s : {"Zeiss", "", "+++ Choisir ou ajouter", "éosine", "Eosine", "azur", "Bleu"})
    items.addItem(QString::fromUtf8(s), 0);
  // Case is ignored ("azur" before "Bleu"), and the unaccented "Eosine" comes before "éosine".
  EXPECT_EQ(items.items(), (QStringList{"", "+++ Choisir ou ajouter", "azur", "Bleu", "Eosine",
                                        QString::fromUtf8("éosine"), "Zeiss"}));
  QListWidget list;
  ListItems unsorted(&list);
  unsorted.addItem("b");
  unsorted.addItem("a");
  EXPECT_EQ(unsorted.items(), (QStringList{"b", "a"}));
  EXPECT_FALSE(itemlist::isSorted(&list));
}
