/*
 * Unloads tool windows by class name and holds the fixed class lists each workflow step passes to
 * unloadAll. Each list is a function-local static built on the first call and returned by
 * reference. The absent-item sets answer the main window's enabling code, and the last function
 * writes the output format into the options window.
 */
#include "mainwindow/windows/ToolWindows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSet>

#include "core/windows/frmConfig.h"
#include "platform/widgets/Forms.h"

namespace toolwindows {

void unloadByName(const QString& className) {
  // Compared against each loaded form's meta-object class name, so a name must match the class
  // exactly, case included; a name with no loaded form does nothing.
  const QByteArray name = className.toLatin1();
  for (forms::Form* w : forms::loadedForms())
    if (name == w->metaObject()->className()) forms::unload(w);
}

void unloadAll(const QStringList& classNames) {
  // Names are handled one after another in list order.
  for (const QString& name : classNames) unloadByName(name);
}

const QStringList& step1Unloads() {
  static const QStringList s{
      "frmConfig",
      "frmGestionTables",
      "frmGenMesures",
      "frmRecadrage",
      "frmFiltres",
      "frmEditComments",
      "frmApExterne",
      "frmAjouterEscutelle",
      "frmListeMesure",
      "frmAnnotations2",
  };
  return s;
}

const QStringList& step2Unloads() {
  static const QStringList s{"frmEditComments"};
  return s;
}

const QStringList& escutelleUnloads() {
  static const QStringList s{
      "frmConfig",
      "frmFiltres",
      "frmFiltresVignette",
      "frmGestionTables",
      "frmGenMesures",
      "frmEnregistrer",
      "frmMesure",
      "frmAnnotations2",
  };
  return s;
}

const QStringList& sauverUnloads() {
  static const QStringList s{
      "frmConfig",
      "frmGestionTables",
      "frmGenMesures",
      "frmAjouterEscutelle",
      "frmAnnotations2",
  };
  return s;
}

const QStringList& mesureUnloads() {
  static const QStringList s{
      "frmConfig",
      "frmEnregistrer",
      "frmGestionTables",
      "frmGenMesures",
      "frmAjouterEscutelle",
  };
  return s;
}

const QStringList& redimAutoUnloads() {
  static const QStringList s{
      "frmRecadrage",
      "frmChooseRessampl",
  };
  return s;
}

const QStringList& annotationsUnloads() {
  static const QStringList s{"frmAjouterEscutelle"};
  return s;
}

void unloadForNewImage() { unloadAll(step1Unloads()); }

// What this program does not have yet. One name a line.
bool isAbsentMenuItem(const QString& name) {
  static const QSet<QString> s{
      "mnuEditComments",
  };
  return s.contains(name);
}

bool isAbsentToolButton(const QString& key) {
  // The set is empty, so every key is reported as present.
  static const QSet<QString> s{
  };
  return s.contains(key);
}

void showOutputFormatInOptions(const QString& text, int index) {
  frmConfig* c = frmConfig::instance();
  // The text and the combo index are set independently, so the caller keeps them consistent with
  // each other.
  c->txtFormatEnCours->setText(text);
  c->comboFormatSortie->setCurrentIndex(index);
}

}  // namespace toolwindows
