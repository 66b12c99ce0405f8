#pragma once
#include <QString>

namespace ovu {

// Deletes the folder `path` (a trailing separator is allowed) with everything in it,
// hidden files included. Symbolic links are removed, never followed. False at the first
// failure; what was deleted before stays deleted.
bool DeleteDirectory(const QString& path);

}  // namespace ovu
