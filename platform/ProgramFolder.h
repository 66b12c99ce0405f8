#pragma once
// Where the program's data files live, and the user's folders.
#include <QString>

namespace paths {

// The running executable's folder, or OSTRAVEL_HOME when set; no trailing separator.
QString programFolder();
// programFolder() + "/" + name.
QString inProgramFolder(const QString& name);
// The user's home folder with a trailing "/" (the original's drive root).
QString homeRoot();
// Joins a folder and a name with exactly one "/".
QString join(const QString& folder, const QString& name);
// The file name of a path (after the last "/" or "\").
QString fileName(const QString& path);
// True when the program folder can be written.
bool programFolderWritable();

}  // namespace paths
