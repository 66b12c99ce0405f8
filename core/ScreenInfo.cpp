/*
 * Reads the screen through Screen_Info and stores its width class and a window's size in pixels in
 * the job. It can also format the screen's properties as the text of a message box.
 */
#include "core/ScreenInfo.h"

#include <algorithm>

#include "core/JobState.h"
#include "platform/Numbers.h"
#include "platform/Screen.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"

void LireInfosEcran(double outerWidthTwips, double outerHeightTwips) {
  ScreenInfo s;
  // On failure, LargeurEcranPix and the three class flags keep their earlier values; only the
  // window size below is still updated.
  const bool ok = Screen_Info(s);
  if (ok) {
    job.LargeurEcranPix = s.width;
  } else {
    ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
  }
  if (ok) {
    // The classes are width ranges: below 800, 800 to 1023, and 1024 and up. A width of 1280 sets
    // only EcranGrand.
    job.EcranPetit = s.width < 800;
    job.EcranMoyen = s.width >= 800 && s.width < 1024;
    job.EcranGrand = s.width >= 1024;
  }
  auto pixels = [](double twips, double perPixel) {
    // Twips divided by twips per pixel gives pixels, clamped to the int16 range before conversion:
    // 12000 twips at 15 per pixel is 800.
    return num::toInt16(std::clamp(twips / perPixel, -32768.0, 32767.0));
  };
  job.LargeurFeuillePix = pixels(outerWidthTwips, screen::twipsPerPixelX());
  job.HauteurFeuillePix = pixels(outerHeightTwips, screen::twipsPerPixelY());
}

QString TexteInfosEcran(bool* ok) {
  ScreenInfo s;
  *ok = Screen_Info(s);
  // ok is set before any text is built, so the caller can tell the error text from the property
  // list.
  if (!*ok) return QStringLiteral("Error - ") + Error_GetLast();
  const QString nl = QStringLiteral("\r\n");
  return QStringLiteral("Infos écran:") + nl + nl +
         QStringLiteral("Width = %1").arg(s.width) + nl +
         QStringLiteral("Height = %1").arg(s.height) + nl +
         QStringLiteral("Color Depth (BPP) = %1").arg(s.depth) + nl +
         QStringLiteral("Refresh Rate = %1").arg(s.refreshRate) + nl +
         QStringLiteral("Uses Palette = ") + num::boolText(s.usesPalette) + nl +
         QStringLiteral("Palette Colors = %1").arg(s.usesPalette ? s.paletteColors : 0) + nl +
         QStringLiteral("ResolutionX DPI = %1").arg(s.dpiX) + nl +
         QStringLiteral("ResolutionY DPI = %1").arg(s.dpiY);
}

void AfficherInfosEcran() {
  bool ok = false;
  // ok is not checked, so the error text is shown the same way as the properties.
  ui::MsgBox(TexteInfosEcran(&ok));
}
