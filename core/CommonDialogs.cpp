/*
 * Shows the file, folder and colour dialogs through the ui service and turns their answers into
 * the Windows-style in/out values callers expect: NUL-separated name lists, colours packed as
 * 0x00BBGGRR, and every output cleared on a cancel. One process-wide extended error code is stored
 * by CD_SetExtendedError. CD_ErrorText reads it and resets it, and the open/save and colour
 * dialogs call CD_ErrorText after their dialog returns, so any non-zero code makes that call fail
 * after a message. Filters come in as "desc|pattern|..." and are rewritten either as a NUL list or
 * in the ";;"-joined form the dialogs take.
 */
#include "core/CommonDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

#include "platform/Ui.h"

namespace {

// A function-local static, so one code is shared by every dialog; zero means no error.
int32_t& extendedError() {
  static int32_t code = 0;
  return code;
}

// Dialog results carry the Windows-style NUL lists the callers parse.
const QChar kNul(0);

}  // namespace

void CD_SetExtendedError(int32_t code) { extendedError() = code; }

// Each bar becomes a NUL and two NULs end the list, so "Images|*.jpg" gives "Images\0*.jpg\0\0".
QString CD_ConvertFilter(const QString& filter) {
  if (filter.isEmpty()) return QString(kNul);
  QString out = filter;
  out.replace(u'|', kNul);
  out += kNul;
  out += kNul;
  return out;
}

QString CD_QtFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    const QString patterns = parts[i + 1].trimmed().replace(u';', u' ');
    // A pair whose pattern is empty leaves no entry at all.
    if (patterns.isEmpty()) continue;
    // A description that already shows its patterns keeps them once.
    const qsizetype open = desc.lastIndexOf(u'(');
    // open > 0 keeps a description that is nothing but a bracketed text, since cutting it would
    // leave it empty.
    if (open > 0 && desc.endsWith(u')')) desc = desc.left(open).trimmed();
    out << QStringLiteral("%1 (%2)").arg(desc, patterns);
  }
  return out.join(QStringLiteral(";;"));
}

// Unlisted codes, zero included, give "Unknown Error".
QString CD_ErrorDescription(int32_t code) {
  switch (code) {
    case 1: return QStringLiteral("The lStructSize member of the initialization structure for the corresponding common dialog box is invalid.");
    case 2: return QStringLiteral("The common dialog box function failed during initialization. This error often occurs when sufficient memory is not available.");
    case 3: return QStringLiteral("The ENABLETEMPLATE flag was set in the Flags member of the initialization structure for the corresponding common dialog box, but a corresponding template was not provided.");
    case 4: return QStringLiteral("The ENABLETEMPLATE flag was set in the Flags member of the initialization structure for the corresponding common dialog box, but a corresponding instance handle was not provide.");
    case 5: return QStringLiteral("The common dialog box function failed to load a specified string.");
    case 6: return QStringLiteral("The common dialog box function failed to find a specified resource.");
    case 7: return QStringLiteral("The common dialog box function failed to load a specified resource.");
    case 8: return QStringLiteral("The common dialog box function failed to lock a specified resource.");
    case 9: return QStringLiteral("The common dialog box function was unable to allocate memory for internal structures.");
    case 10: return QStringLiteral("The common dialog box function was unable to lock the memory associated with a handle.");
    case 11: return QStringLiteral("The ENABLEHOOK flag was set in the Flags member of the initialization structure for the corresponding common dialog box, but a pointer to a corresponding hook procedure was not provided.");
    case 12: return QStringLiteral("The RegisterWindowMessage function returned an error code when it was called by the common dialog box function.");
    case 4097: return QStringLiteral("The DLG_PrintDialog function failed to load the required resources.");
    case 4098: return QStringLiteral("The DLG_PrintDialog function failed to parse the strings in the [devices] section of the WIN.INI file.");
    case 4099: return QStringLiteral("The PD_RETURNDEFAULT flag was specified in the Flags member of the PRINTDLG structure, but the hDevMode or hDevNames member was not NULL.");
    case 4100: return QStringLiteral("The DLG_PrintDialog function failed to load the device driver for the specified printer.");
    case 4101: return QStringLiteral("The printer driver failed to initialize a DEVMODE structure.\rThis error code applies only to printer drivers written for Windows versions 3.0 and later.");
    case 4102: return QStringLiteral("The DLG_PrintDialog function failed during initialization, and there is no more specific extended error code to describe the failure.");
    case 4103: return QStringLiteral("No printer drivers were found.");
    case 4104: return QStringLiteral("A default printer does not exist.");
    case 4105: return QStringLiteral("The data in the DEVMODE and DEVNAMES structures describes two different printers.");
    case 4106: return QStringLiteral("The DLG_PrintDialog function failed when it attempted to create an information context.");
    case 4107: return QStringLiteral("The [devices] section of the WIN.INI file did not contain an entry for the requested printer.");
    case 4108: return QStringLiteral("You called the DLG_PrintDialog function with the DN_DEFAULTPRN flag specified in the wDefault member of the DEVNAMES structure, but the printer described by the other structure members did not match the current default printer.\r\rThis error occurs when the DEVNAMES structure is stored and the user changes the default printer by using the Control Panel.");
    case 8193: return QStringLiteral("No fonts exist.");
    case 8194: return QStringLiteral("The size specified in the nSizeMax member of the CHOOSEFONT structure is less than the size specified in the nSizeMin member.");
    case 12289: return QStringLiteral("An attempt to subclass a list box failed because sufficient memory was not available.");
    case 12290: return QStringLiteral("A filename is invalid.");
    case 12291: return QStringLiteral("The buffer pointed to by the lpstrFile member of the OPENFILENAME structure is too small for the filename specified by the user.");
    case 65535: return QStringLiteral("The dialog box could not be created.\rThe common dialog box function\u2019s call to the DialogBox function failed. For example, this error occurs if the common dialog box call specifies an invalid window handle.");
    default: return QStringLiteral("Unknown Error");
  }
}

// The code is cleared before it is tested, so each error is reported once, and it is consumed even
// when showMessage is false.
bool CD_ErrorText(bool showMessage, const QString& functionName) {
  const int32_t code = extendedError();
  extendedError() = 0;
  if (code == 0) return false;
  if (showMessage) {
    ui::MsgBox(QStringLiteral("COMDLG32.DLL encountered the following error while calling the '") +
                   functionName + QStringLiteral("' function:\r\rError Number = ") +
                   QString::number(code) + QStringLiteral("\rError Description = ") +
                   CD_ErrorDescription(code),
               ui::vbExclamation, QStringLiteral("  Common Dialog Error"));
  }
  return true;
}

bool CD_ShowOpen_Save(QObject* owner, int32_t& flags, QString& fileName, QString& fileTitle,
                      const QString& defaultExtension, const QString& dialogTitle,
                      QString& filter, const QString& initialFolder, bool openDialog) {
  Q_UNUSED(owner);
  ui::FileRequest r;
  r.title = dialogTitle;
  r.filter = CD_QtFilter(filter);
  r.initialFolder = initialFolder.isEmpty() ? QDir::currentPath() : initialFolder;
  r.proposedName = fileName;
  r.defaultExtension = defaultExtension;
  // Multiple selection only ever applies to an open dialog that also has the flag.
  r.multiple = openDialog && (flags & cdflags::kAllowMultiSelect);

  QStringList chosen;
  if (openDialog) {
    if (auto v = ui::service().open(r)) chosen = *v;
  } else {
    if (auto v = ui::service().save(r)) chosen << *v;
  }
  // The same check and function name serve both the open and the save dialog, and an error set by
  // a test fails the call even when a file was chosen.
  const bool failed = CD_ErrorText(true, QStringLiteral("DLG_GetOpenFileName"));
  // Flags and filter are cleared along with the names, so a caller that reuses them must set them
  // again.
  if (failed || chosen.isEmpty()) {
    flags = 0;
    fileName.clear();
    fileTitle.clear();
    filter.clear();
    return false;
  }
  // The dialog adds the default extension to a name typed without one.
  if (!openDialog && !defaultExtension.isEmpty() && QFileInfo(chosen[0]).suffix().isEmpty())
    chosen[0] += u'.' + defaultExtension;

  // The filter is emptied on success too; callers never get it back.
  filter.clear();
  // Several names become the first one's folder, then each file name after a NUL, ended by two
  // NULs; /p/a.jpg and /p/b.jpg give "/p\0a.jpg\0b.jpg\0\0". The folder comes from the first name
  // only.
  if (r.multiple && chosen.size() > 1) {
    QString raw = QFileInfo(chosen[0]).absolutePath();
    for (const QString& p : chosen) raw += kNul + QFileInfo(p).fileName();
    fileName = raw + kNul + kNul;
  } else if (r.multiple) {
    fileName = chosen[0] + kNul + kNul;
  } else {
    fileName = chosen[0];
  }
  // The title is always the first chosen name's file part.
  fileTitle = QFileInfo(chosen[0]).fileName();
  return true;
}

bool CD_ShowFolder(QObject* owner, int32_t& flags, QString& displayName, QString& path,
                   const QString& dialogTitle) {
  Q_UNUSED(owner);
  // Zero flags are replaced by file-system-only before the request is built, so the caller sees
  // the change.
  if (flags == 0) flags = cdflags::kBrowseFileSystemOnly;
  ui::FolderRequest r;
  r.title = dialogTitle.isEmpty() ? QStringLiteral("Select Folder:") : dialogTitle;
  // An empty path, or browsing for computers or printers, opens with no starting root.
  const bool noRoot = path.isEmpty() || (flags & (cdflags::kBrowseForComputer | cdflags::kBrowseForPrinter));
  r.root = noRoot ? QString() : path;
  auto chosen = ui::service().folder(r);
  if (!chosen) {
    flags = 0;
    displayName.clear();
    path.clear();
    return false;
  }
  path = *chosen;
  // cleanPath drops a trailing slash, so "/a/b/" gives "b"; a root such as "/" has no file name,
  // and the next line falls back to the whole path.
  displayName = QFileInfo(QDir::cleanPath(*chosen)).fileName();
  if (displayName.isEmpty()) displayName = *chosen;
  return true;
}

// The palette argument is ignored. A zero high byte means plain RGB, returned as it is; 0x80 in
// the high byte marks a system colour whose index is the low byte; any other high byte gives -1.
OleColor CD_TranslateColor(OleColor colour, int32_t palette) {
  Q_UNUSED(palette);
  const auto u = static_cast<uint32_t>(colour);
  if ((u & 0xFF000000u) == 0) return colour;
  if ((u & 0xFF000000u) != 0x80000000u) return -1;
  // A system colour: the desktop palette's nearest role.
  const int index = static_cast<int>(u & 0xFF);
  // Without a GUI application there is no desktop palette, so system colours cannot be translated.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return -1;
  const QPalette pal = QGuiApplication::palette();
  QColor c;
  // Only these six indexes are mapped; every other system colour gives -1.
  switch (index) {
    case 5: c = pal.color(QPalette::Base); break;            // window background
    case 8: c = pal.color(QPalette::Text); break;            // window text
    case 13: c = pal.color(QPalette::Highlight); break;
    case 14: c = pal.color(QPalette::HighlightedText); break;
    case 15: c = pal.color(QPalette::Button); break;         // button face
    case 18: c = pal.color(QPalette::ButtonText); break;
    default: return -1;
  }
  // Red goes in the low byte, then green, then blue: (255, 128, 0) gives 0x0080FF.
  return static_cast<OleColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

bool CD_SplitColor(OleColor colour, int& red, int& green, int& blue) {
  // A negative colour, such as -1 from a failed translation, yields zeros and false.
  if (colour < 0) {
    red = green = blue = 0;
    return false;
  }
  red = colour & 0xFF;
  green = (colour >> 8) & 0xFF;
  blue = (colour >> 16) & 0xFF;
  return true;
}

bool CD_ShowColor(QObject* owner, int32_t& flags, OleColor& colour, int& red, int& green,
                  int& blue) {
  Q_UNUSED(owner);
  // A colour that cannot be translated starts the dialog at black.
  const OleColor start = CD_TranslateColor(colour);
  int r0 = 0, g0 = 0, b0 = 0;
  CD_SplitColor(start < 0 ? 0 : start, r0, g0, b0);
  auto chosen = ui::service().color(QColor(r0, g0, b0), QString());
  const bool failed = CD_ErrorText(true, QStringLiteral("DLG_ChooseColor"));
  // On a cancel or an error the colour and its parts are zeroed, not left at the caller's values.
  if (failed || !chosen) {
    flags = 0;
    colour = 0;
    red = green = blue = 0;
    return false;
  }
  // The returned colour is packed as plain RGB, so a system colour passed in comes back as its
  // translated value.
  colour = static_cast<OleColor>(chosen->red() | (chosen->green() << 8) | (chosen->blue() << 16));
  CD_SplitColor(colour, red, green, blue);
  return true;
}
