#pragma once
// The choice-list files: one value a line, in double quotes, CR LF, Windows-1252; read
// with the shared value syntax of the program's list files.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/AppError.h"

class ItemList;

namespace escutelle::listfile {

// The values of a list file, in file order; nullopt (and `error`) when it cannot be read.
std::optional<QStringList> lire(const QString& path, ErrorValue* error = nullptr);
// Rewrites a list file through a temp file and rename.
bool ecrire(const QString& path, const QStringList& values, ErrorValue* error = nullptr);
// The number of physical lines (CR LF, LF and CR alike); -1 when it cannot be read.
int compterLignes(const QString& path);

// Loads a list file into a box. A missing file leaves the box untouched. A file of 0 or
// 1 line is damaged: with `defauts` it is rewritten with them (and the user told),
// without it is loaded as it stands; it is never deleted. Read failures go to
// `report` and leave the box as it was. False when nothing was loaded.
bool remplir(const QString& path, ItemList& box, const QStringList* defauts,
             const std::function<void(const ErrorValue&)>& report);

}  // namespace escutelle::listfile
