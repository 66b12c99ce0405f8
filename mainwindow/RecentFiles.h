#pragma once
// recent.dat: the last five images opened through the file dialog or the search window,
// newest first, one quoted path a line.
#include <QString>
#include <QStringList>
#include <array>

namespace recent {

constexpr int kMax = 5;

QString filePath();
// The values of recent.dat, at most five, as they stand (missing files included); an
// unreadable or missing file gives what could be read.
QStringList read();
// Rewrites recent.dat with the non-empty paths of positions 1 to 5; false on failure.
bool write(const std::array<QString, 6>& recents, QString* error = nullptr);
// The list after recording `path` at its head: no duplicate test, at most five.
QStringList record(const QStringList& newestFirst, const QString& path);

}  // namespace recent
