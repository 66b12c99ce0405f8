/*
 * Builds AppError values for the common failures, adding the detail text after a colon when one is
 * given, and formats the one-line error reports for modules and forms.
 */
#include "platform/AppError.h"

namespace errors {

AppError overflow() { return AppError(kOverflow, QStringLiteral("Overflow")); }
AppError typeMismatch() { return AppError(kTypeMismatch, QStringLiteral("Type mismatch")); }
AppError fileNotFound(const QString& detail) {
  return AppError(kFileNotFound, detail.isEmpty() ? QStringLiteral("File not found")
                                                  : QStringLiteral("File not found: ") + detail);
}
AppError pathAccess(const QString& detail) {
  return AppError(kPathAccess, detail.isEmpty() ? QStringLiteral("Path/File access error")
                                                : QStringLiteral("Path/File access error: ") + detail);
}

static QString report(const ErrorValue& e, const QString& procedure, const QString& kind,
                      const QString& owner) {
  // Number 53 with "File not found", procedure Load and module Main gives "Error 53 (File not
  // found) in procedure Load of Module Main"; the four strings are filled in one pass.
  return QStringLiteral("Error %1 (%2) in procedure %3 of %4 %5")
      .arg(e.number)
      .arg(e.description, procedure, kind, owner);
}

QString reportModule(const ErrorValue& e, const QString& procedure, const QString& module) {
  return report(e, procedure, QStringLiteral("Module"), module);
}

QString reportForm(const ErrorValue& e, const QString& procedure, const QString& form) {
  return report(e, procedure, QStringLiteral("Feuille"), form);
}

}  // namespace errors
