#pragma once
// The update-script language: one interpreter for the start script, the version file,
// the update-information file and the update script.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <vector>

#include "updater/Boxes.h"
#include "updater/Download.h"
#include "updater/UpdateCheck.h"

namespace ovu {

// What the interpreter needs from its window: texts of the language file, the message
// log, message boxes, and (through DownloadProgress) the progress bar and event
// processing.
class UpdaterHost : public DownloadProgress {
 public:
  // The text of a language-file key; "" when missing.
  virtual QString text(const QString& key) = 0;
  // Appends CR LF and `line` to the message log.
  virtual void log(const QString& line) = 0;
  // Shows a message box; returns the index of the chosen button.
  virtual int box(const BoxRequest& request) = 0;
};

// Moves the characters at the front of `text` to the end of `field`, up to the first
// ";" (which stays in `text`) or the end.
void ReadField(QString& text, QString& field);

// Replaces every placeholder of `pairs` (text, value) in one pass: inserted values are
// not searched again.
QString expandPlaceholders(const QString& text,
                           const std::vector<std::pair<QString, QString>>& pairs);

class ScriptInterpreter : public CheckSettings {
 public:
  explicit ScriptInterpreter(UpdaterHost& host) : host_(host) {}

  // Runs the script buffer until it is empty, OFF, a refused update, or a failure.
  void InterpretScript();
  // Appends the file's text to the script buffer. False (buffer unchanged) when it cannot
  // be read or is over the size limit.
  bool LoadScriptFile(const QString& path);
  void clearScript();
  // The part of the buffer not run yet.
  QString remainingScript() const { return tbScript.mid(scriptPos_); }

  // Verifies `file` against the signature published beside `url` (".minisig").
  bool verifyDownloaded(const QString& url, const QString& file);
  // True when `program` may be started: a file DWN verified in this check, or one whose
  // ".minisig" beside it verifies.
  bool programVerified(const QString& program);
  void forgetVerifiedFiles() { verifiedDigests_.clear(); }

  // AppPath, InfoFileUrl, VersionFilePath, UpdateTitle and LocalVersion: CheckSettings.
  qint16 UpdateAvailable = 0;
  qint16 ErrorFlag = 0;
  qint16 QuitRequested = 0;

  // Largest script or information file accepted.
  static constexpr qint64 kMaxScriptSize = kMaxScriptBytes;
  // The fixed texts of our own refusals.
  static QString outsideProgramFolderText();
  static QString invalidArgumentText();

 private:
  enum class Flow { Next, End };
  Flow runLine(const QString& line);
  Flow errorPath(const QString& specific, const QString& line);
  Flow cmdFolderCreate(const QString& arg, const QString& line);
  Flow cmdFolderRemove(const QString& arg, const QString& line);
  Flow cmdEraseFolder(const QString& arg, const QString& line);
  Flow cmdDelete(const QString& arg, const QString& line);
  Flow cmdDownload(const QString& arg, const QString& line);
  Flow cmdCopy(const QString& arg, const QString& line);
  Flow cmdLaunch(const QString& arg, const QString& line);
  Flow cmdCompareVersion(const QString& arg, const QString& line);
  int showBox(const QString& text, BoxIcon icon, const QStringList& buttons, int def = 0);
  QString keyText(const QString& key) { return host_.text(key); }
  QString crlfText(const QString& key);

  UpdaterHost& host_;
  QString tbScript;                // the script buffer, run from scriptPos_
  qsizetype scriptPos_ = 0;
  std::vector<QString> tbStack;    // unrun rest of each outer script
  QSet<QByteArray> verifiedDigests_;
};

}  // namespace ovu
