#pragma once
// objectif.dat: the user's objective magnifications, 30 lines.
#include <QString>
#include <QStringList>

class ItemList;

namespace objectives {

constexpr int kMax = 30;
constexpr double kMaxMagnification = 200;

QString filePath();
// Writes the default list (4, 10, 20, 40, 100 bare, then 25 empty strings).
bool writeDefault(QString* error = nullptr);
// The editor's form: each entry quoted, a number not above 0 as an empty line, "" past
// the last entry; always 30 lines.
bool write(const QStringList& entries, QString* error = nullptr);

}  // namespace objectives

// Clears the list and adds the objectives of objectif.dat in file order.
void RemplirComboObjectif(ItemList& list);

// The objective editor of the options window, over its list.
class ObjectiveEditor {
 public:
  explicit ObjectiveEditor(ItemList& list) : list_(list) {}
  // Adds a typed value with its checks; true when it was added.
  bool add(const QString& typed);
  // Removes the selected entry and saves; nothing without a selection.
  void removeSelected();
  // Empties the list and deletes the file.
  void clearAll();
  // Writes the file from the list.
  bool save();
  int count() const;

 private:
  ItemList& list_;
};
