#pragma once
// Small helpers shared by the table tests: tables, files of tables, bytes.
#include <QByteArray>
#include <QString>
#include <cstring>
#include <functional>
#include <vector>

#include "core/JobState.h"
#include "measure/TableMesureFile.h"
#include "platform/AppError.h"
#include "tests/support/TestSupport.h"

inline TableMesure makeTable(const QString& photo, int16_t width, const QString& micro,
                             const QString& comment, float objective, int16_t pixels,
                             int16_t microns, float focal) {
  return TableMesure{photo, width, micro, comment, objective, pixels, microns, focal};
}

inline QByteArray fromHex(const char* hex) { return QByteArray::fromHex(QByteArray(hex)); }

inline QByteArray header(int16_t n, int16_t tag = 2) {
  QByteArray b(4, '\0');
  b[0] = static_cast<char>(tag & 0xff);
  b[1] = static_cast<char>((tag >> 8) & 0xff);
  b[2] = static_cast<char>(n & 0xff);
  b[3] = static_cast<char>((n >> 8) & 0xff);
  return b;
}

// A file image: the header for `tables`, each table in its slot; every slot but the
// last is filled to its end with `fill`, so tests can see which bytes a write touched.
inline QByteArray fileOf(const std::vector<TableMesure>& tables, char fill = '\x5a') {
  QByteArray b = header(static_cast<int16_t>(tables.size() + 1));
  b.append(tablefile::kSlotSize - b.size(), fill);
  for (size_t i = 0; i < tables.size(); ++i) {
    QByteArray rec = tablefile::encodeRecord(tables[i]);
    if (i + 1 < tables.size()) rec.append(tablefile::kSlotSize - rec.size(), fill);
    b += rec;
  }
  return b;
}

inline QByteArray slotBytes(const QByteArray& file, int slot) {
  return file.mid(qsizetype(slot - 1) * tablefile::kSlotSize, tablefile::kSlotSize);
}

// The error number an action throws, 0 when it throws none.
inline int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const AppError& e) {
    return e.number();
  }
  return 0;
}

class TableTest : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    job = JobState{};
    TableCourante = TableMesure{};
  }
  void writeTables(const std::vector<TableMesure>& tables) {
    testenv::writeFile(tablefile::path(), fileOf(tables));
  }
  QByteArray fileBytes() { return testenv::readFile(tablefile::path()); }
  bool fileExists() { return testenv::exists(tablefile::path()); }
};
