#pragma once
// Starting outside programs and opening addresses, never through a shell.
#include <QString>
#include <QStringList>
#include <optional>

namespace shell {

// The platform's name of an outside program known by its Windows name
// ("OV_Kill.exe" -> "OV_Kill"); other names are returned unchanged.
QString programName(const QString& windowsName);
// Starts a program with its arguments, each passed as it is (no shell, no splitting).
bool startDetached(const QString& program, const QStringList& args = {},
                   const QString& workingFolder = {}, qint64* pid = nullptr);
// Opens a web address or a mailto: address with the desktop's handler.
bool openUrl(const QString& url);
// Opens a file with the desktop's default program.
bool openFile(const QString& path);
// The first program found: the environment variable's value when it names an
// executable file, else the first candidate on the PATH. Read-only lookup in place of
// the registry entries the program used to read.
std::optional<QString> lookupProgram(const QString& envVar, const QStringList& candidates);
// The programs folder, with a trailing "/".
QString programsFolder();

}  // namespace shell
