#pragma once
// File, folder and colour dialogs with plain in/out values: true when the user
// confirmed, false after a cancel or a failure, with every output emptied.
#include <QString>
#include <cstdint>

#include "core/JobState.h"

class QObject;

namespace cdflags {
constexpr int32_t kAllowMultiSelect = 512;
constexpr int32_t kBrowseFileSystemOnly = 1;
constexpr int32_t kBrowseForComputer = 4096;
constexpr int32_t kBrowseForPrinter = 8192;
}  // namespace cdflags

bool CD_ShowOpen_Save(QObject* owner, int32_t& flags, QString& fileName, QString& fileTitle,
                      const QString& defaultExtension, const QString& dialogTitle,
                      QString& filter, const QString& initialFolder, bool openDialog);
bool CD_ShowFolder(QObject* owner, int32_t& flags, QString& displayName, QString& path,
                   const QString& dialogTitle);
bool CD_ShowColor(QObject* owner, int32_t& flags, OleColor& colour, int& red, int& green,
                  int& blue);

// "desc|pattern|..." -> "desc\0pattern\0...\0\0"; empty -> "\0".
QString CD_ConvertFilter(const QString& filter);
// The same filter in the form the dialogs take ("desc (p1 p2);;...").
QString CD_QtFilter(const QString& filter);
// A colour that may name a system colour, as plain RGB; -1 when it cannot be translated.
OleColor CD_TranslateColor(OleColor colour, int32_t palette = 0);
bool CD_SplitColor(OleColor colour, int& red, int& green, int& blue);
// Reports the dialogs' extended error, if any; true when there was one.
bool CD_ErrorText(bool showMessage, const QString& functionName);
// The description of an extended error code.
QString CD_ErrorDescription(int32_t code);
// The dialogs' extended error code; our dialogs set none, tests may.
void CD_SetExtendedError(int32_t code);
