#pragma once
// The check for a newer version: the pieces the updater window's search and the quiet
// start-up check (OV_CheckUpdate) share, so both read the same files, fetch and verify
// the same update-information file and compare versions the same way.
#include <QString>
#include <functional>
#include <optional>

#include "updater/Download.h"

namespace ovu {

// Largest script or update-information file accepted.
inline constexpr qint64 kMaxScriptBytes = 1024 * 1024;
// Largest detached signature accepted.
inline constexpr qint64 kMaxSignatureBytes = 4096;

// Where a check looks: what the start script and the version file set.
struct CheckSettings {
  QString AppPath;          // the program folder, without a trailing separator
  QString InfoFileUrl;      // ADR
  QString VersionFilePath;  // LOC
  QString UpdateTitle;      // TIT
  QString LocalVersion;     // VER
};

// The running program's folder: OSTRAVEL_HOME when set, else the executable's folder.
QString updaterProgramFolder();

// The text of a script file, or nothing when it cannot be read or is over the limit.
std::optional<QString> readScriptFile(const QString& path);

// The line of `script` that starts at `pos`, up to the next CR; `pos` moves past the CR
// and the character after it (normally LF). A text without CR is one line.
QString nextScriptLine(const QString& script, qsizetype& pos);

// True for the fourteen commands of the script language ("ADR", "CMV", ...).
bool isScriptCommand(const QString& command);

// ADR, LOC, TIT and VER: the commands that only say where a check looks.
enum class SettingLine { NotASetting, Applied, MissingArgument, OutsideProgramFolder };
SettingLine applySettingLine(const QString& line, CheckSettings& settings);

// Versions without their dots, compared as numbers of any length: <0, 0, >0.
int compareVersions(const QString& a, const QString& b);
bool isNumericVersion(const QString& v);

// The three fields of a CMV argument: new version; description; update-script address.
// The description has its "%CRLF%" and "%PTV%" replaced. Nothing when a ";" is missing.
struct VersionOffer {
  QString version;
  QString description;
  QString scriptUrl;
};
std::optional<VersionOffer> parseVersionOffer(const QString& argument);

// True when `file` verifies against the signature published beside `url` (".minisig"),
// with the publisher's key Ov_Update.pub of the program folder.
bool verifyPublished(const QString& appPath, const QString& url, const QString& file,
                     DownloadProgress& progress);

// Downloads the update-information file of `url` into `destination` and verifies it;
// `downloaded` runs between the two (the window logs there). False on any failure, and
// then no file is left at `destination`.
bool fetchInformationFile(const QString& appPath, const QString& url, const QString& destination,
                          DownloadProgress& progress,
                          const std::function<void()>& downloaded = {});

// What a quiet check found.
enum class CheckOutcome {
  NewerVersion,     // `version` is offered and is newer than the installed one
  UpToDate,         // nothing newer is offered
  NoStartScript,    // Ov_Update.cfg missing, unreadable, or more than settings
  NoVersionFile,    // the version file missing, unreadable, or without a numeric version
  NotFetched,       // the update-information file could not be fetched or verified
  BadInformation,   // the update-information file is not one the updater would accept
};
struct CheckResult {
  CheckOutcome outcome = CheckOutcome::NotFetched;
  QString version;  // the newer version as the update-information file writes it
};

// The first version the update-information text offers above `localVersion`, looking at
// its lines as the updater runs them; nothing of the text is run.
CheckResult newerVersionOffered(const QString& infoText, const QString& localVersion);

// The whole quiet check: the start script `startScript` and the version file it names
// are read (only their ADR, LOC, TIT and VER lines count), the update-information file is
// fetched into `workFolder` and verified, and its offers are compared with the installed
// version. Nothing is shown; nothing outside `workFolder` is written.
CheckResult checkForNewerVersion(const QString& appPath, const QString& startScript,
                                 const QString& workFolder, DownloadProgress& progress);

}  // namespace ovu
