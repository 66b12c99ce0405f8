/*
 * Start-up helpers that prepare files, folders and job settings before any window opens. Version
 * stamping, updater replacement and installer-file adoption work on files in the program folder
 * through filereplace and paths. readMachineFacts fills the machine fields of the shared `job`
 * object, and welcomeText reads the separator and country name it stores, so it must run first.
 * createDefaultFolders depends on job.RacineDisque from readMachineFacts. resetAfterUpdate writes
 * reset keys to the user configuration and empties the recent-file list after versionChanged
 * reports a different version.
 */
#include "core/Startup.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "core/JobState.h"
#include "core/Settings.h"
#include "platform/FileReplace.h"
#include "platform/Numbers.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"

namespace startup {

QString versionFilePath() { return paths::inProgramFolder(QStringLiteral("ostravel.ver")); }

bool writeVersionFile(QString* error) {
  // The line is encoded as Latin-1; with digits 215 the file holds the bytes "VER 215" then CR LF.
  return filereplace::write(versionFilePath(), ("VER " + versionDigits() + "\r\n").toLatin1(), error);
}

namespace {

// Compares the canonical path of the program with the link target of each process's
// /proc/<pid>/exe entry.
bool isRunning(const QString& exePath) {
  // The updater runs as a program of our own folder; /proc tells whether one is alive.
  const QString target = QFileInfo(exePath).canonicalFilePath();
  // canonicalFilePath is empty when the file does not exist, so a missing program counts as not
  // running.
  if (target.isEmpty()) return false;
  const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& pid : pids) {
    bool ok = false;
    pid.toLongLong(&ok);
    // /proc also holds non-numeric entries; only numeric names are process ids.
    if (!ok) continue;
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (exe == target) return true;
  }
  return false;
}

}  // namespace

QString replaceUpdater() {
  const QString kill = paths::inProgramFolder(shell::programName(QStringLiteral("OV_Kill.exe")));
  const QString updater = paths::inProgramFolder(shell::programName(QStringLiteral("Ov_Update.exe")));
  const QString fresh = paths::inProgramFolder(shell::programName(QStringLiteral("Ov_Update_new.exe")));
  if (!QFileInfo::exists(kill))
    return QStringLiteral("Fichier /") + paths::fileName(kill) + QStringLiteral(" introuvable !");
  if (!QFileInfo::exists(updater))
    return QStringLiteral("Fichier /") + paths::fileName(updater) + QStringLiteral(" introuvable !");

  // OV_Kill gets the updater's bare file name after /P1=; it is started even when no new updater
  // is waiting.
  shell::startDetached(kill, {QStringLiteral("/P1=") + paths::fileName(updater)});
  // Without a new updater there is nothing to replace, and no message is shown.
  if (!QFileInfo::exists(fresh)) return {};
  // The running updater must be gone before its file is replaced; wait a little for it.
  QDeadlineTimer deadline(3000);
  while (isRunning(updater) && !deadline.hasExpired()) QThread::msleep(50);
  QString err;
  // The old permissions are read before the copy so that they can be reapplied to the new file.
  const QFileDevice::Permissions before = QFile::permissions(updater);
  if (!filereplace::copy(fresh, updater, &err))
    return QStringLiteral("Mise à jour de %1 impossible : %2").arg(paths::fileName(updater), err);
  // The new copy arrives as a plain download: the updater stays a program.
  QFile::setPermissions(updater, before | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
  // The new file is removed only after a successful copy; on failure it stays for the next start.
  QFile::remove(fresh);
  return {};
}

QStringList adoptInstallerFiles() {
  static const char* kRows[][2] = {
      {"table_mesure.cfg", "table_mesure.dat"},
      {"objectif.txt", "objectif.dat"},
      {"lstColoration.txt", "lstColoration.dat"},
      {"lstMontage.txt", "lstMontage.dat"},
      {"lstProvenance.txt", "lstProvenance.dat"},
  };
  QStringList failures;
  for (const auto& row : kRows) {
    const QString from = paths::inProgramFolder(QString::fromLatin1(row[0]));
    const QString to = paths::inProgramFolder(QString::fromLatin1(row[1]));
    // Rows whose source is absent are skipped silently, so a second run does nothing.
    if (!QFileInfo::exists(from)) continue;
    QString err;
    if (filereplace::copy(from, to, &err)) {
      QFile::remove(from);
    } else {
      // Each failure line names both files and the copy error, for example "objectif.txt ->
      // objectif.dat : <error>".
      failures << QStringLiteral("%1 -> %2 : %3").arg(row[0], row[1], err);
    }
  }
  return failures;
}

void DetecterSeparateurDecimal() {
  job.NomPays = num::locale().nativeTerritoryName();
  const QString sep = num::decimalSeparator();
  // Any other separator leaves job.SeparateurDecimal unchanged.
  if (sep == u"." || sep == u",") job.SeparateurDecimal = sep;
}

void readMachineFacts() {
  job.DossierProgrammes = shell::programsFolder();
  job.RacineDisque = paths::homeRoot();
  // Drops the root's last character, so a root of "/home/u/" gives "/home/u"; an empty root stays
  // empty.
  job.LecteurDisque = job.RacineDisque.left(job.RacineDisque.size() - 1);
  DetecterSeparateurDecimal();
}

QString welcomeText() {
  const QString nl = QStringLiteral("\r\n");
  QString sep;
  // With a separator that is neither of these, the sentence ends without a name.
  if (job.SeparateurDecimal == u".") sep = QStringLiteral("le point");
  else if (job.SeparateurDecimal == u",") sep = QStringLiteral("la virgule");
  return nl + QStringLiteral("Vous utilisez Ostravel pour la première fois ou il s'agit d'une nouvelle installation.") +
         nl + QStringLiteral("(Cette fenêtre ne s'affichera plus par la suite)") + nl + nl +
         QStringLiteral("Dans la fenêtre suivante il est conseillé de saisir les champs utilisateur du menu "
                        "Outils/Options, mais vous pouvez aussi le faire plus tard.") +
         nl + QStringLiteral("(N'oubliez pas de mettre à jour votre liste d'objectifs !)") + nl + nl +
         QStringLiteral("Infos pour la saisie des champs numériques: ") + nl +
         (job.NomPays.isEmpty() ? QString() : job.NomPays + QStringLiteral(": ")) +
         QStringLiteral("Votre séparateur décimal est ") + sep;
}

bool createDefaultFolders() {
  // An empty root, or one that does not exist, gives false before any folder is made.
  if (job.RacineDisque.isEmpty() || !QDir(job.RacineDisque).exists()) return false;
  QDir root(job.RacineDisque);
  root.mkpath(QStringLiteral("Ostravel/ImageTravail"));
  root.mkpath(QStringLiteral("Ostravel/ImageEtalon"));
  // The results of mkpath are not checked, so true only means the root was there.
  return true;
}

QString missingRootMessage() {
  return QStringLiteral("Lecteur non trouvé\r\nCréation des dossiers de travail par défaut impossible !\r\n"
                        "(Vous devrez configurer ces dossiers manuellement dans les options ...)");
}

// Plain text comparison: any difference, an older version included, counts as a change.
bool versionChanged(const QString& stored, const QString& running) { return stored != running; }

void resetAfterUpdate() {
  const QString file = CheminUserConfig();
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } rows[] = {{"General", "NumVersion", nullptr},      {"General", "ImageAccueil", "1"},
              {"General", "MessageBox", "0"},          {"FormatImage", "EscutelleHB", "1"},
              {"FormatImage", "FontName2", "Arial"},   {"FormatImage", "FontSize2", "8"},
              {"FormatImage", "FontBold2", "FAUX"},    {"FormatImage", "FontItalic2", "FAUX"}};
  // A null value stands for the running version digits; every write reports under Form_Load of
  // frmMain.
  for (const auto& r : rows)
    EcrireConfig(QString::fromLatin1(r.section), QString::fromLatin1(r.key),
                 r.value ? QString::fromLatin1(r.value) : versionDigits(), QStringLiteral("Form_Load"),
                 QStringLiteral("frmMain"));
  QFile::remove(paths::inProgramFolder(QStringLiteral("recent.dat")));
  // Entries are emptied in place, so the list keeps its length.
  for (auto& f : job.FichiersRecents) f.clear();
}

}  // namespace startup
