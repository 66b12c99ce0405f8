/*
 * Reads and writes the choice-list files through textfile and valuefile. lire checks that the file
 * exists, reads its text and parses it into values. ecrire quotes each value and writes one line
 * per value. remplir joins the two: it leaves a missing file alone, rewrites a file of at most one
 * line from the defaults when it has them, then reads the file and replaces the box's items.
 */
#include "escutelle/ListFile.h"

#include <QFileInfo>

#include "platform/ItemList.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "platform/ValueFile.h"

namespace escutelle::listfile {

std::optional<QStringList> lire(const QString& path, ErrorValue* error) {
  if (!QFileInfo(path).isFile()) {
    // A missing file and an unreadable one give different error kinds; the reason for an
    // unreadable one is added in parentheses.
    if (error) *error = errors::fileNotFound(path).value();
    return std::nullopt;
  }
  QString why;
  auto text = textfile::readText(path, &why);
  if (!text) {
    if (error) *error = errors::pathAccess(path + QStringLiteral(" (") + why + u')').value();
    return std::nullopt;
  }
  QStringList values;
  for (const valuefile::Value& v : valuefile::parse(*text)) values << v.text;
  return values;
}

bool ecrire(const QString& path, const QStringList& values, ErrorValue* error) {
  QStringList lines;
  lines.reserve(values.size());
  for (const QString& v : values) lines << valuefile::quoted(v);
  QString why;
  if (textfile::writeLines(path, lines, &why)) return true;
  if (error) *error = errors::pathAccess(why).value();
  return false;
}

int compterLignes(const QString& path) {
  auto bytes = textfile::readBytes(path);
  if (!bytes) return -1;
  // The bytes are decoded as Latin-1 only to count lines, and every byte maps to one character
  // there.
  return static_cast<int>(textfile::splitLines(QString::fromLatin1(*bytes)).size());
}

bool remplir(const QString& path, ItemList& box, const QStringList* defauts,
             const std::function<void(const ErrorValue&)>& report) {
  if (!QFileInfo(path).isFile()) return false;
  const int lignes = compterLignes(path);
  // A count of -1 (unreadable) skips the rewrite, and lire then reports the failure. A file of a
  // single line is rewritten from defauts.
  if (lignes >= 0 && lignes <= 1 && defauts) {
    ErrorValue e;
    if (!ecrire(path, *defauts, &e)) {
      report(e);
      return false;
    }
    ui::MsgBox(QStringLiteral("La liste %1 était vide ou endommagée :\r\nelle a été remise par défaut.")
                   .arg(paths::fileName(path)),
               ui::vbInformation);
  }
  ErrorValue e;
  auto values = lire(path, &e);
  if (!values) {
    report(e);
    return false;
  }
  // The box is cleared only after a successful read, so a failure keeps its old items.
  box.clear();
  for (const QString& v : *values) box.addItem(v);
  return true;
}

}  // namespace escutelle::listfile
