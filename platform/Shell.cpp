/*
 * Maps Windows program names to this platform's, starts programs detached with their arguments
 * passed one by one, opens addresses and files through the desktop's handlers, and finds a program
 * by an environment variable or on the PATH. The functions share no state.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace shell {

QString programName(const QString& windowsName) {
  static const struct {
    const char* windows;
    const char* here;
  } kTable[] = {
      {"OV_Kill.exe", "OV_Kill"},
      {"Ov_Update.exe", "Ov_Update"},
      {"Ov_Update_new.exe", "Ov_Update_new"},
      {"OV_CheckUpdate.exe", "OV_CheckUpdate"},
  };
  for (const auto& e : kTable)
    if (windowsName.compare(QLatin1String(e.windows), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(e.here);
  return windowsName;
}

bool startDetached(const QString& program, const QStringList& args, const QString& workingFolder,
                   qint64* pid) {
  QProcess p;
  p.setProgram(program);
  p.setArguments(args);
  if (!workingFolder.isEmpty()) p.setWorkingDirectory(workingFolder);
  // The started program is not tied to this QProcess, which is destroyed on return; pid, when
  // given, receives its process id.
  return p.startDetached(pid);
}

bool openUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

bool openFile(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

std::optional<QString> lookupProgram(const QString& envVar, const QStringList& candidates) {
  if (!envVar.isEmpty()) {
    const QString v = qEnvironmentVariable(envVar.toUtf8().constData());
    if (!v.isEmpty()) {
      const QFileInfo fi(v);
      if (fi.isFile() && fi.isExecutable()) return fi.absoluteFilePath();
      return std::nullopt;  // an override that names nothing means none
    }
  }
  for (const QString& c : candidates) {
    const QString found = QStandardPaths::findExecutable(c);
    // Candidates are tried in the order given; the first one found on the PATH wins.
    if (!found.isEmpty()) return found;
  }
  return std::nullopt;
}

QString programsFolder() { return QStringLiteral("/usr/bin/"); }

}  // namespace shell
