/*
 * Defines the single job record shared by every window, and builds the two version texts from the
 * three version macros.
 */
#include "core/JobState.h"

JobState job;

QString versionDigits() {
  return QStringLiteral("%1%2%3")
      .arg(OSTRAVEL_VERSION_MAJOR)
      .arg(OSTRAVEL_VERSION_MINOR)
      .arg(OSTRAVEL_VERSION_PATCH);
}

QString versionDotted() {
  return QStringLiteral("%1.%2.%3")
      .arg(OSTRAVEL_VERSION_MAJOR)
      .arg(OSTRAVEL_VERSION_MINOR)
      .arg(OSTRAVEL_VERSION_PATCH);
}
