#pragma once
// The item interface of a list or combo box, so list routines run without widgets.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class ItemList {
 public:
  virtual ~ItemList() = default;
  virtual int count() const = 0;
  virtual QString item(int index) const = 0;
  virtual int32_t itemData(int index) const = 0;
  virtual void setItemData(int index, int32_t data) = 0;
  // Inserts at `index`, or appends when index is -1.
  virtual void addItem(const QString& text, int index = -1) = 0;
  virtual void removeItem(int index) = 0;
  virtual void clear() = 0;
  virtual int listIndex() const = 0;
  virtual void setListIndex(int index) = 0;
  // The first item equal to `text` without regard to case, as a box's own exact search.
  int findExact(const QString& text) const;
  QStringList items() const;
};

// A list held in memory.
class MemoryList : public ItemList {
 public:
  MemoryList() = default;
  explicit MemoryList(const QStringList& items);
  int count() const override { return static_cast<int>(items_.size()); }
  QString item(int index) const override;
  int32_t itemData(int index) const override;
  void setItemData(int index, int32_t data) override;
  void addItem(const QString& text, int index = -1) override;
  void removeItem(int index) override;
  void clear() override;
  int listIndex() const override { return listIndex_; }
  void setListIndex(int index) override { listIndex_ = index; }

 private:
  struct Entry {
    QString text;
    int32_t data = 0;
  };
  std::vector<Entry> items_;
  int listIndex_ = -1;
};
