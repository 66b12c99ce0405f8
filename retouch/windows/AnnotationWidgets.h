#pragma once
// What the annotation editor's files share to build and paint their controls and to
// report a failure.
#include <QApplication>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <array>

#include "platform/AppError.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/PictureBox.h"
#include "retouch/AnnotationSettings.h"

namespace annotationui {

inline constexpr const char* kBackColor = "ovBackColor";
inline constexpr OleColor kBoutonFace = static_cast<OleColor>(0x8000000F);
inline constexpr OleColor kVertClair = 0x80FF80;
inline constexpr OleColor kRouge = 0x0000FF;
inline constexpr int kLargeurPanneau = 195;

inline QString nomFeuille() { return QStringLiteral("frmAnnotations2"); }

// The kit's last error in a message.
void messageKit();

// The background (Base) and text colours of a box; the background is kept for BackColorOf.
void peindreFond(QWidget* w, OleColor c);
void peindreTexte(QWidget* w, OleColor c);

QLabel* etiquette(const QString& texte, QWidget* parent, const char* nom = nullptr);

// The texts of the " Infos " labels: the length and angle of the line being drawn, the
// offsets of the line released ("l.X", "l.Y") and the undo count.
QString texteLongueur(int pixels);
QString texteAngle(int degres);
QString texteEcart(const char* axe, float pixels);
QString texteUndo(int nombre);
// The label is never narrower than the widest of these texts in its font (in bold too when
// `gras`), each figure taken as the font's widest: whatever value it shows, it shows whole.
void reserverLargeur(QLabel* l, const QStringList& textes, bool gras = false);

template <class W>
W* nomme(W* w, const char* nom) {
  w->setObjectName(QString::fromLatin1(nom));
  return w;
}

template <class W, size_t N>
void nommer(std::array<W*, N>& a, const char* nom) {
  for (size_t i = 0; i < N; ++i) a[i]->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(nom)).arg(i));
}

// A colour swatch: a small picture box showing one colour.
PictureBox* pastille(QWidget* parent, OleColor c, const QString& tip);

// The picture of a kit image.
QImage imageDe(ImageHandle h, bool* ok);

// A failure inside `f` is reported in the name of `procedure` and the editor carries on.
inline void signaler(const ErrorValue& e, const QString& procedure) {
  QApplication::restoreOverrideCursor();
  ui::MsgBox(errors::reportForm(e, procedure, nomFeuille()));
}

template <class F>
void proteger(const char* procedure, F&& f) {
  try {
    f();
  } catch (const AppError& e) {
    signaler(e.value(), QString::fromLatin1(procedure));
  }
}

}  // namespace annotationui
