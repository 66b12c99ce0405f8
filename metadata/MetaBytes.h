#pragma once
// Byte-level tools shared by the metadata classes: bounded views over untrusted bytes, the
// byte-order copy, checked writes into a buffer, ordered lists and whole-range file access.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <utility>
#include <vector>

#include "platform/AppError.h"

namespace meta {

// Byte order flag of the directory readers and writers: 1 little-endian ("II"), 0 big-endian.
constexpr int kIntel = 1;
constexpr int kMotorola = 0;
// The byte-order mark read little-endian.
constexpr qint32 kMarkII = 0x4949;  // 18761
constexpr qint32 kMarkMM = 0x4D4D;  // 19789

inline int alignOf(qint32 mark) { return mark == kMarkII ? kIntel : kMotorola; }
inline qint32 markOf(int align) { return align == kIntel ? kMarkII : kMarkMM; }

// Straight copy for typ 1, reversed for typ 0, nothing otherwise.
void CopyMemory(void* lpDestination, const void* lpSource, qint64 Length, qint32 Typ);

// A read-only window on bytes read from a file. Every position is checked before use.
struct ByteView {
  const uchar* data = nullptr;
  qint64 size = 0;

  ByteView() = default;
  ByteView(const uchar* d, qint64 n) : data(d), size(n) {}
  explicit ByteView(const QByteArray& b)
      : data(reinterpret_cast<const uchar*>(b.constData())), size(b.size()) {}

  bool has(qint64 pos, qint64 len) const {
    return pos >= 0 && len >= 0 && pos <= size && len <= size - pos;
  }
  // The part [pos, pos + len), or an empty view when it does not lie inside.
  ByteView sub(qint64 pos, qint64 len) const {
    return has(pos, len) ? ByteView(data + pos, len) : ByteView();
  }
  // Callers check has() first.
  quint8 u8(qint64 pos) const { return data[pos]; }
  quint16 u16(qint64 pos, int align) const;
  quint32 u32(qint64 pos, int align) const;
  QByteArray bytes(qint64 pos, qint64 len) const {
    return QByteArray(reinterpret_cast<const char*>(data + pos), len);
  }
};

void put16(uchar* p, quint16 v, int align);
void put32(uchar* p, quint32 v, int align);
quint16 get16(const uchar* p, int align);
quint32 get32(const uchar* p, int align);

// Writes into a buffer of fixed size; a write outside it is an error, never an overrun.
class ByteWriter {
 public:
  explicit ByteWriter(QByteArray& buffer) : buf_(buffer) {}
  qint64 size() const { return buf_.size(); }
  void put(qint64 pos, const void* src, qint64 len);
  void put8(qint64 pos, quint8 v) { put(pos, &v, 1); }
  void put16(qint64 pos, quint16 v, int align);
  void put32(qint64 pos, quint32 v, int align);

 private:
  QByteArray& buf_;
};

// Errors the metadata classes report to their callers.
AppError subscriptError();                       // 9: an index outside the data
AppError invalidCall(const QString& why = {});   // 5: a value the format cannot hold
AppError cannotEncode(const QString& what);      // 6: a length or offset over its field

// An ordered collection numbered from 1, optionally keyed by text, owning its items.
template <class T>
class OrderedList {
 public:
  int Count() const { return int(items_.size()); }
  bool isEmpty() const { return items_.empty(); }
  T& Item(int index) const {
    if (index < 1 || index > Count()) throw subscriptError();
    return *items_[size_t(index - 1)];
  }
  T* Find(const QString& key) const {
    for (size_t i = 0; i < keys_.size(); ++i)
      if (!key.isEmpty() && keys_[i].compare(key, Qt::CaseInsensitive) == 0) return items_[i].get();
    return nullptr;
  }
  QString Key(int index) const {
    if (index < 1 || index > Count()) throw subscriptError();
    return keys_[size_t(index - 1)];
  }
  T& Add(std::unique_ptr<T> item, const QString& key = {}) {
    if (!key.isEmpty() && Find(key)) throw invalidCall(QStringLiteral("Key is already associated"));
    items_.push_back(std::move(item));
    keys_.push_back(key);
    return *items_.back();
  }
  T& Add() { return Add(std::make_unique<T>()); }
  // Inserted so that it becomes item number index (1 .. Count() + 1).
  T& Insert(int index, std::unique_ptr<T> item) {
    if (index < 1 || index > Count() + 1) throw subscriptError();
    items_.insert(items_.begin() + (index - 1), std::move(item));
    keys_.insert(keys_.begin() + (index - 1), QString());
    return *items_[size_t(index - 1)];
  }
  void Remove(int index) {
    if (index < 1 || index > Count()) throw subscriptError();
    items_.erase(items_.begin() + (index - 1));
    keys_.erase(keys_.begin() + (index - 1));
  }
  int IndexOf(const T* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i].get() == item) return int(i) + 1;
    return 0;
  }
  void Clear() {
    items_.clear();
    keys_.clear();
  }

  struct iterator {
    typename std::vector<std::unique_ptr<T>>::const_iterator it;
    T& operator*() const { return **it; }
    T* operator->() const { return it->get(); }
    iterator& operator++() { ++it; return *this; }
    bool operator!=(const iterator& o) const { return it != o.it; }
    bool operator==(const iterator& o) const { return it == o.it; }
  };
  iterator begin() const { return {items_.cbegin()}; }
  iterator end() const { return {items_.cend()}; }

 private:
  std::vector<std::unique_ptr<T>> items_;
  std::vector<QString> keys_;
};

// Files: every reader opens the file by path, reads and closes it; every writer appends.
namespace files {
// Size of the file, or an error when it cannot be opened.
qint64 size(const QString& path);
// Up to len bytes from the 0-based position pos (fewer at the end of the file).
QByteArray readAt(const QString& path, qint64 pos, qint64 len);
QByteArray readAll(const QString& path);
// Appends the bytes; a short write or a failed flush is an error.
void append(const QString& path, const QByteArray& bytes);
}  // namespace files

}  // namespace meta
