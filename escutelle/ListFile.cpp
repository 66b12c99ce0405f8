#include "escutelle/ListFile.h"

#include <QFileInfo>

#include "platform/ItemList.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"

namespace escutelle::listfile {
namespace {

// One value of a line: the text between the quotes, or the bare text.
QString valeur(const QString& line) {
  const QString t = line.trimmed();
  if (!t.startsWith(u'"')) return t;
  const qsizetype end = t.indexOf(u'"', 1);
  return end < 0 ? t.mid(1) : t.mid(1, end - 1);
}

}  // namespace

std::optional<QStringList> lire(const QString& path, ErrorValue* error) {
  if (!QFileInfo(path).isFile()) {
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
  for (const QString& line : textfile::splitLines(*text))
    if (!line.trimmed().isEmpty()) values << valeur(line);
  return values;
}

bool ecrire(const QString& path, const QStringList& values, ErrorValue* error) {
  QStringList lines;
  lines.reserve(values.size());
  for (const QString& v : values) lines << u'"' + v + u'"';
  QString why;
  if (textfile::writeLinesCp1252(path, lines, &why)) return true;
  if (error) *error = errors::pathAccess(path + QStringLiteral(" (") + why + u')').value();
  return false;
}

int compterLignes(const QString& path) {
  auto bytes = textfile::readBytes(path);
  if (!bytes) return -1;
  return static_cast<int>(textfile::splitLines(QString::fromLatin1(*bytes)).size());
}

bool remplir(const QString& path, ItemList& box, const QStringList* defauts,
             const std::function<void(const ErrorValue&)>& report) {
  if (!QFileInfo(path).isFile()) return false;
  const int lignes = compterLignes(path);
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
  box.clear();
  for (const QString& v : *values) box.addItem(v);
  return true;
}

}  // namespace escutelle::listfile
