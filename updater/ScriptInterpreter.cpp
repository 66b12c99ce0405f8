/*
 * Runs update scripts line by line. The script buffer is consumed from scriptPos_, each line
 * separated by CR LF is dispatched on its three-letter command, and any failure shows the generic
 * error box, sets the error flags and ends the run. Setting lines (ADR, LOC, TIT, VER) go to
 * applySettingLine. The other commands map to cmd* methods, which resolve every path against
 * AppPath and refuse any path outside it. Downloads are checked against a published signature, and
 * the SHA-256 of each verified download is kept so that EXE can start it without a signature file
 * beside it. CMV downloads a nested update script, stacks the unrun rest of the outer script, runs
 * the nested one, and then restores that rest.
 */
#include "updater/ScriptInterpreter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "updater/Directories.h"
#include "updater/FileReplace.h"
#include "updater/LaunchExecutables.h"
#include "updater/ScriptPaths.h"
#include "updater/Signature.h"

namespace ovu {
namespace {

// The line break that the %CRLF% placeholder expands to, in language texts and in MSG arguments.
const QString kCrlf = QStringLiteral("\r\n");

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QByteArray nativePath(const QString& p) { return QFile::encodeName(p); }

// Uses lstat, not stat, so a symbolic link is reported as itself: the commands test the link,
// never what it names.
bool lstatOf(const QString& p, struct stat& st) {
  return ::lstat(nativePath(p).constData(), &st) == 0;
}

// Drops trailing whitespace only and keeps leading spaces. For example, "\sub  " becomes "\sub",
// while " \sub" keeps its space and so no longer begins with a backslash.
QString trimmedRight(QString s) {
  while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
  return s;
}

// Gives nothing when the file cannot be opened or read to its end. The result is the raw 32-byte
// digest, the form stored in verifiedDigests_.
std::optional<QByteArray> sha256Of(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QCryptographicHash h(QCryptographicHash::Sha256);
  if (!h.addData(&f)) return std::nullopt;
  return h.result();
}

// Copies `source`, a plain file, over `destination`; a copy that fails changes nothing.
bool copyReplacing(const QString& source, const QString& destination) {
  struct stat st {};
  // stat follows links, so a link to a regular file is copied as its target; a directory or a
  // missing source returns false before any copy starts.
  if (::stat(nativePath(source).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return filereplace::copy(source, destination);
}

}  // namespace

// Appends rather than assigns. Example: text "a;b" with field "" leaves field "a" and text ";b";
// text "ab" with no ';' moves whole and leaves text empty.
void ReadField(QString& text, QString& field) {
  qsizetype i = text.indexOf(u';');
  if (i < 0) i = text.size();
  field += text.left(i);
  text.remove(0, i);
}

// Only a '%' position can start a match, and the pairs are tried in order, so the first name that
// matches wins and an unmatched '%' is copied unchanged. Example: "x%CRLF%y" with {%CRLF%, CR LF}
// gives "x", CR, LF, "y".
QString expandPlaceholders(const QString& text,
                           const std::vector<std::pair<QString, QString>>& pairs) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    bool replaced = false;
    if (text.at(i) == u'%') {
      for (const auto& [name, value] : pairs) {
        if (QStringView(text).mid(i).startsWith(name)) {
          out += value;
          i += name.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text.at(i++);
  }
  return out;
}

QString ScriptInterpreter::outsideProgramFolderText() {
  return QStringLiteral("chemin hors du dossier du programme");
}

QString ScriptInterpreter::invalidArgumentText() {
  return QStringLiteral("Invalid procedure call or argument");
}

// The read position is reset together with the buffer, so the next text loaded is run from its
// start.
void ScriptInterpreter::clearScript() {
  tbScript.clear();
  scriptPos_ = 0;
}

// The text is appended, so loading into a buffer that was not cleared runs the new text after
// whatever is left unrun.
bool ScriptInterpreter::LoadScriptFile(const QString& path) {
  const auto text = readScriptFile(path);
  if (!text) return false;
  tbScript += *text;
  return true;
}

// Loops until the read position passes the end of the buffer or a line ends the run. Either way
// the buffer is cleared on return. Empty lines are skipped without being dispatched.
void ScriptInterpreter::InterpretScript() {
  for (;;) {
    if (scriptPos_ >= tbScript.size()) {
      clearScript();
      return;
    }
    const QString line = nextScriptLine(tbScript, scriptPos_);
    if (line.isEmpty()) continue;
    if (runLine(line) == Flow::End) {
      clearScript();
      return;
    }
  }
}

QString ScriptInterpreter::crlfText(const QString& key) {
  return expandPlaceholders(keyText(key), {{QStringLiteral("%CRLF%"), kCrlf}});
}

int ScriptInterpreter::showBox(const QString& text, BoxIcon icon, const QStringList& buttons,
                               int def) {
  return host_.box({boxTitle(), text, icon, buttons, def});
}

// Every failure passes through here. It sets both UpdateAvailable and ErrorFlag, fills the generic
// dialog with the specific reason and the failing line, and returns End. That stops
// InterpretScript, and for a nested script it also stops the CMV that ran it, because CMV checks
// ErrorFlag.
ScriptInterpreter::Flow ScriptInterpreter::errorPath(const QString& specific,
                                                     const QString& line) {
  UpdateAvailable = 1;
  ErrorFlag = 1;
  const QString message = expandPlaceholders(keyText(QStringLiteral("GenericErrorDialog")),
                                             {{QStringLiteral("%CRLF%"), kCrlf},
                                              {QStringLiteral("%ERROR%"), specific},
                                              {QStringLiteral("%CML%"), line}});
  showBox(message, BoxIcon::Critical, {QStringLiteral("OK")});
  return Flow::End;
}

// The first three characters select the command. The argument starts at the fifth character, and
// the fourth is taken as a separator. Example: "DEL \old.txt" gives command "DEL" and argument
// "\old.txt". OFF needs no argument; every other command needs at least four characters.
ScriptInterpreter::Flow ScriptInterpreter::runLine(const QString& line) {
  const QString command = line.left(3);
  if (!isScriptCommand(command)) return errorPath(keyText(QStringLiteral("UnknownCommand")), line);
  if (command == u"OFF") {
    QuitRequested = 1;
    return Flow::End;
  }
  if (line.size() < 4) return errorPath(invalidArgumentText(), line);
  // Setting lines change the shared CheckSettings fields here; a LOC path outside the program
  // folder is refused like any other path.
  switch (applySettingLine(line, *this)) {
    case SettingLine::Applied: return Flow::Next;
    case SettingLine::OutsideProgramFolder: return errorPath(outsideProgramFolderText(), line);
    case SettingLine::MissingArgument: return errorPath(invalidArgumentText(), line);
    case SettingLine::NotASetting: break;
  }
  const QString arg = line.mid(4);

  if (command == u"CMV") {
    return cmdCompareVersion(arg, line);
  } else if (command == u"MKD") {
    return cmdFolderCreate(arg, line);
  } else if (command == u"RMD") {
    return cmdFolderRemove(arg, line);
  } else if (command == u"ERD") {
    return cmdEraseFolder(arg, line);
  } else if (command == u"DEL") {
    return cmdDelete(arg, line);
  } else if (command == u"MSG") {
    // MSG has no failure case: it shows its argument with line breaks expanded and always
    // continues.
    showBox(expandPlaceholders(arg, {{QStringLiteral("%CRLF%"), kCrlf}}), BoxIcon::Information,
            {QStringLiteral("OK")});
  } else if (command == u"DWN") {
    return cmdDownload(arg, line);
  } else if (command == u"REN") {
    return cmdCopy(arg, line);
  } else if (command == u"EXE") {
    return cmdLaunch(arg, line);
  }
  return Flow::Next;
}

// Anything already at the path, even a file or a link, counts as done. mkdir creates a single
// level, subject to the umask, so a missing parent ends the run with the system error text.
ScriptInterpreter::Flow ScriptInterpreter::cmdFolderCreate(const QString& arg,
                                                           const QString& line) {
  const auto p = resolveScriptPath(AppPath, trimmedRight(arg));
  if (!p) return errorPath(outsideProgramFolderText(), line);
  struct stat st {};
  if (lstatOf(*p, st)) return Flow::Next;
  host_.log(keyText(QStringLiteral("CreateDirectory")));
  host_.processEvents();
  if (::mkdir(nativePath(*p).constData(), 0777) != 0) return errorPath(systemError(errno), line);
  host_.log(keyText(QStringLiteral("DirectoryCreated")));
  return Flow::Next;
}

ScriptInterpreter::Flow ScriptInterpreter::cmdFolderRemove(const QString& arg,
                                                           const QString& line) {
  // Strictly inside, so the program folder itself can never be removed. A missing path is not an
  // error, but rmdir removes only an empty folder, so a folder with content ends the run.
  const auto p = resolveScriptPath(AppPath, trimmedRight(arg), Inside::Strictly);
  if (!p) return errorPath(outsideProgramFolderText(), line);
  struct stat st {};
  if (!lstatOf(*p, st)) return Flow::Next;
  host_.log(keyText(QStringLiteral("DeleteMessage")));
  host_.processEvents();
  if (::rmdir(nativePath(*p).constData()) != 0) return errorPath(systemError(errno), line);
  host_.log(keyText(QStringLiteral("EndDeleteMessage")));
  return Flow::Next;
}

ScriptInterpreter::Flow ScriptInterpreter::cmdEraseFolder(const QString& arg,
                                                          const QString& line) {
  QString folder = trimmedRight(arg);
  // A trailing backslash marks the argument as a folder. Example: "\cache" becomes "\cache\",
  // which resolves to AppPath + "/cache" once cleaned.
  if (!folder.endsWith(u'\\')) folder += u'\\';
  const auto p = resolveScriptPath(AppPath, folder, Inside::Strictly);
  if (!p) return errorPath(outsideProgramFolderText(), line);
  struct stat st {};
  // A link is not the folder it names: it is never entered.
  if (!lstatOf(*p, st) || !S_ISDIR(st.st_mode)) return Flow::Next;
  host_.log(keyText(QStringLiteral("DeleteMessage")));
  host_.processEvents();
  // A false result from DeleteDirectory is reported with the EraseDirectoryError language text
  // rather than a system message.
  if (!DeleteDirectory(*p)) return errorPath(keyText(QStringLiteral("EraseDirectoryError")), line);
  host_.log(keyText(QStringLiteral("EndDeleteMessage")));
  return Flow::Next;
}

ScriptInterpreter::Flow ScriptInterpreter::cmdDelete(const QString& arg, const QString& line) {
  const auto p = resolveScriptPath(AppPath, trimmedRight(arg), Inside::Strictly);
  if (!p) return errorPath(outsideProgramFolderText(), line);
  struct stat st {};
  // Folders and missing paths are skipped silently. A link is removed itself, not its target,
  // because lstat and unlink both act on the link.
  if (!lstatOf(*p, st) || S_ISDIR(st.st_mode)) return Flow::Next;
  host_.log(keyText(QStringLiteral("DeleteMessage")));
  host_.processEvents();
  if (::unlink(nativePath(*p).constData()) != 0) return errorPath(systemError(errno), line);
  host_.log(keyText(QStringLiteral("EndDeleteMessage")));
  return Flow::Next;
}

ScriptInterpreter::Flow ScriptInterpreter::cmdDownload(const QString& arg, const QString& line) {
  QString rest = arg, address;
  ReadField(rest, address);
  // Without a ';' there is no destination field, so the line is refused as an invalid argument.
  if (!rest.startsWith(u';')) return errorPath(invalidArgumentText(), line);
  rest.remove(0, 1);
  const auto destination = resolveScriptPath(AppPath, trimmedRight(rest));
  if (!destination) return errorPath(outsideProgramFolderText(), line);
  address = address.trimmed();
  host_.log(crlfText(QStringLiteral("DownloadMessage")));
  host_.processEvents();
  DownloadOptions options;
  options.verify = [this, address](const QString& received) {
    if (!verifyDownloaded(address, received)) return false;
    // A digest is recorded only after verification succeeds. A verified file that cannot be hashed
    // is still accepted, but it then needs its own .minisig to be launched by EXE.
    if (const auto digest = sha256Of(received)) verifiedDigests_.insert(*digest);
    return true;
  };
  if (!DownloadFile(address, *destination, host_, options))
    return errorPath(keyText(QStringLiteral("DownloadError")), line);
  host_.log(keyText(QStringLiteral("EndDownloadMessage")));
  return Flow::Next;
}

// REN copies the source to the destination and never removes the source. A missing source or a
// failed copy is not an error: the run continues.
ScriptInterpreter::Flow ScriptInterpreter::cmdCopy(const QString& arg, const QString& line) {
  QString rest = arg, source;
  ReadField(rest, source);
  if (!rest.startsWith(u';')) return errorPath(invalidArgumentText(), line);
  rest.remove(0, 1);
  // A source that names no file in the program folder is a missing source, but one that
  // holds a control character is refused like any other such path.
  if (holdsControlCharacter(trimmedRight(source))) return errorPath(outsideProgramFolderText(), line);
  // Example: with AppPath "/opt/app", the source "\x.dll" is built as "/opt/app\x.dll" and becomes
  // "/opt/app/x.dll". A source that resolves outside the program folder gives no path, and the
  // copy is quietly skipped.
  const auto destination = resolveScriptPath(AppPath, trimmedRight(rest));
  if (!destination) return errorPath(outsideProgramFolderText(), line);
  // The source is always taken from the program folder, as written after it.
  const auto from = resolveScriptPath(AppPath, AppPath + trimmedRight(source));
  host_.log(crlfText(QStringLiteral("RenameFileMessage")));
  host_.processEvents();
  if (from) copyReplacing(*from, *destination);  // a copy that fails changes nothing
  return Flow::Next;
}

bool ScriptInterpreter::verifyDownloaded(const QString& url, const QString& file) {
  return verifyPublished(AppPath, url, file, host_);
}

// The digest is taken of the file as it is now, so a file changed since its DWN no longer matches
// and must carry its own signature. Otherwise the key comes from Ov_Update.pub in the program
// folder, and the .minisig beside the program is read only after a size check.
bool ScriptInterpreter::programVerified(const QString& program) {
  const auto digest = sha256Of(program);
  if (!digest) return false;
  if (verifiedDigests_.contains(*digest)) return true;
  const auto key = loadPublicKey(AppPath + QStringLiteral("/Ov_Update.pub"));
  if (!key) return false;
  QFile sig(program + QStringLiteral(".minisig"));
  if (sig.size() > kMaxSignatureBytes || !sig.open(QIODevice::ReadOnly)) return false;
  return verifyFileSignature(program, sig.readAll(), *key);
}

// A leading "WAIT:" makes the launch wait for the program to end, while processEvents keeps the
// window responsive. The first part of the split command line names the program, and the remaining
// parts are its arguments.
ScriptInterpreter::Flow ScriptInterpreter::cmdLaunch(const QString& arg, const QString& line) {
  QString commandLine = arg;
  bool wait = false;
  if (commandLine.startsWith(QStringLiteral("WAIT:"))) {
    wait = true;
    commandLine.remove(0, 5);
  }
  const QStringList parts = SplitCommandLine(commandLine);
  if (parts.isEmpty()) return errorPath(keyText(QStringLiteral("LaunchError")), line);
  const auto program = resolveScriptPath(AppPath, parts.first());
  if (!program) return errorPath(outsideProgramFolderText(), line);
  struct stat st {};
  // Only a regular file that passes programVerified is started; stat follows a final link to its
  // target.
  if (::stat(nativePath(*program).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
      !programVerified(*program))
    return errorPath(keyText(QStringLiteral("LaunchError")), line);
  ::chmod(nativePath(*program).constData(), (st.st_mode & 07777) | S_IXUSR);
  if (!LaunchAndWait(*program, parts.mid(1), wait, [this] { host_.processEvents(); }))
    return errorPath(keyText(QStringLiteral("LaunchError")), line);
  return Flow::Next;
}

// The argument is "version;description;script address". Dots are removed from LocalVersion in
// place, so the member keeps the dot-free form afterwards. An invalid local version gets its own
// dialog rather than the generic one, because the fault lies in the version file, not in this
// line.
ScriptInterpreter::Flow ScriptInterpreter::cmdCompareVersion(const QString& arg,
                                                             const QString& line) {
  const auto offer = parseVersionOffer(arg);
  if (!offer) return errorPath(invalidArgumentText(), line);
  QString newVersion = offer->version;
  const QString& description = offer->description;
  const QString& address = offer->scriptUrl;

  LocalVersion.remove(u'.');
  if (!isNumericVersion(LocalVersion)) {
    UpdateAvailable = 1;
    ErrorFlag = 1;
    showBox(crlfText(QStringLiteral("InvalidVersionNumberInVersionFileError")),
            BoxIcon::Critical, {QStringLiteral("OK")});
    return Flow::End;
  }
  newVersion.remove(u'.');
  if (!isNumericVersion(newVersion))
    return errorPath(keyText(QStringLiteral("InvalidVersionNumberError")), line);
  // Only a strictly newer version goes on. Example: local "1.2.9" becomes "129" and offered "1.3"
  // becomes "13". Two digits are fewer than three, so the offer counts as older and the next line
  // runs.
  if (compareVersions(newVersion, LocalVersion) <= 0) return Flow::Next;

  UpdateAvailable = 1;
  host_.log(expandPlaceholders(keyText(QStringLiteral("UpdateFound")),
                               {{QStringLiteral("%TITLE%"), UpdateTitle}}));
  showBox(expandPlaceholders(keyText(QStringLiteral("UpdateFoundDescriptionDialog")),
                             {{QStringLiteral("%CRLF%"), kCrlf},
                              {QStringLiteral("%TITLE%"), UpdateTitle},
                              {QStringLiteral("%DESCRIPTION%"), description}}),
          BoxIcon::Information, {QStringLiteral("OK")});
  const int answer = showBox(keyText(QStringLiteral("InstallUpdate")), BoxIcon::Question,
                             {QStringLiteral("Yes"), QStringLiteral("No")}, 0);
  // Button 0 is Yes. Any other index ends the run with the cancel message and sets no error flag.
  if (answer != 0) {
    host_.log(keyText(QStringLiteral("UpdateCanceledByUser")));
    return Flow::End;
  }
  host_.log(crlfText(QStringLiteral("Updating")));
  host_.processEvents();

  const QString scriptPath = AppPath + QStringLiteral("/Script.kdu");
  DownloadOptions options;
  options.maxBytes = kMaxScriptSize;
  options.verify = [this, address](const QString& received) {
    return verifyDownloaded(address, received);
  };
  // The unrun rest of the outer script is saved before clearScript, because LoadScriptFile appends
  // to the buffer and the nested InterpretScript clears it when it ends.
  const QString saved = remainingScript();
  clearScript();
  if (!DownloadFile(address, scriptPath, host_, options) || !LoadScriptFile(scriptPath)) {
    QFile::remove(scriptPath);  // an unverified script never stays
    ErrorFlag = 1;
    return errorPath(keyText(QStringLiteral("DownloadUpdateScriptError")), line);
  }
  // The saved rest waits on tbStack during the nested run. Afterwards it is popped and becomes the
  // new buffer from position 0, so the outer script carries on after this CMV line.
  tbStack.push_back(saved);
  InterpretScript();
  QFile::remove(scriptPath);
  const QString outerRest = tbStack.back();
  tbStack.pop_back();
  // An OFF or an error in the nested script ends the outer run too, and the outer script never
  // resumes.
  if (QuitRequested == 1 || ErrorFlag == 1) return Flow::End;
  clearScript();
  tbScript = outerRest;
  host_.log(keyText(QStringLiteral("UpdateFinished")));
  return Flow::Next;
}

}  // namespace ovu
