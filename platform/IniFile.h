#pragma once
// Profile files (section, key, value), read and written one value at a time.
//
// Section and key match without regard to case; a value is trimmed and loses one pair of
// surrounding double quotes; the first of duplicate keys wins. A write replaces the key's
// line in place, appends a new key at the end of its section and a new section at the end
// of the file, and keeps every other line byte for byte. Every write replaces the whole
// file (filereplace::write).
#include <QString>
#include <QStringList>
#include <vector>

namespace ini {

QString read(const QString& path, const QString& section, const QString& key,
             const QString& defaultValue = {});
// False when the file cannot be written; `error` then names it and says why
// ("/x/UserConfig.ini: Permission denied").
bool write(const QString& path, const QString& section, const QString& key,
           const QString& value, QString* error = nullptr);
struct Entry {
  QString section;
  QString key;
  QString value;
};
// Every entry written as `write` writes one, in their order, with one replace of the
// file: all of them are in the file, or none.
bool writeAll(const QString& path, const std::vector<Entry>& entries, QString* error = nullptr);
// Removes a key; true when the file no longer holds it.
bool remove(const QString& path, const QString& section, const QString& key,
            QString* error = nullptr);
// Every key of a section, in file order (first occurrence of each).
QStringList keys(const QString& path, const QString& section);

}  // namespace ini
