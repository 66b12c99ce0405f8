/*
 * Reads a whole profile file of at most 4 MiB, decodes it as UTF-8 or Windows-1252, and scans its
 * lines for the first matching key inside a matching section.
 */
#include "updater/IniFiles.h"

#include <QFile>
#include <QStringList>

#include "updater/Cp1252.h"

namespace ovu {
namespace {

constexpr qsizetype kMaxValue = 1023;
// A profile file is small; anything larger is not one of ours.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

QStringList profileLines(const QString& file) {
  QFile f(file);
  // For a missing file, size() is 0 and open fails, so the result is no lines and an empty value.
  if (f.size() > kMaxFileSize || !f.open(QIODevice::ReadOnly)) return {};
  QString text = decodeText(f.readAll());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  return text.split(u'\n');
}

}  // namespace

QString ReadIniString(const QString& file, const QString& section, const QString& key) {
  const QString wantedSection = section.trimmed();
  const QString wantedKey = key.trimmed();
  bool inSection = false;
  for (const QString& raw : profileLines(file)) {
    const QString line = raw.trimmed();
    // Comments are recognized only after trimming, and only with ';'.
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (line.startsWith(u'[')) {
      const qsizetype close = line.indexOf(u']');
      // "[ Main ]" gives "Main". A line with no ']' takes the rest of the line as the name.
      const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
      inSection = name.compare(wantedSection, Qt::CaseInsensitive) == 0;
      continue;
    }
    if (!inSection) continue;
    const qsizetype eq = line.indexOf(u'=');
    // A line without '=' is a key with an empty value.
    const QString name = (eq < 0 ? line : line.left(eq)).trimmed();
    if (name.compare(wantedKey, Qt::CaseInsensitive) != 0) continue;
    QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
    // A single '"' is kept, because at least two characters are needed to strip a pair.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
      value = value.mid(1, value.size() - 2);
    return value.left(kMaxValue);
  }
  return {};
}

}  // namespace ovu
