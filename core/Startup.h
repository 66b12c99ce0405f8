#pragma once
// The start-up steps that prepare the machine before any window opens.
#include <QString>
#include <QStringList>

namespace startup {

// ostravel.ver: "VER <digits>" and CR LF, rewritten at every start.
QString versionFilePath();
bool writeVersionFile(QString* error = nullptr);

// Ends a running updater through OV_Kill and puts Ov_Update_new in place of Ov_Update.
// Returns the message to show, empty when there is none.
QString replaceUpdater();

// Copies each installer default file over its data file, then deletes it; a failed copy
// keeps the source for the next start. Returns the failures, one line each.
QStringList adoptInstallerFiles();

// NomPays and SeparateurDecimal from the user's locale.
void DetecterSeparateurDecimal();
// The machine group: programs folder, drive root (the home folder here), separator.
void readMachineFacts();

// The welcome text of the start-up window.
QString welcomeText();

// First run: the default working folders under the drive root; false when the root is
// missing (the caller shows its message).
bool createDefaultFolders();
QString missingRootMessage();

// True when the stored version digits differ from the running ones.
bool versionChanged(const QString& stored, const QString& running);
// After a program update: the reset keys, recent.dat deleted, the recent list emptied.
void resetAfterUpdate();

}  // namespace startup
