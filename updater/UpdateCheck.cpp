/*
 * Supports a quiet update check, along with parsing shared with the interpreter: reading script
 * files within a size limit, splitting CR LF lines, applying the four setting commands, and
 * comparing digit-only versions. checkForNewerVersion reads the start script and then the version
 * file it names with LOC. It fetches the information file from the ADR address, keeps it only when
 * its published signature verifies, and scans its CMV lines without running any command. All
 * settings pass through one CheckSettings value, so the version file can override what the start
 * script set.
 */
#include "updater/UpdateCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "updater/Cp1252.h"
#include "updater/ScriptPaths.h"
#include "updater/Signature.h"

namespace ovu {
namespace {

QString trimmedRight(QString s) {
  while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
  return s;
}

// Example: "0105" gives "105", and "000" gives an empty string.
QString withoutLeadingZeros(const QString& digits) {
  qsizetype i = 0;
  while (i < digits.size() && digits.at(i) == u'0') ++i;
  return digits.mid(i);
}

// Runs the setting lines of a start script or version file; false when it holds
// anything else, which a quiet check does not run.
bool readSettings(const QString& script, CheckSettings& settings) {
  for (qsizetype pos = 0; pos < script.size();) {
    const QString line = nextScriptLine(script, pos);
    if (line.isEmpty()) continue;
    if (applySettingLine(line, settings) != SettingLine::Applied) return false;
  }
  return true;
}

}  // namespace

QString updaterProgramFolder() {
  // OSTRAVEL_HOME, when set and not empty, replaces the folder of the executable.
  const QString home = qEnvironmentVariable("OSTRAVEL_HOME");
  return QDir::cleanPath(home.isEmpty() ? QCoreApplication::applicationDirPath() : home);
}

std::optional<QString> readScriptFile(const QString& path) {
  QFile f(path);
  // The size is checked before reading and again after reading one byte past the limit, so a file
  // that grows while it is being read is still refused.
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxScriptBytes) return std::nullopt;
  const QByteArray bytes = f.read(kMaxScriptBytes + 1);
  if (bytes.size() > kMaxScriptBytes || f.error() != QFileDevice::NoError) return std::nullopt;
  return decodeText(bytes);
}

QString nextScriptLine(const QString& script, qsizetype& pos) {
  const qsizetype cr = script.indexOf(u'\r', pos);
  QString line;
  if (cr < 0) {
    line = script.mid(pos);
    pos = script.size();
  } else {
    line = script.mid(pos, cr - pos);
    // A line ends at CR, and the next character is skipped as the LF of a CR LF pair; std::min
    // keeps pos in range when a lone CR ends the text. Example: "A\r\nB" gives "A" and then "B".
    pos = std::min(cr + 2, script.size());
  }
  return line;
}

bool isScriptCommand(const QString& command) {
  static const QStringList kCommands = {"ADR", "LOC", "TIT", "VER", "CMV", "OFF", "MKD",
                                        "RMD", "ERD", "DEL", "MSG", "DWN", "REN", "EXE"};
  return kCommands.contains(command);
}

SettingLine applySettingLine(const QString& line, CheckSettings& settings) {
  // Only ADR, LOC, TIT and VER are settings. ADR is trimmed at both ends, LOC must resolve inside
  // the program folder, and TIT and VER are kept exactly as written.
  const QString command = line.left(3);
  if (command != u"ADR" && command != u"LOC" && command != u"TIT" && command != u"VER")
    return SettingLine::NotASetting;
  if (line.size() < 4) return SettingLine::MissingArgument;
  const QString arg = line.mid(4);
  if (command == u"ADR") {
    settings.InfoFileUrl = arg.trimmed();
  } else if (command == u"LOC") {
    const auto p = resolveScriptPath(settings.AppPath, trimmedRight(arg));
    if (!p) return SettingLine::OutsideProgramFolder;
    settings.VersionFilePath = *p;
  } else if (command == u"TIT") {
    settings.UpdateTitle = arg;
  } else {
    settings.LocalVersion = arg;
  }
  return SettingLine::Applied;
}

bool isNumericVersion(const QString& v) {
  // Allows digits 0 to 9 only, after trimming; an empty string fails. Callers strip dots first, so
  // "1.2" passes as "12".
  const QString t = v.trimmed();
  if (t.isEmpty()) return false;
  for (const QChar c : t)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Compares digit strings as integers of any length: dots and leading zeros are removed, the longer
// string is larger, and strings of equal length compare as text. Example: "2.0" against "10" gives
// "20" against "10", a positive result.
int compareVersions(const QString& a, const QString& b) {
  QString x = a, y = b;
  x.remove(u'.');
  y.remove(u'.');
  x = withoutLeadingZeros(x.trimmed());
  y = withoutLeadingZeros(y.trimmed());
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  return x.compare(y);
}

std::optional<VersionOffer> parseVersionOffer(const QString& argument) {
  QString rest = argument;
  VersionOffer offer;
  const auto field = [&rest](QString& out) {
    const qsizetype i = rest.indexOf(u';');
    if (i < 0) return false;
    out = rest.left(i);
    rest.remove(0, i + 1);
    return true;
  };
  if (!field(offer.version) || !field(offer.description)) return std::nullopt;
  offer.scriptUrl = rest.trimmed();
  offer.description.replace(QStringLiteral("%CRLF%"), QStringLiteral("\r\n"))
      .replace(QStringLiteral("%PTV%"), QStringLiteral(";"));
  return offer;
}

bool verifyPublished(const QString& appPath, const QString& url, const QString& file,
                     DownloadProgress& progress) {
  const auto key = loadPublicKey(appPath + QStringLiteral("/Ov_Update.pub"));
  if (!key) return false;
  // The key is always Ov_Update.pub from the program folder. The signature is fetched from the
  // address signatureUrl derives from url, limited to kMaxSignatureBytes.
  const auto signature = FetchToMemory(signatureUrl(url), kMaxSignatureBytes, progress);
  return signature && verifyFileSignature(file, *signature, *key);
}

bool fetchInformationFile(const QString& appPath, const QString& url, const QString& destination,
                          DownloadProgress& progress, const std::function<void()>& downloaded) {
  DownloadOptions options;
  options.maxBytes = kMaxScriptBytes;
  // A failed download is removed, so nothing unverified is left at the destination.
  if (!DownloadFile(url, destination, progress, options)) {
    QFile::remove(destination);
    return false;
  }
  if (downloaded) downloaded();
  // Only a file signed by the publisher is ever read.
  if (!verifyPublished(appPath, url, destination, progress)) {
    QFile::remove(destination);
    return false;
  }
  return true;
}

// Follows the interpreter's stopping points without running anything. An unknown command or a line
// without an argument counts as bad information, OFF ends the scan, and the first CMV that offers
// a strictly newer version decides the result. A CMV offering an equal or older version lets the
// scan go on.
CheckResult newerVersionOffered(const QString& infoText, const QString& localVersion) {
  QString local = localVersion;
  local.remove(u'.');
  for (qsizetype pos = 0; pos < infoText.size();) {
    const QString line = nextScriptLine(infoText, pos);
    if (line.isEmpty()) continue;
    const QString command = line.left(3);
    // The updater would stop there with an error.
    if (!isScriptCommand(command)) return {CheckOutcome::BadInformation, {}};
    // The updater's run ends there.
    if (command == u"OFF") break;
    if (line.size() < 4) return {CheckOutcome::BadInformation, {}};
    if (command != u"CMV") continue;  // the check runs nothing
    const auto offer = parseVersionOffer(line.mid(4));
    if (!offer) return {CheckOutcome::BadInformation, {}};
    // The local version is checked only once a CMV is reached, just as the interpreter validates
    // LocalVersion inside CMV.
    if (!isNumericVersion(local)) return {CheckOutcome::NoVersionFile, {}};
    QString offered = offer->version;
    offered.remove(u'.');
    if (!isNumericVersion(offered)) return {CheckOutcome::BadInformation, {}};
    if (compareVersions(offered, local) > 0)
      return {CheckOutcome::NewerVersion, offer->version.trimmed()};
  }
  return {CheckOutcome::UpToDate, {}};
}

CheckResult checkForNewerVersion(const QString& appPath, const QString& startScript,
                                 const QString& workFolder, DownloadProgress& progress) {
  CheckSettings settings;
  settings.AppPath = appPath;
  while (settings.AppPath.size() > 1 && settings.AppPath.endsWith(u'/')) settings.AppPath.chop(1);

  const auto start = readScriptFile(startScript);
  if (!start || !readSettings(*start, settings)) return {CheckOutcome::NoStartScript, {}};
  // LOC must have named an existing regular file; QFileInfo::isFile follows links.
  if (settings.VersionFilePath.isEmpty() || !QFileInfo(settings.VersionFilePath).isFile())
    return {CheckOutcome::NoVersionFile, {}};
  const auto version = readScriptFile(settings.VersionFilePath);
  if (!version || !readSettings(*version, settings)) return {CheckOutcome::NoVersionFile, {}};
  QString local = settings.LocalVersion;
  if (!isNumericVersion(local.remove(u'.'))) return {CheckOutcome::NoVersionFile, {}};

  // The information file is written in the work folder as the version file's name plus ".tmp", and
  // it is removed right after reading, whether or not it could be read.
  const QString infoFile = workFolder + u'/' + QFileInfo(settings.VersionFilePath).fileName() +
                           QStringLiteral(".tmp");
  if (!fetchInformationFile(settings.AppPath, settings.InfoFileUrl, infoFile, progress))
    return {CheckOutcome::NotFetched, {}};
  const auto info = readScriptFile(infoFile);
  QFile::remove(infoFile);
  if (!info) return {CheckOutcome::BadInformation, {}};
  return newerVersionOffered(*info, settings.LocalVersion);
}

}  // namespace ovu
