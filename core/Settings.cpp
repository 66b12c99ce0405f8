/*
 * Reads and writes single values of UserConfig.ini in the program folder and loads its keys into
 * the settings group of the job. EcrireValeurIni returns a write failure as an error value, and
 * EcrireConfig shows the standard report on top of that. RecupereValeurIni builds its folder
 * defaults and default folders from RacineDisque, so that field must already be set.
 */
#include "core/Settings.h"

#include <QDir>
#include <functional>

#include "core/JobState.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"

QString CheminUserConfig() { return paths::inProgramFolder(QStringLiteral("UserConfig.ini")); }

QString LireValeurIni(const QString& section, const QString& key, const QString& path,
                      const QString& defaultValue) {
  return ini::read(path, section, key, defaultValue);
}

bool EcrireValeurIni(const QString& section, const QString& key, const QString& value,
                     const QString& path, ErrorValue* error) {
  QString why;
  // The writer's failure text becomes an error value only when the caller passed a place for it.
  if (ini::write(path, section, key, value, &why)) return true;
  if (error) *error = errors::pathAccess(why).value();
  return false;
}

bool EcrireConfig(const QString& section, const QString& key, const QString& value,
                  const QString& procedure, const QString& owner, bool isForm) {
  ErrorValue e;
  if (EcrireValeurIni(section, key, value, CheminUserConfig(), &e)) return true;
  // isForm selects the window form of the report; otherwise the module form is used.
  ui::MsgBox(isForm ? errors::reportForm(e, procedure, owner)
                    : errors::reportModule(e, procedure, owner));
  return false;
}

namespace {

void makeDefaultFolder(const QString& sub) {
  // Nothing is created when RacineDisque is empty or does not exist. Otherwise the Ostravel folder
  // and the given subfolder are made.
  if (job.RacineDisque.isEmpty() || !QDir(job.RacineDisque).exists()) return;
  QDir root(job.RacineDisque);
  root.mkpath(QStringLiteral("Ostravel"));
  root.mkpath(QStringLiteral("Ostravel/") + sub);
}

}  // namespace

void RecupereValeurIni() {
  const QString file = CheminUserConfig();

  // The default folders are made at the first load of every run.
  if (job.RepTravail.isEmpty()) makeDefaultFolder(QStringLiteral("ImageTravail"));
  if (job.RepEtalon.isEmpty()) makeDefaultFolder(QStringLiteral("ImageEtalon"));

  QStringList failures;
  int firstNumber = 0;
  // Reads one key; a value that does not convert takes the key's default and is reported.
  auto key = [&](const char* section, const QString& name, const QString& def,
                 const std::function<void(const QString&)>& apply) {
    // def is handed to the reader as the key's default; the catch handles a value that fails to
    // convert.
    const QString value = LireValeurIni(QString::fromLatin1(section), name, file, def);
    try {
      apply(value);
    } catch (const AppError& e) {
      // Only the first failure's error number is kept, while every failing key adds its
      // description, name and value to the list.
      if (failures.isEmpty()) firstNumber = e.number();
      failures << QStringLiteral("%1: %2 = \"%3\"").arg(e.description(), name, value);
      // Applying the default is not inside the try, so a default that did not convert would leave
      // this routine with the exception.
      apply(def);
    }
  };
  // Each helper returns a setter bound to one field of job by reference, so the field outlives the
  // key call.
  auto text = [](QString& f) { return [&f](const QString& v) { f = v; }; };
  auto oneChar = [](OneChar& f) { return [&f](const QString& v) { f = v; }; };
  auto int32 = [](int32_t& f) { return [&f](const QString& v) { f = num::toInt32(v); }; };
  auto int16 = [](int16_t& f) { return [&f](const QString& v) { f = num::toInt16(v); }; };
  auto flag = [](bool& f) { return [&f](const QString& v) { f = num::toBool(v); }; };

  JobState& j = job;
  key("General", "NumVersion", "", text(j.NumVersion));
  key("General", "NomAuteur", "Votre nom", text(j.NomAuteurDefaut));
  key("General", "NomFichImage", "forum_", text(j.NomFichImage));
  key("General", "NextNumberImage", "1", int32(j.NextNumberImage));
  key("General", "TitreImage", "1", oneChar(j.OptionTitreImage));
  key("General", "ImageAccueil", "1", text(j.ImageAccueil));
  key("General", "MessageBox", "0", int32(j.MessageBox));
  key("General", "MajAuto", "1", oneChar(j.MajAuto));
  key("General", "MethodeRedim", "0", oneChar(j.MethodeRedim));
  // RacineDisque is joined to the subpath with no separator added between them.
  key("Dossier", "RepTravail", j.RacineDisque + "Ostravel/ImageTravail", text(j.RepTravail));
  key("Dossier", "RepEtalon", j.RacineDisque + "Ostravel/ImageEtalon", text(j.RepEtalon));
  key("Dossier", "RepApPhoto", j.RacineDisque, text(j.RepApPhoto));
  key("Dossier", "ModeOuvrir", "0", oneChar(j.ModeOuvrir));
  key("FormatImage", "ChoixFormatMesure", "", text(j.ChoixFormatMesure));
  key("FormatImage", "PoidsMax", "250", int16(j.PoidsMax));
  key("FormatImage", "EscutelleHB", "1", oneChar(j.EscutelleHB));
  key("FormatImage", "ApnLarg", "800", int16(j.ApnLarg));
  key("FormatImage", "ApnHaut", "600", int16(j.ApnHaut));
  key("FormatImage", "FontName1", "Comic Sans MS", text(j.FontName1));
  key("FormatImage", "FontSize1", "10", int16(j.FontSize1));
  key("FormatImage", "FontBold1", "VRAI", flag(j.FontBold1));
  key("FormatImage", "FontItalic1", "FAUX", flag(j.FontItalic1));
  key("FormatImage", "FontName2", "Arial", text(j.FontName2));
  key("FormatImage", "FontSize2", "8", int16(j.FontSize2));
  key("FormatImage", "FontBold2", "FAUX", flag(j.FontBold2));
  key("FormatImage", "FontItalic2", "FAUX", flag(j.FontItalic2));
  key("Navigateur", "PathNav", "Explorer", text(j.PathNav));
  // Keys ApExt0 to ApExt3 fill the four entries in order.
  for (int i = 0; i < 4; ++i)
    key("Application", QStringLiteral("ApExt%1").arg(i), "", text(j.ApExt[static_cast<size_t>(i)]));

  if (!failures.isEmpty()) {
    // One message for the whole load; every key is still read.
    const ErrorValue e{firstNumber, failures.join(QStringLiteral("; "))};
    ui::MsgBox(errors::reportModule(e, QStringLiteral("RecupereValeurIni"), QStringLiteral("modMain")));
  }
}
