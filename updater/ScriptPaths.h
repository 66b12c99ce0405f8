#pragma once
// Paths named by update scripts: where they point, and whether they stay in the program
// folder.
#include <QString>
#include <optional>

namespace ovu {

enum class Inside { OrSame, Strictly };

// True when `text` holds a NUL or another control character (C0, DEL or C1).
bool holdsControlCharacter(const QString& text);

// A path that begins with "\" is relative to the program folder; "\" separators become
// "/"; a relative path is taken from the current folder. The result is the cleaned
// absolute path when it lies inside `appPath` (with every symbolic link along it
// followed, the last part included, even a link whose target does not exist yet: a write
// through it lands at the target), nothing otherwise. A path or program folder that holds a control character
// is never inside: the file system would take it only up to a NUL, while the rule
// checks the whole text.
std::optional<QString> resolveScriptPath(const QString& appPath, const QString& argument,
                                         Inside rule = Inside::OrSame);

// True when `path` lies inside `appPath` under the same rules.
bool isInsideProgramFolder(const QString& appPath, const QString& path, Inside rule);

}  // namespace ovu
