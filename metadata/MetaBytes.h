#pragma once
// Byte-level tools shared by the metadata classes: bounded views over untrusted bytes, the
// byte-order copy, checked writes into a buffer, ordered lists and whole-range file access.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <algorithm>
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

// What one read of a file may take out of it in copies (entry values, datasets, carried
// bytes, inflated texts) and in records (entries, segments, chunks): a small multiple of
// the file's size. Many entries may point at one large value; without a budget a small
// file could make the reader ask for more memory than the machine has. Past the budget
// nothing more is taken and the file counts as damaged (never written back).
class ReadBudget {
 public:
  // Room beyond the multiple, for small files with many small entries.
  static constexpr qint64 kBase = qint64(16) << 20;
  static constexpr qint64 kPerFileByte = 2;
  // What an entry or a dataset costs besides its value bytes (object, list slot, heap).
  static constexpr qint64 kItemCost = 256;
  // What a plain record costs (a segment, chunk or extension position).
  static constexpr qint64 kRecordCost = 64;

  explicit ReadBudget(qint64 fileSize = 0) : left_(kBase + kPerFileByte * std::max<qint64>(fileSize, 0)) {}
  // False, and nothing more from then on, when n bytes do not fit.
  bool take(qint64 n) {
    if (n < 0 || n > left_) {
      left_ = 0;
      exhausted_ = true;
      return false;
    }
    left_ -= n;
    return true;
  }
  qint64 left() const { return left_; }
  bool exhausted() const { return exhausted_; }

 private:
  qint64 left_;
  bool exhausted_ = false;
};

// A read-only window on bytes read from a file. Every position is checked before use. A
// view may carry the budget of the read it belongs to: readers charge what they copy out
// of it (take) and views cut from it (sub) carry the same budget.
struct ByteView {
  const uchar* data = nullptr;
  qint64 size = 0;
  ReadBudget* budget = nullptr;

  ByteView() = default;
  ByteView(const uchar* d, qint64 n, ReadBudget* b = nullptr) : data(d), size(n), budget(b) {}
  explicit ByteView(const QByteArray& b, ReadBudget* budget = nullptr)
      : data(reinterpret_cast<const uchar*>(b.constData())), size(b.size()), budget(budget) {}

  bool has(qint64 pos, qint64 len) const {
    return pos >= 0 && len >= 0 && pos <= size && len <= size - pos;
  }
  // The part [pos, pos + len), or an empty view when it does not lie inside.
  ByteView sub(qint64 pos, qint64 len) const {
    return has(pos, len) ? ByteView(data + pos, len, budget) : ByteView(nullptr, 0, budget);
  }
  // As much of [pos, pos + len) as lies inside.
  ByteView clipped(qint64 pos, qint64 len) const {
    if (pos < 0 || pos > size || len < 0) return ByteView(nullptr, 0, budget);
    return ByteView(data + pos, std::min(len, size - pos), budget);
  }
  // Charges n bytes to the read's budget; false when they do not fit (always true without one).
  bool take(qint64 n) const { return !budget || budget->take(n); }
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
  std::unique_ptr<T> Take(int index) {
    if (index < 1 || index > Count()) throw subscriptError();
    std::unique_ptr<T> item = std::move(items_[size_t(index - 1)]);
    items_.erase(items_.begin() + (index - 1));
    keys_.erase(keys_.begin() + (index - 1));
    return item;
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

// A file opened once for a read: the format readers take the bytes they parse from here,
// so a file is opened and read once (its head, or the whole of it) whatever the number of
// blocks in it. The file is closed when the object goes.
class SourceFile {
 public:
  // A file that cannot be opened is an error (53 when it does not exist, else 75).
  explicit SourceFile(const QString& path);
  ~SourceFile();
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  const QString& path() const { return path_; }
  qint64 size() const { return size_; }
  // The first n bytes of the file (all of it when it is shorter), read once and kept. A
  // view stays valid until a later call asks for more of the head.
  ByteView head(qint64 n);
  ByteView whole() { return head(size_); }
  // The whole file as bytes of their own (shared with this object, not copied).
  QByteArray wholeBytes() {
    whole();
    return head_;
  }
  // len bytes at pos (fewer at the end of the file), read for this call.
  QByteArray readAt(qint64 pos, qint64 len);

 private:
  QString path_;
  int fd_ = -1;
  qint64 size_ = 0;
  QByteArray head_;
};

// Files: whole-range reads by path for callers outside a read, and the writers' append.
namespace files {
// Up to len bytes from the 0-based position pos (fewer at the end of the file).
QByteArray readAt(const QString& path, qint64 pos, qint64 len);
QByteArray readAll(const QString& path);
// Appends the bytes; a short write or a failed flush is an error.
void append(const QString& path, const QByteArray& bytes);
}  // namespace files

}  // namespace meta
