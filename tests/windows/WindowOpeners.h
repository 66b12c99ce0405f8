#pragma once
// Every window of the program, each opened the way the program opens it (the main
// window's commands, the buttons of the window that opens it), on a job in the state the
// window needs. Used by the tests that look at all windows at once.
#include <QString>
#include <functional>
#include <vector>

class QWidget;
class frmAjouterEscutelle;

namespace openers {

struct Opener {
  QString name;  // the window's class, and the road when there are several
  // Opens the window and returns it; nothing when it could not be opened.
  std::function<QWidget*()> open;
};

// In a WindowTest (a fresh program folder, the job of a fresh program); each entry
// expects the windows of the one before to be unloaded.
std::vector<Opener> all();

// The job holds a photo formatted to the output format of that index (step 2; 1024 x
// 768 by default), its original 2048 x 1536.
void formattedPhoto(int formatIndex = 3);
// Three calibration tables of the photo's camera, at focal lengths 10, 20 and 30 mm.
void calibrationTables();
// In an open composer: a title and a typed scale, the escutelle drawn.
void drawEscutelle(frmAjouterEscutelle* c);
// From there, the composer with a title and a scale, its escutelle drawn.
frmAjouterEscutelle* drawnEscutelle();
// And then the final image it builds (step 3).
void finalImage();

}  // namespace openers
