/*
 * Reads, rewrites and updates recent.dat, one quoted path per line. read and record work on plain
 * lists, newest first; write takes the six-slot array and skips slot 0.
 */
#include "mainwindow/RecentFiles.h"

#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

namespace recent {
namespace {
// One value of a line: a quoted value is taken whole, commas included; a bare value
// ends at its first comma.
QString valueOf(const QString& line) {
  const QString t = line.trimmed();
  if (t.startsWith(u'"')) {
    const qsizetype close = t.lastIndexOf(u'"');
    // The value runs to the last quote on the line. A lone opening quote keeps the rest of the
    // line.
    return close > 0 ? t.mid(1, close - 1) : t.mid(1);
  }
  const qsizetype comma = t.indexOf(u',');
  return (comma < 0 ? t : t.left(comma)).trimmed();
}
}  // namespace

QString filePath() { return paths::inProgramFolder(QStringLiteral("recent.dat")); }

QStringList read() {
  QStringList out;
  auto text = textfile::readText(filePath());
  if (!text) return out;
  for (const QString& line : textfile::splitLines(*text)) {
    // Lines after the fifth are not read.
    if (out.size() == kMax) break;
    out << valueOf(line);
  }
  return out;
}

bool write(const std::array<QString, 6>& recents, QString* error) {
  QStringList lines;
  // Slot 0 is never written, and empty slots are dropped, so the file may hold fewer than five
  // lines.
  for (int i = 1; i <= kMax; ++i)
    if (!recents[static_cast<size_t>(i)].isEmpty())
      lines << u'"' + recents[static_cast<size_t>(i)] + u'"';
  return textfile::writeLines(filePath(), lines, error);
}

QStringList record(const QStringList& newestFirst, const QString& path) {
  if (path.isEmpty()) return newestFirst;
  QStringList out = newestFirst;
  out.prepend(path);
  while (out.size() > kMax) out.removeLast();
  return out;
}

}  // namespace recent
