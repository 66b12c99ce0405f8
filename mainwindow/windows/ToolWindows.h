#pragma once
// The main window's dealings with the tool windows: which of its items open a window this
// program does not have yet, and the unloads the workflow asks for. One place, so the main
// window and the step display need not know every tool window.
//
// The unload lists name windows by class, in the order they are unloaded; a window that is
// not loaded (or not part of the program) is skipped.
#include <QString>
#include <QStringList>

namespace toolwindows {

// Unloads each loaded window whose class is named, in the list's order.
void unloadByName(const QString& className);
void unloadAll(const QStringList& classNames);

// Step 1 (a new image): the tool windows of the previous image.
const QStringList& step1Unloads();
// Step 2 (resized): the windows that work on the unresized image.
const QStringList& step2Unloads();
// The step toolbar's buttons, before their own action.
const QStringList& escutelleUnloads();
const QStringList& sauverUnloads();
const QStringList& mesureUnloads();
const QStringList& redimAutoUnloads();
const QStringList& annotationsUnloads();

// Unloads, in order, the tool windows of the previous image that are loaded.
void unloadForNewImage();

// Items whose window is not part of this program: they stay disabled whatever the step.
bool isAbsentMenuItem(const QString& name);
bool isAbsentToolButton(const QString& key);

// The options window's display of the output format (loads it when needed).
void showOutputFormatInOptions(const QString& text, int index);

}  // namespace toolwindows
