/*
 * Builds the list of named openers that the window tests walk: each lambda drives the program the
 * way a user would, through main-window toolbar buttons, menu handlers and buttons of the parent
 * window, then returns the window only if that road loaded it. Shared helpers first bring the
 * global job to a known state. openedPhoto loads a generated JPEG; formattedPhoto fakes a
 * formatted photo. drawnEscutelle and finalImage continue through the escutelle composer. The
 * helpers chain into one another, so each opener rebuilds its whole state from scratch, and most
 * end by clearing the recorded UI calls so only the opener's own prompts remain.
 */
#include "tests/windows/WindowOpeners.h"

#include <QDir>
#include <QFile>
#include <QToolButton>

#include "core/JobState.h"
#include "core/ObjectiveList.h"
#include "core/OutputFormat.h"
#include "core/windows/frmAbout.h"
#include "core/windows/frmConfig.h"
#include "core/windows/frmMain.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "escutelle/windows/frmMotClef.h"
#include "escutelle/windows/frmPipette.h"
#include "mainwindow/windows/MeasureActions.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/ProgramActions.h"
#include "mainwindow/windows/TableMenus.h"
#include "mainwindow/windows/frmApExterne.h"
#include "mainwindow/windows/frmChooseRessampl.h"
#include "mainwindow/windows/frmEnregistrer.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "mainwindow/windows/frmSearch.h"
#include "measure/TableMesureFile.h"
#include "measure/windows/frmAppercuRtf.h"
#include "measure/windows/frmExtrapolFocale.h"
#include "measure/windows/frmGenMesures.h"
#include "measure/windows/frmGestionTables.h"
#include "measure/windows/frmListeMesure.h"
#include "measure/windows/frmMesure.h"
#include "metadata/windows/frmEditComments.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/PictureBox.h"
#include "retouch/windows/frmAnnotations2.h"
#include "retouch/windows/frmFiltres.h"
#include "retouch/windows/frmFiltresVignette.h"
#include "retouch/windows/frmRecadrage.h"
#include "tests/support/TestSupport.h"
#include "tests/windows/WindowTestSupport.h"

namespace openers {
namespace {

// The main photo window, the starting point of every road below; it is looked up through
// instance() on each call.
frmFichierPhoto* principal() { return frmFichierPhoto::instance(); }

// A photo file opened in the main window (step 1).
void openedPhoto(int width = 2048, int height = 1536) {
  // The default 2048 x 1536 is the same original size that formattedPhoto records in the job.
  principal()->Show();
  // The JPEG is written again at the requested size on each call, replacing photos/photo.jpg in
  // the test folder.
  const QString file = testimages::jpeg(testenv::path(QStringLiteral("photos/photo.jpg")), width, height);
  principal()->ChargerImage(file);
  principal()->ControleImage();
  // Prompts raised while loading the photo are dropped, so only those of the opener's own action
  // remain recorded.
  testenv::ui().clearCalls();
}

// Needs a formatted photo before the Escutelle toolbar button can open the composer; returns null
// when the button did not load it, and callers pass that on as a failed opening.
frmAjouterEscutelle* composer() {
  formattedPhoto();
  principal()->Toolbar1_ButtonClick(QStringLiteral("Escutelle"));
  return forms::isLoaded<frmAjouterEscutelle>() ? frmAjouterEscutelle::instance() : nullptr;
}

// Mode 2 measures on the final image built through the composer; any other mode calibrates on the
// formatted photo. For example, measuring(0) runs formattedPhoto and then mnuMesurerEtalon_Click.
frmMesure* measuring(int mode) {
  if (mode == 2) {
    finalImage();
    measureactions::mnuMesureImage_Click();
  } else {
    formattedPhoto();
    measureactions::mnuMesurerEtalon_Click();
  }
  return forms::isLoaded<frmMesure>() ? frmMesure::instance() : nullptr;
}

// The measurement list is reached from a measuring window on the final image, through its
// cmdListeMesure button; a null from measuring stops here.
frmListeMesure* notebook() {
  frmMesure* m = measuring(2);
  if (!m) return nullptr;
  m->cmdListeMesure->DoClick();
  return forms::isLoaded<frmListeMesure>() ? frmListeMesure::instance() : nullptr;
}

// Checks isLoaded before taking the instance, so the result tells whether the opener's road
// actually opened window F.
template <class F>
QWidget* loaded() {
  return forms::isLoaded<F>() ? static_cast<QWidget*>(F::instance()) : nullptr;
}

}  // namespace

// Each table is written from the global TableCourante, which is set just before append(). The loop
// uses focal lengths 10, 20 and 30 with the sixth value at 40 times the focal length, so 20 mm
// gives 800. The camera name E995 is the same one formattedPhoto puts in job.Modele.
void calibrationTables() {
  TableMesureFile f;
  f.open();
  for (float focale : {10.0f, 20.0f, 30.0f}) {
    TableCourante = TableMesure{QStringLiteral("E995"), 2048, QStringLiteral("BH2"), QStringLiteral("Trinoc"), 10,
                                static_cast<int16_t>(40 * focale), 100, focale};
    f.append();
  }
  f.close();
  // TableCourante is reset so no table is left current for the steps that follow.
  TableCourante = TableMesure{};
}

// Fakes the result of formatting without running it: the job's original is recorded as 2048 x
// 1536, and the formatted and working images become a JPEG at the size of the chosen output
// format.
void formattedPhoto(int formatIndex) {
  objectives::writeDefault();
  principal()->Show();
  // The format index is set before G_FormatSortie, so that call sees it. kOutputFormats is then
  // read at the same index without a range check, so formatIndex must name an existing entry.
  job.IndexFormatSortie = static_cast<int16_t>(formatIndex);
  G_FormatSortie();
  const int largeur = kOutputFormats[static_cast<size_t>(formatIndex)].width;
  const int hauteur = kOutputFormats[static_cast<size_t>(formatIndex)].height;
  job.Modele = QStringLiteral("E995");
  job.FocaleAPN = 20;
  job.LargeurOrigine = job.LargeurInitiale = 2048;
  job.HauteurOrigine = 1536;
  // The original's ratio: 2048 / 1536 ≈ 1.333.
  job.CadrageOrigine = 2048.0f / 1536.0f;
  const QString file = testimages::jpeg(testenv::path(QStringLiteral("photos/formatted.jpg")), largeur, hauteur);
  job.PathOrigine = file;
  ImageHandle h = nullptr;
  // The new image is loaded before the job's old handles are destroyed. ImageTravail then starts
  // as an IO_Copy of ImageFormatee.
  IO_LoadImage(file, h);
  IO_DestroyImage(job.ImageFormatee);
  IO_DestroyImage(job.ImageTravail);
  job.ImageFormatee = h;
  IO_Copy(job.ImageFormatee, job.ImageTravail);
  job.LargeurFormatee = job.Largeur = largeur;
  job.HauteurFormatee = job.Hauteur = hauteur;
  // Width over height of the formatted size; for 1024 x 768 this is 1.333.
  job.CadrageFormatee = job.Cadrage = static_cast<float>(largeur) / static_cast<float>(hauteur);
  principal()->showWorkingImage();
  // Step 2 is recorded before AfficherEtape, so the window shows the controls for that step.
  job.EtapeTravail = 2;
  AfficherEtape();
  testenv::ui().clearCalls();
}

// Types a title, clicks cmdEtalonner, then enters a scale of 250 pixels for 10 µm at objective 40
// and a length of 20 before clicking cmdDessiner.
void drawEscutelle(frmAjouterEscutelle* c) {
  c->txtCommentaire->setText(QStringLiteral("Navicula radiosa"));
  c->cmdEtalonner->DoClick();
  c->txtPix->setText(QStringLiteral("250"));
  c->txtMic->setText(QStringLiteral("10"));
  c->ComboObjectif->setEditText(QStringLiteral("40"));
  c->txtLongueur->setText(QStringLiteral("20"));
  c->cmdDessiner->DoClick();
}

frmAjouterEscutelle* drawnEscutelle() {
  frmAjouterEscutelle* c = composer();
  if (!c) return nullptr;
  drawEscutelle(c);
  return c;
}

void finalImage() {
  // cmdSuite is clicked only when the composer opened. Callers tell whether the final image exists
  // by checking job.ImageFinale or the window they expected.
  if (frmAjouterEscutelle* c = drawnEscutelle()) c->cmdSuite->DoClick();
  testenv::ui().clearCalls();
}

// Each lambda sets up its own state from nothing. A name with a parenthesised suffix marks a
// second road to the same window.
std::vector<Opener> all() {
  return {
      {QStringLiteral("frmMain"),
       [] {
         // Resets the job, then writes an OV_Kill script that exits 0 and is made executable, plus
         // an Ov_Update file, into the test folder before frmMain is shown.
         job = JobState{};
         testenv::writeFile(testenv::path(QStringLiteral("OV_Kill")), "#!/bin/sh\nexit 0\n");
         testenv::writeFile(testenv::path(QStringLiteral("Ov_Update")), "x");
         QFile::setPermissions(testenv::path(QStringLiteral("OV_Kill")),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         frmMain* m = frmMain::instance();
         m->Show();
         return static_cast<QWidget*>(m);
       }},
      {QStringLiteral("frmFichierPhoto"),
       [] {
         openedPhoto();
         return static_cast<QWidget*>(principal());
       }},
      {QStringLiteral("frmFichierPhoto (image finale)"),
       [] {
         finalImage();
         // Returns null unless finalImage produced job.ImageFinale, even though the main window
         // itself is loaded.
         return job.ImageFinale ? static_cast<QWidget*>(principal()) : nullptr;
       }},
      {QStringLiteral("frmConfig"),
       [] {
         principal()->Show();
         programactions::showOptions();
         return loaded<frmConfig>();
       }},
      {QStringLiteral("frmAbout"),
       [] {
         principal()->Show();
         programactions::showAbout();
         return loaded<frmAbout>();
       }},
      {QStringLiteral("frmSearch"),
       [] {
         principal()->Show();
         mnuSearch_Click();
         return loaded<frmSearch>();
       }},
      {QStringLiteral("frmChooseRessampl"),
       [] {
         openedPhoto();
         // The RedimAuto road to frmChooseRessampl is taken with MethodeRedim set to "0".
         job.MethodeRedim = QStringLiteral("0");
         principal()->Toolbar1_ButtonClick(QStringLiteral("RedimAuto"));
         return loaded<frmChooseRessampl>();
       }},
      {QStringLiteral("frmAjouterEscutelle"), [] { return static_cast<QWidget*>(composer()); }},
      {QStringLiteral("frmMotClef"),
       [] {
         if (frmAjouterEscutelle* c = composer()) c->cmdMotClef->DoClick();
         return loaded<frmMotClef>();
       }},
      {QStringLiteral("frmPipette"),
       [] {
         if (frmAjouterEscutelle* c = composer()) c->cmdPipette->DoClick();
         return loaded<frmPipette>();
       }},
      {QStringLiteral("frmExtrapolFocale"),
       [] {
         // Tables for the E995 camera are written before the composer opens. Inside it, the entry
         // clicks cmdEtalonner and then the first QToolButton found in fraChoixTable before
         // cmdExtrapolFoc.
         calibrationTables();
         if (frmAjouterEscutelle* c = composer()) {
           c->cmdEtalonner->DoClick();
           c->fraChoixTable->findChild<QToolButton*>()->click();
           c->cmdExtrapolFoc->click();
         }
         return loaded<frmExtrapolFocale>();
       }},
      {QStringLiteral("frmEnregistrer"),
       [] {
         finalImage();
         principal()->Toolbar1_ButtonClick(QStringLiteral("Sauver"));
         return loaded<frmEnregistrer>();
       }},
      {QStringLiteral("frmApExterne"),
       [] {
         formattedPhoto();
         // The working folder is created first. The first external program is /bin/true, which
         // exits at once with success.
         job.RepTravail = testenv::path(QStringLiteral("travail"));
         QDir().mkpath(job.RepTravail);
         job.ApExt[0] = QStringLiteral("/bin/true");
         principal()->Toolbar2_ButtonClick(QStringLiteral("Exporter"));
         return loaded<frmApExterne>();
       }},
      {QStringLiteral("frmMesure (étalonnage)"), [] { return static_cast<QWidget*>(measuring(0)); }},
      {QStringLiteral("frmMesure (mesure)"), [] { return static_cast<QWidget*>(measuring(2)); }},
      {QStringLiteral("frmListeMesure"), [] { return static_cast<QWidget*>(notebook()); }},
      {QStringLiteral("frmAppercuRtf"),
       [] {
         // Button 3 of the measurement list's cmdListe leads to the RTF preview.
         if (frmListeMesure* n = notebook()) n->cmdListe[3]->DoClick();
         return loaded<frmAppercuRtf>();
       }},
      {QStringLiteral("frmGenMesures (menu)"),
       [] {
         principal()->Show();
         tablemenus::mnuAjoutTable_Click();
         return loaded<frmGenMesures>();
       }},
      {QStringLiteral("frmGenMesures (étalonnage)"),
       [] {
         // A left drag on the picture from (100,100) to (300,100), 200 pixels long, is sent as
         // press, move and release signals before cmdCopierInfos leads to frmGenMesures.
         if (frmMesure* m = measuring(0)) {
           emit m->picImage->MouseDown(1, 0, 100, 100);
           emit m->picImage->MouseMove(1, 0, 300, 100);
           emit m->picImage->MouseUp(1, 0, 300, 100);
           m->cmdCopierInfos->DoClick();
         }
         return loaded<frmGenMesures>();
       }},
      {QStringLiteral("frmGestionTables"),
       [] {
         calibrationTables();
         principal()->Show();
         tablemenus::mnuGestionTables_Click();
         return loaded<frmGestionTables>();
       }},
      {QStringLiteral("frmFiltres"),
       [] {
         formattedPhoto();
         principal()->Toolbar2_ButtonClick(QStringLiteral("Filtres"));
         return loaded<frmFiltres>();
       }},
      {QStringLiteral("frmFiltresVignette"),
       [] {
         // Same Filtres button as the frmFiltres entry; this entry checks that the vignette window
         // is loaded by that road as well.
         formattedPhoto();
         principal()->Toolbar2_ButtonClick(QStringLiteral("Filtres"));
         return loaded<frmFiltresVignette>();
       }},
      {QStringLiteral("frmRecadrage"),
       [] {
         openedPhoto();
         principal()->Toolbar2_ButtonClick(QStringLiteral("Recadrer"));
         return loaded<frmRecadrage>();
       }},
      {QStringLiteral("frmAnnotations2"),
       [] {
         finalImage();
         principal()->Toolbar1_ButtonClick(QStringLiteral("anotations"));
         return loaded<frmAnnotations2>();
       }},
      {QStringLiteral("frmEditComments"),
       [] {
         openedPhoto();
         // SecondFormatage is set on the freshly opened photo before the menu handler runs.
         job.SecondFormatage = true;
         programactions::mnuEditComments_Click();
         return loaded<frmEditComments>();
       }},
  };
}

}  // namespace openers
