#pragma once
// UserConfig.ini: the user's settings, loaded into the job state.
#include <QString>

#include "platform/AppError.h"

// The settings file: program folder + "/UserConfig.ini".
QString CheminUserConfig();

// Loads every key into the settings group, each missing or unreadable key taking its
// default; unreadable keys are reported in one message.
void RecupereValeurIni();

// One value of a profile file (section, key, file path, default).
QString LireValeurIni(const QString& section, const QString& key, const QString& path,
                      const QString& defaultValue);
// Writes one value; false (and `error` filled) when the file cannot be written.
bool EcrireValeurIni(const QString& section, const QString& key, const QString& value,
                     const QString& path, ErrorValue* error = nullptr);
// Writes one value of UserConfig.ini and, on failure, shows the standard error report
// for `procedure` of `owner` (a module, or a window when `isForm`).
bool EcrireConfig(const QString& section, const QString& key, const QString& value,
                  const QString& procedure, const QString& owner, bool isForm = true);
