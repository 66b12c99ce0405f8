#pragma once
// The program's small pictures, drawn rather than shipped: toolbar icons, the
// information icons of the main window and the welcome picture.
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace icons {

// Toolbar icons by button key ("Ouvrir", "RedimAuto", ..., "Copier").
QIcon toolbar(const QString& key);
// Information icons by key ("Taille", "Apn", "ApnVide", "Paysage", "Portrait", "RN",
// "Carre", "ZoomOk", "ZoomVide", "ZoomNum"); a null pixmap for an unknown key.
QPixmap information(const QString& key);
// The welcome picture.
QImage welcome(int width, int height);
// The program's icon.
QIcon program();
// Mouse pointers by key ("CrossRouge": a thin red cross whose centre is the hot spot);
// the arrow for an unknown key.
QCursor cursor(const QString& key);

}  // namespace icons
