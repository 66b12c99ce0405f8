/*
 * The program's main window: it builds its menus, two keyed toolbars and its panels in code, opens
 * images into the shared `job` state, fits and zooms the working image in a scrolled grey frame,
 * shows its size, framing, focal and weight, keeps the recent-file and outside-program menus, and
 * passes most menu and toolbar commands to action modules. StretchImage paints the picture at its
 * own size, from a kept QImage or, for an image larger than the screen, from a drawing callback
 * that reads `job.ImageTravail` when it paints. FormatPicture is a clickable square that reports
 * its index. A large JPEG opens in two steps: a reduced picture is shown at once, and pixelsLanded
 * finishes the load when the background decode ends, putting the previous job back if it fails.
 * The constructor must build menus, then toolbars, then panels, because the panels take the layout
 * made with the menu bar and re-parent both toolbars.
 */
#include "platform/widgets/BusyCursor.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "mainwindow/windows/ToolWindows.h"
#include "retouch/windows/RetouchCommands.h"

#include <FreeImage.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "core/CommonDialogs.h"
#include "core/ImageState.h"
#include "core/JobState.h"
#include "core/OutputFormat.h"
#include "core/ScreenInfo.h"
#include "core/Settings.h"
#include "core/SharedRoutines.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "mainwindow/DisplayLayout.h"
#include "mainwindow/ImageFilter.h"
#include "mainwindow/MetadataImport.h"
#include "mainwindow/OutputSizing.h"
#include "mainwindow/RecentFiles.h"
#include "mainwindow/windows/Icons.h"
#include "mainwindow/windows/ImageActions.h"
#include "mainwindow/windows/MeasureActions.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmChooseRessampl.h"
#include "mainwindow/windows/ProgramActions.h"
#include "mainwindow/windows/AnnotationRemoval.h"
#include "mainwindow/windows/ExportImport.h"
#include "mainwindow/windows/SaveActions.h"
#include "mainwindow/windows/TableMenus.h"
#include "measure/TableMesureFile.h"
#include "retouch/windows/frmAnnotations2.h"
#include "platform/Canvas.h"
#include "platform/Numbers.h"
#include "platform/ProgramFolder.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/Ui.h"
#include "platform/imagekit/ImageKit.h"

namespace {

// Gives the AppError's value to errors::reportForm with the procedure and this window's name; the
// caller shows the returned text in a message box.
QString formError(const AppError& e, const char* procedure) {
  return errors::reportForm(e.value(), QString::fromLatin1(procedure), QStringLiteral("frmFichierPhoto"));
}

// A read-only line edit with an object name, so other code can find it by name; the parent owns
// and deletes it.
QLineEdit* infoBox(QWidget* parent, const char* name) {
  auto* t = new QLineEdit(parent);
  t->setObjectName(QString::fromLatin1(name));
  t->setReadOnly(true);
  return t;
}

// A value box shows its text from its start: one wider than the box keeps its first
// figures. A line edit given a text, even the one it holds, puts its cursor at the end
// and shows the end, which made "12000 x 9000" read "2000 x 9000". The user who has
// clicked into the box moves through it freely until a new value comes.
QLineEdit* valueBox(QWidget* parent, const char* name) {
  QLineEdit* t = infoBox(parent, name);
  // Every new text puts the cursor back at the start, so the first figures are what shows.
  QObject::connect(t, &QLineEdit::textChanged, t, [t] { t->setCursorPosition(0); });
  // Setting the position to 0 emits this signal again with `now` at 0, which ends the chain; a box
  // with focus is left where the user put the cursor.
  QObject::connect(t, &QLineEdit::cursorPositionChanged, t, [t](int, int now) {
    if (now != 0 && !t->hasFocus()) t->setCursorPosition(0);
  });
  return t;
}

// Pixel position of the picture frame in the client area; layoutWindow takes 2 from each for the
// panels around it, so the top band is 86 high and the left panel 118 wide.
constexpr int kFrameLeft = 120;
constexpr int kFrameTop = 88;

}  // namespace

// ---------------------------------------------------------------- StretchImage

StretchImage::StretchImage(QWidget* parent) : QWidget(parent) {
  // Lets files dragged onto the picture reach dropEvent, which passes them on through
  // filesDropped.
  setAcceptDrops(true);
  // Every branch of paintEvent draws or fills the whole area it is asked to paint, so Qt need not
  // clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Fixed-picture mode: the drawing callback and the cached scaled copy are dropped. The change
// counter lets a caller see later whether anything else was shown since a given picture.
void StretchImage::setPicture(const QImage& picture) {
  picture_ = picture;
  draw_ = nullptr;
  scaled_ = QImage();
  ++changes_;
  update();
}

// Takes both the picture and the callback from `shown`, so it can switch to either mode; the cache
// is rebuilt at the next paint.
void StretchImage::setShown(const Shown& shown) {
  picture_ = shown.picture;
  draw_ = shown.draw;
  scaled_ = QImage();
  ++changes_;
  update();
}

// Compares areas, not sides: 4000 x 3000 is 12,000,000 pixels, more than the 2,073,600 of 1920 x
// 1080, so it does not fit. qint64 keeps a product such as 50000 x 50000 from overflowing. Without
// screen figures, or with a zero side, 1920 x 1080 stands in.
bool StretchImage::fitsScreen(QSize at) {
  const auto s = screen::info();
  const qint64 area = s && s->width > 0 && s->height > 0 ? qint64(s->width) * s->height : qint64(1920) * 1080;
  return qint64(at.width()) * at.height() <= area;
}

// Calls the callback once before taking it: a failed first draw returns false and leaves the
// widget as it was. A null callback is refused at once.
bool StretchImage::setDrawing(Drawing draw, QSize shownAt) {
  if (!draw) return false;
  // An empty size falls back to the widget's size, then to 1 x 1, so the callback is never asked
  // for an empty area.
  if (shownAt.isEmpty()) shownAt = size();
  if (shownAt.isEmpty()) shownAt = QSize(1, 1);
  const bool whole = fitsScreen(shownAt);
  QImage first;
  // For an image that fits the screen the whole picture is drawn and kept as the cache; for a
  // larger one only a 1 x 1 part is drawn, as a test that the callback works.
  if (!draw(shownAt, whole ? QRect(QPoint(0, 0), shownAt) : QRect(0, 0, 1, 1), first)) return false;
  picture_ = QImage();
  draw_ = std::move(draw);
  scaled_ = whole ? first : QImage();
  ++changes_;
  update();
  return true;
}

// Three modes, in order: a drawing callback, no picture (window colour), or a kept picture
// stretched to the widget's size.
void StretchImage::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  if (draw_) {
    if (!fitsScreen(size())) {
      // Larger than the screen: only the part painted is made, and not kept.
      scaled_ = QImage();
      // The callback is given the whole widget size and the damaged rectangle, and makes just that
      // part.
      QImage part;
      if (draw_(size(), e->rect(), part))
        p.drawImage(e->rect().topLeft(), part);
      else
        p.fillRect(e->rect(), palette().window());
      return;
    }
    // The cached picture is redrawn only when the widget's size has changed; a failed draw leaves
    // it null, and the frame is filled instead.
    if (scaled_.size() != size() && !draw_(size(), rect(), scaled_)) scaled_ = QImage();
    if (scaled_.isNull())
      p.fillRect(rect(), palette().window());
    else
      p.drawImage(0, 0, scaled_);
    return;
  }
  // Nothing loaded: the area gets the window colour, matching the opaque-paint setting.
  if (picture_.isNull()) {
    p.fillRect(rect(), palette().window());
    return;
  }
  // Exact size: drawn straight from the picture, with no scaled copy made.
  if (picture_.size() == size()) {
    p.drawImage(0, 0, picture_);
    return;
  }
  if (scaled_.size() != size()) {
    // Scaled once per size: a large photo is not resampled at every repaint. A big
    // reduction first drops to twice the size cheaply, then smooths the last step.
    QImage source = picture_;
    // Both sides must be more than four times the widget's: 8000 x 6000 shown at 800 x 600 is
    // first cut fast to 1600 x 1200, then smoothed to 800 x 600. The aspect ratio is ignored, so
    // the proportions come from whoever sizes the widget.
    if (source.width() > 4 * width() && source.height() > 4 * height())
      source = source.scaled(size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    scaled_ = source.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  p.drawImage(0, 0, scaled_);
}

void StretchImage::dragEnterEvent(QDragEnterEvent* e) {
  // Any drag carrying URLs is accepted here; files that are not local are sorted out at the drop.
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

// Only local files are passed on. With none, the drop is not accepted and no signal goes out.
void StretchImage::dropEvent(QDropEvent* e) {
  QStringList files;
  for (const QUrl& u : e->mimeData()->urls())
    if (u.isLocalFile()) files << u.toLocalFile();
  if (files.isEmpty()) return;
  e->acceptProposedAction();
  emit filesDropped(files);
}

// ---------------------------------------------------------------- FormatPicture

FormatPicture::FormatPicture(int index, QWidget* parent) : QFrame(parent), index_(index) {
  // A plain boxed square; its colour comes from a style sheet set in Form_Load.
  setFrameShape(QFrame::Box);
  setCursor(Qt::PointingHandCursor);
}

// Any mouse button reports on press, without waiting for the release.
void FormatPicture::mousePressEvent(QMouseEvent*) { emit Click(index_); }

// ---------------------------------------------------------------- construction

frmFichierPhoto::frmFichierPhoto() {
  setObjectName(QStringLiteral("frmFichierPhoto"));
  setWindowIcon(icons::program());
  // Must come first: it creates the window's vertical layout, which buildPanels casts and adds the
  // client area to.
  buildMenus();
  buildToolbars();
  // Last: it re-parents Toolbar1 and Toolbar2, built just before, into the top and left panels.
  buildPanels();
}

void frmFichierPhoto::buildMenus() {
  menuBar = new QMenuBar(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The menu bar is set as the layout's menu bar, so it stays above the client area and takes none
  // of its stretch.
  layout->setMenuBar(menuBar);

  // Names both the menu and its menu action, so the action can be matched by objectName in
  // applyAvailability and the absent-item check.
  auto menu = [this](QMenu* parent, const char* name, const QString& caption) {
    QMenu* m = parent ? parent->addMenu(caption) : menuBar->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
  };
  auto item = [](QMenu* parent, const char* name, const QString& caption) {
    QAction* a = parent->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };

  mnuFichier = menu(nullptr, "mnuFichier", QStringLiteral("&Fichier"));
  mnuOuvriFichier = item(mnuFichier, "mnuOuvriFichier", QStringLiteral("Charger une image"));
  mnuOuvriFichierEtalon = item(mnuFichier, "mnuOuvriFichierEtalon", QStringLiteral("Charger une image d'étalon"));
  mnuSearch = item(mnuFichier, "mnuSearch", QStringLiteral("Rechercher - Visionner"));
  mnuFichier->addSeparator();
  mnuSauveResult = item(mnuFichier, "mnuSauveResult", QStringLiteral("Enregistrer le résultat"));
  mnuFichier->addSeparator();
  mnuChargerClipBoard = item(mnuFichier, "mnuChargerClipBoard", QStringLiteral("Acquérir une image du p.papier"));
  mnuAcquisition = menu(mnuFichier, "mnuAcquisition", QStringLiteral("Acquérir (Twain32)"));
  mnuSelectSrcTwain = item(mnuAcquisition, "mnuSelectSrcTwain", QStringLiteral("Sélectionner la source"));
  mnuAcquireTwain = item(mnuAcquisition, "mnuAcquireTwain", QStringLiteral("Acquisition directe"));
  mnuAcquireFileTwain = item(mnuAcquisition, "mnuAcquireFileTwain", QStringLiteral("Acquérir dans un fichier"));
  mnuCreateEmptyImage = item(mnuFichier, "mnuCreateEmptyImage", QStringLiteral("Créer une image vide"));
  mnuFichier->addSeparator();
  mnuSauverTemp = menu(mnuFichier, "mnuSauverTemp", QStringLiteral("Copie de l'image en cours"));
  mnuSauverTempPapier = item(mnuSauverTemp, "mnuSauverTempPapier", QStringLiteral("Dans le presse-papier"));
  mnuSauverTempFichier = item(mnuSauverTemp, "mnuSauverTempFichier", QStringLiteral("Dans un fichier"));
  mnuFichier->addSeparator();
  mnuQuitter = item(mnuFichier, "mnuQuitter", QStringLiteral("&Quitter"));
  mnuFichier->addSeparator();
  // Slot 0 is a hidden placeholder, so recent entries can be indexed from 1 like
  // `job.FichiersRecents`.
  mnuRecent.append(item(mnuFichier, "mnuRecent", QStringLiteral("Récents")));
  mnuRecent[0]->setVisible(false);

  mnuEdition = menu(nullptr, "mnuEdition", QStringLiteral("F&ormatage"));
  mnuRotation = menu(mnuEdition, "mnuRotation", QStringLiteral("Rotation"));
  mnuRot90G = item(mnuRotation, "mnuRot90G", QStringLiteral("90° Gauche"));
  mnuRot90D = item(mnuRotation, "mnuRot90D", QStringLiteral("90° Droite"));
  mnuRot180 = item(mnuRotation, "mnuRot180", QStringLiteral("180°"));
  mnuRecadrer = item(mnuEdition, "mnuRecadrer", QStringLiteral("Recadrer"));
  mnuRedim = menu(mnuEdition, "mnuRedim", QStringLiteral("Redimensionner"));
  mnuRedimAuto = item(mnuRedim, "mnuRedimAuto", QStringLiteral("Automatique"));

  mnuMesures = menu(nullptr, "mnuMesures", QStringLiteral("&Mesures"));
  mnuMesurerEtalon = item(mnuMesures, "mnuMesurerEtalon", QStringLiteral("Etalonnage sur image, création de table"));
  mnuMesures->addSeparator();
  mnuMesureImage = item(mnuMesures, "mnuMesureImage", QStringLiteral("Mesure sur la nouvelle image"));
  mnuMesureImageTemp = item(mnuMesures, "mnuMesureImageTemp", QStringLiteral("Récupérer une échelle et mesurer"));
  mnuMesures->addSeparator();
  mnuGestionTables = item(mnuMesures, "mnuGestionTables", QStringLiteral("Gestion des tables de mesure"));
  mnuAjoutTable = item(mnuMesures, "mnuAjoutTable", QStringLiteral("Ajouter une table manuellement"));

  mnuOutils = menu(nullptr, "mnuOutils", QStringLiteral("&Outils"));
  mnuOptions = item(mnuOutils, "mnuOptions", QStringLiteral("Options (configuration)"));
  mnuOutils->addSeparator();
  mnuFiltre = menu(mnuOutils, "mnuFiltre", QStringLiteral("Filtres"));
  mnuFiltres2 = item(mnuFiltre, "mnuFiltres2", QStringLiteral("Fenêtre filtres"));
  mnuAnnulerFiltres = item(mnuFiltre, "mnuAnnulerFiltres", QStringLiteral("Annuler tous les filtres"));
  mnuOutils->addSeparator();
  mnuAnnulerAnnotation = item(mnuOutils, "mnuAnnulerAnnotation", QStringLiteral("Supprimer annotations"));
  mnuOutils->addSeparator();
  mnuEditComments = item(mnuOutils, "mnuEditComments", QStringLiteral("Editeur de métadonnées"));
  mnuScreenInfos = item(mnuOutils, "mnuScreenInfos", QStringLiteral("Infos écran"));
  mnuApExtmnu = menu(mnuOutils, "mnuApExtmnu", QStringLiteral("Applications  externes"));
  // Slot 0 is a disabled dash line under which outside programs are listed from slot 1.
  mnuApExterne.append(item(mnuApExtmnu, "mnuApExterne", QStringLiteral("----------------")));
  mnuApExterne[0]->setEnabled(false);

  mnuAide = menu(nullptr, "mnuAide", QStringLiteral("&Aide"));
  mnuHelp = item(mnuAide, "mnuHelp", QStringLiteral("Aide (web)"));
  mnuUpdate = item(mnuAide, "mnuUpdate", QStringLiteral("Mises à jour ..."));
  mnuApropos = item(mnuAide, "mnuApropos", QStringLiteral("A propos ..."));

  // Disabled when the window opens.
  for (QAction* a : {mnuSauveResult, mnuEdition->menuAction(), mnuMesurerEtalon, mnuMesureImage,
                     mnuMesureImageTemp, mnuFiltre->menuAction(), mnuAnnulerAnnotation, mnuEditComments})
    setMenuItem(a, false);
  // Applies the absent-item rule to the menu bar's entries, the File menu and the listed submenus;
  // items never given to setMenuItem keep their current state as the wanted one.
  for (QAction* a : menuBar->actions()) applyAvailability(a);
  for (QAction* a : mnuFichier->actions()) applyAvailability(a);
  for (QMenu* m : {mnuEdition, mnuRotation, mnuRedim, mnuMesures, mnuOutils, mnuFiltre, mnuAcquisition, mnuSauverTemp})
    for (QAction* a : m->actions()) applyAvailability(a);

  connect(mnuOuvriFichier, &QAction::triggered, this, &frmFichierPhoto::mnuOuvriFichier_Click);
  connect(mnuQuitter, &QAction::triggered, this, &frmFichierPhoto::mnuQuitter_Click);
  connect(mnuScreenInfos, &QAction::triggered, this, &frmFichierPhoto::mnuScreenInfos_Click);
  connect(mnuHelp, &QAction::triggered, this, &frmFichierPhoto::mnuHelp_Click);
  connect(mnuUpdate, &QAction::triggered, this, &frmFichierPhoto::mnuUpdate_Click);
  connect(mnuApropos, &QAction::triggered, this, &frmFichierPhoto::mnuApropos_Click);
  connect(mnuOptions, &QAction::triggered, this, &frmFichierPhoto::mnuOptions_Click);
  // The remaining menu items are connected by these action modules, each handed this window.
  programactions::connectMenus(this);
  imageactions::connectMenus(this);
  retouchcommands::connectMenus(this);
  annotationremoval::connectMenus(this);
  measureactions::connectMenus(this);
}

void frmFichierPhoto::buildToolbars() {
  // Buttons are found by string key, the key being what Toolbar1_ButtonClick dispatches on; the
  // caption is the step text under the icon.
  Toolbar1 = new KeyedToolBar(this);
  Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
  Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  Toolbar1->setIconSize(QSize(32, 32));
  const struct {
    const char* key;
    const char* caption;
    const char* tip;
  } steps[] = {{"Ouvrir", "1", "Charger une image"},
               {"RedimAuto", "2", "Redimensionner"},
               {"Escutelle", "3", "Ajouter un escutelle et une échelle"},
               {"Sauver", "4", "Enregistrer le résultat"},
               {"Mesure", "um ", "Mesures sur image"},
               {"anotations", "txt ", "Annotations sur image"}};
  // Tips are decoded as UTF-8 because they carry accented letters; keys and captions are Latin-1.
  for (const auto& s : steps) {
    // A separator goes before every button but the first, so the steps stand apart.
    if (Toolbar1->keys().size() > 0) Toolbar1->addSeparator();
    Toolbar1->addButton(QString::fromLatin1(s.key), QString::fromLatin1(s.caption),
                        icons::toolbar(QString::fromLatin1(s.key)), QString::fromUtf8(s.tip));
  }
  connect(Toolbar1, &KeyedToolBar::ButtonClick, this, &frmFichierPhoto::Toolbar1_ButtonClick);

  Toolbar2 = new KeyedToolBar(this);
  Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
  // The left tool column: icons only, each explained by its tooltip.
  Toolbar2->setOrientation(Qt::Vertical);
  Toolbar2->setToolButtonStyle(Qt::ToolButtonIconOnly);
  Toolbar2->setIconSize(QSize(32, 32));
  const struct {
    const char* key;
    const char* tip;
  } tools[] = {{"Etalonner", "Charger une image d'étalon et créer une table de mesure ..."},
               {"Rotation", "Effectuer une rotation par pas de 90°"},
               {"Recadrer", "Recadrer votre image"},
               {"Filtres", "Apliquer des filtres (Contraste, netteté, etc ...)"},
               {"Exporter", "Exporter cette image dans un programme externe"},
               {"Importer", "Importer l'image après retouche"},
               {"Copier", "Copier image courrante (p.papier ou fichier)"}};
  // No caption is given; the key also picks the icon.
  for (const auto& t : tools)
    Toolbar2->addButton(QString::fromLatin1(t.key), QString(), icons::toolbar(QString::fromLatin1(t.key)),
                        QString::fromUtf8(t.tip));
  connect(Toolbar2, &KeyedToolBar::ButtonClick, this, &frmFichierPhoto::Toolbar2_ButtonClick);
}

void frmFichierPhoto::buildPanels() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  // The client area takes the layout's stretch, so it fills everything under the menu bar. The
  // cast relies on the QVBoxLayout made in buildMenus.
  static_cast<QVBoxLayout*>(layout())->addWidget(client, 1);

  Frame2 = new QFrame(client);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  Frame2->setFrameShape(QFrame::StyledPanel);
  Frame1 = new QFrame(client);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setFrameShape(QFrame::StyledPanel);

  // Top band: steps, output format, metadata box, zoom, path.
  Toolbar1->setParent(Frame2);
  Toolbar1->move(2, 2);
  Toolbar1->resize(Toolbar1->sizeHint());

  lblFormatSortie = new QLabel(Frame2);
  lblFormatSortie->setObjectName(QStringLiteral("lblFormatSortie"));
  lblFormatSortie->setAlignment(Qt::AlignCenter);
  lblFormatSortie->setFrameShape(QFrame::Box);
  lblFormatSortie->setToolTip(QStringLiteral("Format de sortie"));
  // The top band's controls sit at fixed pixel places; only the path box and the two panels are
  // sized again in layoutWindow.
  lblFormatSortie->setGeometry(330, 6, 124, 22);
  // One square per output-format row, 25 pixels apart from x 330: at 330, 355, 380, 405 and 430.
  // Each tooltip gives its row's width and height.
  for (int i = 0; i < 5; ++i) {
    auto* p = new FormatPicture(i, Frame2);
    p->setObjectName(QStringLiteral("PicFormat_%1").arg(i));
    const auto& row = kOutputFormats[static_cast<size_t>(i)];
    p->setToolTip(QStringLiteral("Sortie en %1 x %2").arg(row.width).arg(row.height));
    p->setGeometry(330 + i * 25, 34, 22, 22);
    connect(p, &FormatPicture::Click, this, &frmFichierPhoto::PicFormat_Click);
    PicFormat[static_cast<size_t>(i)] = p;
  }
  lblTickCount = new QLabel(Frame2);
  lblTickCount->setObjectName(QStringLiteral("lblTickCount"));
  lblTickCount->setGeometry(330, 62, 125, 20);

  // The "+" and "-" buttons share one place; the click handlers always show one and hide the
  // other.
  cmdAgrandirTxtExif = new CommandButton(QStringLiteral("+"), Frame2);
  cmdAgrandirTxtExif->setObjectName(QStringLiteral("cmdAgrandirTxtExif"));
  cmdAgrandirTxtExif->setToolTip(QStringLiteral("Agrandir les infos Méta-données"));
  cmdAgrandirTxtExif->setGeometry(460, 6, 25, 25);
  cmdReduirTxtExif = new CommandButton(QStringLiteral("-"), Frame2);
  cmdReduirTxtExif->setObjectName(QStringLiteral("cmdReduirTxtExif"));
  cmdReduirTxtExif->setToolTip(QStringLiteral("Réduir les infos Méta-données"));
  cmdReduirTxtExif->setGeometry(460, 6, 25, 25);
  connect(cmdAgrandirTxtExif, &CommandButton::Click, this, &frmFichierPhoto::cmdAgrandirTxtExif_Click);
  connect(cmdReduirTxtExif, &CommandButton::Click, this, &frmFichierPhoto::cmdReduirTxtExif_Click);

  // The metadata box grows over the picture: it belongs to the client area.
  txtExif = new QPlainTextEdit(client);
  txtExif->setObjectName(QStringLiteral("txtExif"));
  txtExif->setReadOnly(true);
  // Its small size, 296 x 61; cmdAgrandirTxtExif_Click stretches it to 500 high over the picture.
  txtExif->setGeometry(490, 6, 296, 61);

  Slider1 = new QSlider(Qt::Horizontal, Frame2);
  Slider1->setObjectName(QStringLiteral("Slider1"));
  Slider1->setRange(0, 100);
  // The zoom in percent. Its value is set before the valueChanged connection, so building the
  // window does not run Slider1_Change.
  Slider1->setValue(100);
  Slider1->setTickPosition(QSlider::TicksBelow);
  Slider1->setTickInterval(10);
  Slider1->setGeometry(795, 4, 150, 26);
  lblValueSlider = new QLabel(Frame2);
  lblValueSlider->setObjectName(QStringLiteral("lblValueSlider"));
  lblValueSlider->setGeometry(950, 6, 50, 22);
  connect(Slider1, &QSlider::valueChanged, this, &frmFichierPhoto::Slider1_Change);

  cmdLargeur = new CommandButton(QStringLiteral("Adapter à l'écran"), Frame2);
  cmdLargeur->setObjectName(QStringLiteral("cmdLargeur"));
  cmdLargeur->setGeometry(795, 32, 130, 26);
  cmdCentpCent = new CommandButton(QStringLiteral("100%"), Frame2);
  cmdCentpCent->setObjectName(QStringLiteral("cmdCentpCent"));
  cmdCentpCent->setGeometry(930, 32, 60, 26);
  connect(cmdLargeur, &CommandButton::Click, this, &frmFichierPhoto::cmdLargeur_Click);
  connect(cmdCentpCent, &CommandButton::Click, this, &frmFichierPhoto::cmdCentpCent_Click);

  // Its geometry is set only in layoutWindow, from the top band's width.
  txtPathOrigine = infoBox(Frame2, "txtPathOrigine");
  txtPathOrigine->setToolTip(QStringLiteral("Fichier de l'image"));

  // Left panel: tools and the information panel.
  Toolbar2->setParent(Frame1);
  Toolbar2->move(2, 4);
  Toolbar2->resize(Toolbar2->sizeHint());
  // Rows start 16 pixels under the tool column. With a toolbar 300 high: size at 316, framing at
  // 346, focal at 376, digital zoom at 406, the weight label at 442 and the weight box at 464.
  int y = Toolbar2->sizeHint().height() + 16;
  // The boxes reach the panel's right edge (layoutWindow), the widest value as it allows.
  auto iconLabel = [&](const char* name) {
    auto* l = new QLabel(Frame1);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(2, y, 24, 24);
    return l;
  };
  imgInfoTaille = iconLabel("imgInfoTaille");
  txtTaille = valueBox(Frame1, "txtTaille");
  // A starting width of 86; layoutWindow widens each value box to the panel's edge.
  txtTaille->setGeometry(26, y, 86, 24);
  y += 30;
  imgInfoCadrage = iconLabel("imgInfoCadrage");
  txtCadrage = valueBox(Frame1, "txtCadrage");
  txtCadrage->setGeometry(26, y, 86, 24);
  y += 30;
  imgInfoZoom = iconLabel("imgInfoZoom");
  txtFocale = valueBox(Frame1, "txtFocale");
  txtFocale->setGeometry(26, y, 86, 24);
  y += 30;
  txtDigitalZoom = valueBox(Frame1, "txtDigitalZoom");
  txtDigitalZoom->setGeometry(2, y, 110, 24);
  y += 36;
  lblInfosPoids = new QLabel(QStringLiteral("Poids (ko) :"), Frame1);
  lblInfosPoids->setObjectName(QStringLiteral("lblInfosPoids"));
  lblInfosPoids->setGeometry(4, y, 108, 20);
  y += 22;
  txtPoidsFichier = valueBox(Frame1, "txtPoidsFichier");
  txtPoidsFichier->setGeometry(2, y, 110, 24);

  // The picture and its frame.
  picCadre = new QFrame(client);
  picCadre->setObjectName(QStringLiteral("picCadre"));
  picCadre->setFrameShape(QFrame::NoFrame);
  // The grey shows around the picture whenever the picture is smaller than the frame.
  picCadre->setAutoFillBackground(true);
  QPalette pal = picCadre->palette();
  pal.setColor(QPalette::Window, QColor(128, 128, 128));
  picCadre->setPalette(pal);
  // A child of the frame: the frame clips it, and scrolling moves it to negative positions inside
  // it.
  imaOrigine = new StretchImage(picCadre);
  imaOrigine->setObjectName(QStringLiteral("imaOrigine"));
  connect(imaOrigine, &StretchImage::filesDropped, this,
          [this](const QStringList& files) { programactions::imaOrigine_OLEDragDrop(this, files); });
  HScroll1 = new QScrollBar(Qt::Horizontal, client);
  HScroll1->setObjectName(QStringLiteral("HScroll1"));
  VScroll1 = new QScrollBar(Qt::Vertical, client);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  for (QScrollBar* s : {HScroll1, VScroll1}) {
    // From 0 at the first column (row) to -100 at the last; the picture moves when the
    // thumb is released.
    s->setRange(-100, 0);
    s->setInvertedAppearance(true);
    s->setInvertedControls(true);
    s->setTracking(false);
    // In a range of 100, a click on an arrow moves 5 and a click in the trough moves 20.
    s->setSingleStep(5);
    s->setPageStep(20);
    // Hidden until ResizePhoto or Slider1_Change find the picture larger than the frame in that
    // direction.
    s->hide();
  }
  connect(HScroll1, &QScrollBar::valueChanged, this, &frmFichierPhoto::HScroll1_Change);
  connect(VScroll1, &QScrollBar::valueChanged, this, &frmFichierPhoto::VScroll1_Change);

  imgAccueil = new QLabel(client);
  imgAccueil->setObjectName(QStringLiteral("imgAccueil"));
  imgAccueil->setScaledContents(true);
  imgAccueil->hide();
  connect(imgAccueil, &QLabel::linkActivated, this, [this] { imgAccueil->hide(); });
  // A click on the welcome picture closes it, through eventFilter.
  imgAccueil->installEventFilter(this);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // A single shot: Timer1_Timer runs once, 3 seconds after Form_Load starts it.
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, &frmFichierPhoto::Timer1_Timer);

  fraRecent = new QFrame(client);
  fraRecent->setObjectName(QStringLiteral("fraRecent"));
  fraRecent->hide();
  // The two lists run in step: row i of one holds the short name and row i of the other the full
  // path of the same file.
  lstRecentName = new QListWidget(fraRecent);
  lstRecentName->setObjectName(QStringLiteral("lstRecentName"));
  lstRecentFull = new QListWidget(fraRecent);
  lstRecentFull->setObjectName(QStringLiteral("lstRecentFull"));

  // The metadata box, made before the picture frame, would otherwise sit beneath it; the welcome
  // picture goes above everything.
  txtExif->raise();
  imgAccueil->raise();
}

// ---------------------------------------------------------------- menu and tool state


void frmFichierPhoto::applyAvailability(QAction* item) {
  // Enabled only when wanted and not absent. An item never given to setMenuItem takes its present
  // state as the wanted one, so an item disabled here as absent stays disabled at later calls.
  if (!item) return;
  const bool absent = toolwindows::isAbsentMenuItem(item->objectName());
  const bool wanted = menuWanted_.value(item, item->isEnabled());
  item->setEnabled(wanted && !absent);
}

void frmFichierPhoto::setMenuItem(QAction* item, bool enabled) {
  if (!item) return;
  // The wish is kept apart from the shown state, so a later call can apply it again.
  menuWanted_[item] = enabled;
  applyAvailability(item);
}

// Items never given to setMenuItem count as wanted.
bool frmFichierPhoto::menuItemWanted(QAction* item) const { return menuWanted_.value(item, true); }

void frmFichierPhoto::setToolButton(KeyedToolBar* bar, const QString& key, bool enabled) {
  // Keyed by toolbar and button, such as "Toolbar1/Sauver", so the same key on both bars stays
  // apart.
  toolWanted_[bar->objectName() + u'/' + key] = enabled;
  const bool absent = toolwindows::isAbsentToolButton(key);
  bar->setButtonEnabled(key, enabled && !absent);
}

bool frmFichierPhoto::toolButtonWanted(KeyedToolBar* bar, const QString& key) const {
  return toolWanted_.value(bar->objectName() + u'/' + key, true);
}

QPixmap frmFichierPhoto::iconCadrage(const QString& key) { return icons::information(key); }

// ---------------------------------------------------------------- load and close

void frmFichierPhoto::Form_Load() {
  setWindowTitle(QStringLiteral(" Ostravel : ") + versionDotted());

  // Welcome picture.
  if (!job.ImageAccueil.isEmpty() && num::val(job.ImageAccueil) == 1 && num::isNumeric(job.ImageAccueil)) {
    imgAccueil->setPixmap(QPixmap::fromImage(icons::welcome(640, 400)));
    imgAccueil->show();
    Timer1->start(3000);
  } else {
    imgAccueil->hide();
  }
  // No exported file is current at start; the output size is read from the settings.
  job.FichierExporte.clear();
  outputSizeFromSettings();

  // Stale work files.
  QFile::remove(paths::join(job.RepTravail, QStringLiteral("temp.jpg")));
  QFile::remove(paths::inProgramFolder(QStringLiteral("twain_temp.jpg")));
  // The open dialog starts from the current folder, so the picture folder becomes the default when
  // it exists.
  if (FolderExists(job.RepApPhoto)) QDir::setCurrent(job.RepApPhoto);

  job.EtapeTravail = 0;
  AfficherEtape();

  // The file filter is built once here and then used by both open dialogs.
  filtre_ = FiltreImagesOuverture();

  // The frame size is passed in twips, pixels times twips per pixel; the call sets the EcranPetit
  // and EcranMoyen flags tested next.
  LireInfosEcran(frameGeometry().width() * screen::twipsPerPixelX(),
                 frameGeometry().height() * screen::twipsPerPixelY());
  if (job.EcranPetit) {
    ui::MsgBox(QStringLiteral("Votre affichage est plus petit que 800 x 600\r\n"
                              "Augmentez votre résolution d'écran (l'application va se terminer)"),
               ui::vbExclamation);
    // The program ends here, and the rest of the load is skipped.
    programactions::endProgram();
    return;
  }
  if (job.EcranMoyen) {
    // A middle-sized screen has ChoixFormatMesure set to 0 in the settings before the user is
    // told.
    EcrireConfig(QStringLiteral("FormatImage"), QStringLiteral("ChoixFormatMesure"), QStringLiteral("0"),
                 QStringLiteral("Form_Load"), QStringLiteral("frmFichierPhoto"));
    ui::MsgBox(QStringLiteral("Votre affichage est plus petit que 1024 x 768\r\n"
                              "Vous pouvez utiliser l'application mais moins confortablement qu'avec une "
                              "résolution suppérieur ..."),
               ui::vbInformation);
  }

  setWindowState(windowState() | Qt::WindowMaximized);
  if (auto s = screen::info()) resize(s->width, s->height);
  lblValueSlider->setText(QString::number(Slider1->value()) + QStringLiteral(" %"));

  if (!job.LigneCommande.isEmpty()) {
    imgAccueil->hide();
    // A path given on the command line loses its quotes and outer spaces; the busy cursor ends
    // with the inner block, before the layout.
    QString path = job.LigneCommande;
    path.remove(u'"');
    path = path.trimmed();
    {
      BusyCursor busy;
      if (ChargerImage(path)) ControleImage();
    }
    // Cleared so the path is not opened a second time.
    job.LigneCommande.clear();
  }
  layoutWindow();
  tablemenus::DesactiverGestionSansTables(this);

  RemplirMenuApExterne();

  // Each format square takes its row's colour; the label takes the colour of the row whose width
  // matches the output width, and keeps none when no row does.
  for (int i = 0; i < 5; ++i)
    PicFormat[static_cast<size_t>(i)]->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(ole::toColor(kOutputFormats[static_cast<size_t>(i)].colour).name()));
  if (auto row = outputFormatOfWidth(job.LargeurSortie))
    lblFormatSortie->setStyleSheet(QStringLiteral("background-color: %1;")
                                       .arg(ole::toColor(kOutputFormats[static_cast<size_t>(*row)].colour).name()));
  lblFormatSortie->setText(QStringLiteral("%1 x %2").arg(job.LargeurSortie).arg(job.HauteurSortie));

  const QString checker = paths::inProgramFolder(shell::programName(QStringLiteral("OV_CheckUpdate.exe")));
  // The update checker runs only when automatic updates are set to "1" and its program is in the
  // program folder.
  if (job.MajAuto == "1" && QFileInfo::exists(checker)) shell::startDetached(checker);

  // Last, so the recent entries are added after the whole File menu, below the hidden "Récents"
  // placeholder.
  LireListeRecent();
}

bool frmFichierPhoto::eventFilter(QObject* watched, QEvent* event) {
  // The click is still passed on to the base filter after the welcome picture is hidden.
  if (watched == imgAccueil && event->type() == QEvent::MouseButtonPress) imgAccueil->hide();
  return forms::Form::eventFilter(watched, event);
}

void frmFichierPhoto::Timer1_Timer() {
  // The pixmap is cleared as well as hidden, so the welcome picture is not kept in memory.
  imgAccueil->clear();
  imgAccueil->hide();
  Timer1->stop();
}

void frmFichierPhoto::Form_QueryUnload(int& cancel, int unloadMode) {
  Q_UNUSED(unloadMode);
  const int answer = ui::MsgBox(QStringLiteral("Voulez-vous vraiment quitter l'application?"),
                                ui::vbYesNo + ui::vbQuestion, QStringLiteral("Quitter Ostravel"));
  // Only "No" keeps the program open; any other answer lets it close.
  if (answer == ui::vbNo) cancel = 1;
}

void frmFichierPhoto::SauvegarderTablesMesure() {
  // A rescue copy of the measure tables is written only when the table file exists.
  if (QFileInfo::exists(tablefile::path())) tablefile::writeRescueCopy();
}

// Shutdown order: timer and cursor, tables and recent list saved, work images freed, then the
// other windows unloaded before the program quits.
void frmFichierPhoto::Form_Unload(int& cancel) {
  Q_UNUSED(cancel);
  Timer1->stop();
  QApplication::restoreOverrideCursor();
  SauvegarderTablesMesure();
  recent::write(job.FichiersRecents);
  QFile::remove(paths::inProgramFolder(QStringLiteral("twain_temp.jpg")));
  libererImagesDuTravail();
  dropPreviousJob();
  const QList<forms::Form*> loaded = forms::loadedForms();
  // Newest first, skipping this window, which is the one being unloaded.
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
    if (*it != this) forms::unload(*it);
  const QString kill = paths::inProgramFolder(shell::programName(QStringLiteral("OV_Kill.exe")));
  const QString checker = shell::programName(QStringLiteral("OV_CheckUpdate.exe"));
  // The closing helper is started only when both it and the update checker exist; it is given the
  // checker's name in its /P1= argument.
  if (QFileInfo::exists(kill) && QFileInfo::exists(paths::inProgramFolder(checker)))
    shell::startDetached(kill, {QStringLiteral("/P1=") + checker});
  // Closing the main window ends the program.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// ---------------------------------------------------------------- layout and display

void frmFichierPhoto::Form_Resize() { layoutWindow(); }

void frmFichierPhoto::changeEvent(QEvent* e) {
  forms::Form::changeEvent(e);
  // No layout while minimized or before the window is loaded.
  if (e->type() == QEvent::WindowStateChange && !isMinimized() && isLoaded()) layoutWindow();
}

void frmFichierPhoto::placeScrollBars() {
  const QRect f = picCadre->geometry();
  const int sw = HScroll1->sizeHint().height();
  // QRect::bottom() is top + height - 1, so the +1 puts the bar just under the frame; the vertical
  // bar sits just right of it the same way.
  HScroll1->setGeometry(f.left(), f.bottom() + 1, f.width(), sw);
  VScroll1->setGeometry(f.right() + 1, f.top(), VScroll1->sizeHint().width(), f.height());
}

void frmFichierPhoto::layoutWindow() {
  // Resizing the window inside the layout raises resize events that call back here; the flag turns
  // those calls away.
  if (layingOut_) return;
  // A photo opened in two steps that was made into another image (resized, turned...) had
  // its pixels: the job kept for it is done with.
  if (previous_ && !pixelsAwaited()) dropPreviousJob();
  layingOut_ = true;
  try {
    LireInfosEcran(frameGeometry().width() * screen::twipsPerPixelX(),
                   frameGeometry().height() * screen::twipsPerPixelY());
    imaOrigine->hide();
    picCadre->move(kFrameLeft, kFrameTop);
    imaOrigine->move(0, 0);
    if (!isMinimized()) {
      // A least width of 8000 twips in pixels: at 15 twips per pixel that is 533 pixels. A hidden
      // window is not resized.
      const int minWidth = static_cast<int>(8000 / screen::twipsPerPixelX());
      if (frameGeometry().width() < minWidth && isVisible()) resize(minWidth, height());
      // The frame takes the sheet's size in pixels as display::frameSize gives it.
      const QSize frame = display::frameSize(job.LargeurFeuillePix, job.HauteurFeuillePix);
      picCadre->resize(frame);
      placeScrollBars();
      QWidget* client = picCadre->parentWidget();
      // The top band is at least 1000 wide and 86 high; the left panel is 118 wide from y 86 down,
      // and at least 600 high.
      Frame2->setGeometry(0, 0, std::max(client->width(), 1000), kFrameTop - 2);
      Frame1->setGeometry(0, kFrameTop - 2, kFrameLeft - 2, std::max(client->height(), 600));
      // Each value box reaches the panel's inner right edge: with that edge at 115 and the box at
      // x 26, the width is 90.
      for (QLineEdit* b : {txtTaille, txtCadrage, txtFocale, txtDigitalZoom, txtPoidsFichier})
        b->resize(Frame1->contentsRect().right() + 1 - b->x(), b->height());
      // The path box takes the rest of the top band after x 795, less 10, with at least 120: a
      // band 1600 wide gives 795.
      txtPathOrigine->setGeometry(795, 62, std::max(120, Frame2->width() - 805), 22);
      // Set 20 pixels inside the frame, at most 640 x 400: a frame of 500 x 300 gives 460 x 260.
      imgAccueil->setGeometry(kFrameLeft + 20, kFrameTop + 20, std::min(640, frame.width() - 40),
                              std::min(400, frame.height() - 40));
      if (job.ImageTravail) ResizePhoto();
    }
    imaOrigine->show();
    AfficherInfosImage();
  } catch (const std::exception&) {
    ui::MsgBox(QStringLiteral("Erreur frmFichierPhoto/form resize ..."));
  }
  // Cleared after the catch as well, so a failed layout does not block the next one.
  layingOut_ = false;
}

void frmFichierPhoto::ResizePhoto() {
  try {
    // The sheet's width over its height; a zero height counts as 1.
    const float windowRatio =
        job.HauteurFeuillePix != 0 ? static_cast<float>(job.LargeurFeuillePix) / job.HauteurFeuillePix : 1.0f;
    const auto fit = display::fitPicture(windowRatio, picCadre->size(), job.Largeur, job.Hauteur, job.Cadrage);
    // Setting a new value runs Slider1_Change; the lines below size the picture again for the case
    // where the zoom was unchanged and no signal came.
    Slider1->setValue(fit.zoom);
    // The zoom is read back from the slider, so a value outside 0 to 100 is the clamped one.
    const QSize pic = display::pictureAt(Slider1->value(), job.Largeur, job.Hauteur);
    imaOrigine->resize(pic);
    lblValueSlider->setText(QString::number(Slider1->value()) + QStringLiteral(" %"));
    imaOrigine->show();
    HScroll1->setVisible(pic.width() > picCadre->width());
    VScroll1->setVisible(pic.height() > picCadre->height());
  } catch (const std::exception&) {
    ui::MsgBox(QStringLiteral("Erreur frmFichierPhoto/ResizePhoto ..."));
  }
}

void frmFichierPhoto::Slider1_Change() {
  // A new zoom also puts the scroll bars back at 0 and the picture at the frame's top-left corner;
  // a metadata box with text is shrunk so it covers less of the picture.
  const QSize pic = display::pictureAt(Slider1->value(), job.Largeur, job.Hauteur);
  imaOrigine->resize(pic);
  lblValueSlider->setText(QString::number(Slider1->value()) + QStringLiteral(" %"));
  HScroll1->setVisible(pic.width() > picCadre->width());
  VScroll1->setVisible(pic.height() > picCadre->height());
  HScroll1->setValue(0);
  VScroll1->setValue(0);
  imaOrigine->move(0, 0);
  if (!txtExif->toPlainText().isEmpty()) cmdReduirTxtExif_Click();
}

void frmFichierPhoto::HScroll1_Change() {
  // display::scrollOffset turns the bar's value, from 0 to -100, into a left edge from the
  // picture's and the frame's widths; the other axis is kept.
  imaOrigine->move(display::scrollOffset(HScroll1->value(), imaOrigine->width(), picCadre->width()),
                   imaOrigine->y());
}

void frmFichierPhoto::VScroll1_Change() {
  imaOrigine->move(imaOrigine->x(),
                   display::scrollOffset(VScroll1->value(), imaOrigine->height(), picCadre->height()));
}

void frmFichierPhoto::AfficherInfosImage() {
  // Without a working image the boxes keep what they showed.
  if (!job.ImageTravail) return;
  txtTaille->setText(QStringLiteral("%1 x %2").arg(job.Largeur).arg(job.Hauteur));
  // The framing ratio with three decimals: 1.5 reads "1.500 x 1".
  txtCadrage->setText(num::formatFixed(job.Cadrage, 3) + QStringLiteral(" x 1"));
  imgInfoCadrage->setPixmap(iconCadrage(display::framingIcon(job.Cadrage, job.CadrageSortie)));
  // A known focal gives its millimetres and the ZoomOk icon; none gives "N/A" and ZoomVide.
  if (job.FocaleAPN > 0) {
    txtFocale->setText(num::singleToText(job.FocaleAPN) + QStringLiteral(" mm"));
    imgInfoZoom->setPixmap(iconCadrage(QStringLiteral("ZoomOk")));
  } else {
    txtFocale->setText(QStringLiteral("N/A"));
    imgInfoZoom->setPixmap(iconCadrage(QStringLiteral("ZoomVide")));
  }
  // A digital zoom over 1 replaces the zoom icon, turns the text red and calls the warning, again
  // at each call, which layoutWindow makes at every layout.
  if (job.DigitalZoom > 1) {
    txtDigitalZoom->setStyleSheet(QStringLiteral("color: red;"));
    txtDigitalZoom->setText(QStringLiteral("Z.num = x") + num::singleToText(job.DigitalZoom));
    imgInfoZoom->setPixmap(iconCadrage(QStringLiteral("ZoomNum")));
    programactions::warnDigitalZoom(job.DigitalZoom);
  } else {
    txtDigitalZoom->clear();
    txtDigitalZoom->setStyleSheet(QStringLiteral("color: black;"));
  }
}

void frmFichierPhoto::PicFormat_Click(int index) {
  try {
    // Only the five squares' indexes, 0 to 4, are taken; the choice is then applied by
    // G_ChangeFormat.
    if (index < 0 || index > 4) return;
    job.IndexFormatSortie = static_cast<int16_t>(index);
    G_ChangeFormat();
  } catch (const AppError& e) {
    ui::MsgBox(formError(e, "PicFormat_Click"));
  }
}

void frmFichierPhoto::cmdLargeur_Click() {
  cmdReduirTxtExif_Click();
  // A new layout fits the picture again through ResizePhoto; without an image only the metadata
  // box is shrunk.
  if (job.ImageTravail) layoutWindow();
}

void frmFichierPhoto::cmdCentpCent_Click() {
  cmdReduirTxtExif_Click();
  if (!job.ImageTravail) return;
  // setValue emits nothing when the value is already 100, so the handler is then called directly.
  if (Slider1->value() != 100) {
    Slider1->setValue(100);  // runs the change handler
  } else {
    Slider1_Change();
  }
  // From step 3 on, a picture taller than the frame is scrolled to its last row, -100 on the bar.
  if (job.EtapeTravail >= 3 && VScroll1->isVisible()) VScroll1->setValue(-100);
}

void frmFichierPhoto::cmdAgrandirTxtExif_Click() {
  cmdAgrandirTxtExif->hide();
  cmdReduirTxtExif->show();
  // Stretched over the picture on a white ground; with a final image, the box shows only while
  // stretched.
  txtExif->resize(296, 500);
  txtExif->setStyleSheet(QStringLiteral("background-color: white;"));
  if (job.ImageFinale) txtExif->show();
  txtExif->raise();
}

void frmFichierPhoto::cmdReduirTxtExif_Click() {
  cmdReduirTxtExif->hide();
  cmdAgrandirTxtExif->show();
  // Back to its small size on the button colour; with a final image it is hidden.
  txtExif->resize(296, 61);
  txtExif->setStyleSheet(QString());
  QPalette pal = txtExif->palette();
  pal.setColor(QPalette::Base, palette().color(QPalette::Button));
  txtExif->setPalette(pal);
  if (job.ImageFinale) txtExif->hide();
}

// ---------------------------------------------------------------- opening images

namespace {

// The drawing callback reads `job.ImageTravail` at each paint, not the image it was made for, so
// it always draws the current working image.
bool drawWorkingImage(QSize size, QRect part, QImage& out) {
  return Convert_ImageToPictureScaled(job.ImageTravail, size, part, out);
}

// Tells the main window of a photo whose pixels have landed, when it is still the one shown.
void pixelsLoaded(ImageHandle image, bool ok, double landedMsAgo) {
  // A callback for an image that is no longer the working one, or that comes after the window is
  // gone, is ignored.
  if (!forms::isLoaded<frmFichierPhoto>() || !image || image != job.ImageTravail) return;
  frmFichierPhoto::instance()->pixelsLanded(ok, landedMsAgo);
}

// Opens `path` into `image`. A JPEG larger than the picture shown is opened in two steps:
// the decoder's own reduced decode, just large enough for the size `fit` gives the image
// in the window, makes `first` (at that size) at once, and
// the whole image follows in the background (IO_LoadPixelsLater); anything else is
// decoded whole, a progressive JPEG too (any picture of it reads every scan). `warning`
// receives what the decoder said of a damaged file. False with the kit's error.
bool openImage(const QString& path, const std::function<QSize(int, int)>& fit, ImageHandle& image, QImage& first,
               QString& warning) {
  ImageHandle header = nullptr;
  int format = imageformat::Unknown;
  // Reading the header alone tells the size and format before any pixels are decoded.
  if (!IO_LoadHeader(path, header, format)) return false;
  if (FreeImage_HasPixels(header)) {
    // A format read whole even when asked for its header only (a progressive JPEG).
    image = header;
    warning = Warning_GetLast();
    return true;
  }
  // `fit` gives the picture's size in the window; its longer side sets the reduction.
  const QSize box = fit(Info_Width(header), Info_Height(header));
  const int side = std::max(box.width(), box.height());
  const int longest = std::max(Info_Width(header), Info_Height(header));
  // Two steps only for a JPEG at least twice that side and only when the kit accepts the later
  // load: 6000 x 4000 into 900 x 600 (6000 >= 1800) qualifies, 1600 x 1200 (1600 < 1800) does not.
  // A zero box also means one step.
  if (format == imageformat::JPEG && side > 0 && longest >= 2 * side && IO_LoadPixelsLater(header, path)) {
    ImageHandle reduced = nullptr;
    // The one decode that may be fast rather than exact: it is shown for a moment only.
    const bool shown = IO_LoadImage(path, reduced, imageformat::JPEG, jpegReducedTo(side) | JPEG_FAST) &&
                       Convert_ImageToPictureScaled(reduced, box, QRect(QPoint(0, 0), box), first);
    warning = Warning_GetLast();
    // The reduced image has served once its picture is made; the working image is `header`, whose
    // pixels come later.
    IO_DestroyImage(reduced);
    // No reduced picture: the whole image decides.
    if (shown || IO_WaitForPixels(header)) {
      image = header;
      return true;
    }
    // Neither a reduced picture nor the pixels: the load fails and the header is freed.
    IO_DestroyImage(header);
    return false;
  }
  // Any other file: the header is freed and the file decoded whole.
  IO_DestroyImage(header);
  if (!IO_LoadImage(path, image, -1, 0)) return false;
  warning = Warning_GetLast();
  return true;
}

// An image no larger than the screen is shown from its whole picture; a larger one is
// drawn at the size shown, straight from the image, and nothing larger is kept.
bool showImage(StretchImage* shown, ImageHandle image, QSize shownAt) {
  // Pictures up to the screen's area are converted whole and kept; larger ones keep no copy.
  if (!image || StretchImage::fitsScreen(QSize(Info_Width(image), Info_Height(image)))) {
    QImage picture;
    if (!Convert_ImageToPicture(image, picture)) return false;
    shown->setPicture(picture);
    return true;
  }
  // The callback reads the working image, which is why ChargerImage sets it before calling this.
  return shown->setDrawing(drawWorkingImage, shownAt);
}

}  // namespace

// An empty size makes setDrawing use the widget's size.
bool frmFichierPhoto::showWorkingImage() { return showImage(imaOrigine, job.ImageTravail, {}); }

QSize frmFichierPhoto::fittedPicture(int width, int height) const {
  // Returns an empty size for a zero or negative side, which makes openImage decode the file
  // whole.
  if (width < 1 || height < 1) return {};
  const float windowRatio =
      job.HauteurFeuillePix != 0 ? static_cast<float>(job.LargeurFeuillePix) / job.HauteurFeuillePix : 1.0f;
  // The image's own width over height is given as its framing, so it is fitted as it is.
  return display::fitPicture(windowRatio, picCadre->size(), width, height, static_cast<float>(width) / height).picture;
}

bool frmFichierPhoto::ChargerImage(QString path) {
  // Starts the load's time; lblTickCount shows it when the load ends.
  chrono_.restart();
  lblTickCount->clear();
  // Registers the callback through which a background decode reports its end.
  IO_OnPixelsLoaded(pixelsLoaded);

  // Decode first: a file that cannot be opened leaves the current job as it was.
  ImageHandle loaded = nullptr;
  QImage first;
  QString damage, failure;
  bool tooLarge = false;
  const auto fit = [this](int w, int h) { return fittedPicture(w, h); };
  // Error(A): the file could not be opened; the kit also tells whether it was too large for
  // memory.
  if (!openImage(path, fit, loaded, first, damage)) {
    failure = QStringLiteral("Error(A) - ") + Error_GetLast();
    tooLarge = Error_LoadTooLarge();
  } else if (first.isNull()) {
    // The picture at the size it will be shown, made now: a failure leaves the job too.
    ImageHandle shown = job.ImageTravail;
    job.ImageTravail = loaded;
    const bool drawn = showImage(imaOrigine, loaded, fittedPicture(Info_Width(loaded), Info_Height(loaded)));
    job.ImageTravail = shown;
    // Error(B): opened but not drawable; the new image is freed and the job stays.
    if (!drawn) {
      failure = QStringLiteral("Error(B) - ") + Error_GetLast();
      IO_DestroyImage(loaded);
    }
  }
  // Both failures are reported together and leave the current job untouched.
  if (!failure.isEmpty()) {
    reportLoadFailure(failure, tooLarge);
    return false;
  }

  // A photo opened in two steps shows the decoder's reduced picture until its pixels land
  // (pixelsLanded); everything that works on the image waits for them. The job it takes
  // the place of is kept until then.
  const bool inTwoSteps = Info_PixelsPending(loaded);
  if (inTwoSteps) {
    // A load in two steps keeps the previous job so it can be put back if the pixels fail.
    keepPreviousJob();
  } else {
    // A load done whole needs nothing from the previous job: both it and the work images are freed
    // first.
    dropPreviousJob();
    libererImagesDuTravail();
  }
  job.ImageTravail = loaded;
  imaOrigine->hide();
  if (!first.isNull()) {
    // The reduced picture is shown, and the local copy let go.
    imaOrigine->setPicture(first);
    first = QImage();
  }
  // Records the change counter once the reduced picture is up; pixelsLanded compares it to see
  // whether anything else was shown since. -1 means nothing waits.
  firstPictureShown_ = inTwoSteps ? imaOrigine->changes() : -1;
  // `awaited_` makes pixelsAwaited true while these pixels are pending.
  awaited_ = inTwoSteps ? loaded : nullptr;
  InitialiserImage();

  // The metadata box goes back to small, hidden and on the button colour, like a reduce click.
  txtExif->clear();
  txtExif->hide();
  txtExif->resize(296, 61);
  QPalette pal = txtExif->palette();
  pal.setColor(QPalette::Base, palette().color(QPalette::Button));
  txtExif->setPalette(pal);

  job.PathOrigine = path;
  txtPathOrigine->setText(path);

  // The metadata are the header's, read with the file's first bytes: the same as the
  // whole decode's.
  if (!Metadata_Get_EXIF(job.ImageTravail, job.TexteExif1, 1)) ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
  if (!Metadata_Get_EXIF(job.ImageTravail, job.TexteExif2, 2)) ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
  if (!Metadata_Get_Comments(job.ImageTravail, job.CommentaireImage))
    ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
  // The load's time means the whole load: for a photo in two steps, set when it lands.
  if (!inTwoSteps) lblTickCount->setText(QStringLiteral("charg. = %1 ms").arg(chrono_.elapsed()));

  VerifierEffacerMetaComment();

  // The "+" button goes back to x 460 with the reduce button hidden, whatever the last image left.
  cmdAgrandirTxtExif->setText(QStringLiteral("+"));
  cmdAgrandirTxtExif->setGeometry(460, cmdAgrandirTxtExif->y(), 25, cmdAgrandirTxtExif->height());
  cmdReduirTxtExif->hide();
  const QString box = metadataBoxText();
  // With no metadata text, neither the box nor its "+" button is shown.
  if (box.isEmpty()) {
    txtExif->hide();
    cmdAgrandirTxtExif->hide();
  } else {
    txtExif->setPlainText(box);
    txtExif->show();
    cmdAgrandirTxtExif->show();
  }

  ExtraireMeta();
  // The layout fits the new image and fills its information boxes; then the job is at step 1.
  layoutWindow();
  job.EtapeTravail = 1;
  AfficherEtape();
  imaOrigine->show();
  // A damaged file that still opened (a photo cut short shows grey where its end is
  // missing): the user is told, in FreeImage's words, before working on it.
  if (!damage.isEmpty()) {
    ui::MsgBox(QStringLiteral("Le fichier %1 semble incomplet ou abîmé :\r\n%2\r\n"
                              "L'image est ouverte telle qu'elle a pu être lue.")
                   .arg(path, damage),
               ui::vbExclamation, QStringLiteral("Image incomplète"));
  }
  return true;
}

// False once another image has replaced the awaited one, even if its pixels are still coming.
bool frmFichierPhoto::pixelsAwaited() const { return awaited_ && awaited_ == job.ImageTravail; }

void frmFichierPhoto::reportLoadFailure(const QString& failure, bool tooLarge) {
  // A loaded but hidden window is shown before the messages.
  if (!isVisible() && isLoaded()) Show();
  ui::MsgBox(failure);
  // An image too large for this computer is a readable image: the user is told why.
  msg1.show(tooLarge ? QStringLiteral("Votre image est trop grande pour la mémoire de cet ordinateur !")
                     : QStringLiteral("Votre fichier n'est pas une image reconnue par l'application !"),
            48, QStringLiteral("Erreur chargement ..."));
}

void frmFichierPhoto::pixelsLanded(bool ok, double landedMsAgo) {
  // Cleared first, so nothing waits on pixels any longer, whatever the outcome.
  awaited_ = nullptr;
  if (!ok) {
    // The photo's pixels could not be read after all: the load fails as one that fails at
    // once, the job it took the place of back whole.
    const QString failure = QStringLiteral("Error(A) - ") + Error_GetLast();
    const bool tooLarge = Error_LoadTooLarge();
    firstPictureShown_ = -1;
    // The previous job comes back; if it cannot, the image is closed.
    if (!putBackPreviousJob()) FermerImage();
    reportLoadFailure(failure, tooLarge);
    return;
  }
  // The pixels are in: the kept job is no longer needed.
  dropPreviousJob();
  // The reduced picture gives way to the whole image's, unless something else was shown since.
  if (firstPictureShown_ >= 0 && firstPictureShown_ == imaOrigine->changes() && !showWorkingImage())
    ui::MsgBox(QStringLiteral("Error - ") + Error_GetLast());
  firstPictureShown_ = -1;
  // The time left out is how long before this call the pixels landed: 2500 ms elapsed, landed 300
  // ms ago, gives 2200; it never goes below 0.
  lblTickCount->setText(
      QStringLiteral("charg. = %1 ms").arg(std::max<qint64>(0, chrono_.elapsed() - static_cast<qint64>(landedMsAgo))));
}

void frmFichierPhoto::ControleImage() {
  try {
    msg2.setCaptions(QStringLiteral("Ne plus afficher"), QStringLiteral("+ d'infos"), QStringLiteral("réduire"));
    const QString nl = QStringLiteral("\r\n");
    const QString shortTip = QStringLiteral("Votre image est formatée OV !") + nl +
                             QStringLiteral("(Le format de sortie a peut-être été adapté...)") + nl +
                             QStringLiteral("Cliquez sur + d'infos si vous voulez en savoir plus !");
    const QString longTip =
        QStringLiteral("Vous pouvez :") + nl + nl + QStringLiteral("A) Consulter les métadonnées (+ anciens Exif):") +
        nl + QStringLiteral("- Cliquez sur le + en haut la page") + nl + nl +
        QStringLiteral("B) Récupérer automatiquement l'échelle et mesurer sur l'image:") + nl +
        QStringLiteral("- menu Mesures => Récupérer une échelle et mesurer") + nl + nl +
        QStringLiteral("C) Modifier le escutelle en conservant l'étalonnage:") + nl +
        QStringLiteral("- Recadrez (outil à gauche) pour suprimer le escutelle") + nl +
        QStringLiteral("- Redimensionnez comme normalement (étape 2)") + nl +
        QStringLiteral("- Récupérez les métadonnées à l'étape Escutelle (3)") + nl + nl +
        QStringLiteral("              Consultez l'aide pour plus de détails.") + nl;

    // A first formatting with an image narrower than the camera's width: the output format is
    // reset, with a message, only when sizing::formatForOpenedImage returns a row.
    if (!job.SecondFormatage && job.Largeur < job.ApnLarg) {
      if (auto index = sizing::formatForOpenedImage(job.Largeur, job.ApnLarg, false)) {
        ui::MsgBox(QStringLiteral("Format de sortie réinitialisé !\r\n(image plus petite que format choisit)"),
                   ui::vbInformation, QStringLiteral("Format de sortie"));
        job.IndexFormatSortie = static_cast<int16_t>(*index);
        G_FormatSortie();
      }
    }
    // An image formatted before: the format is taken from the image when a row fits,
    // G_FormatSortie runs either way, and the tip follows.
    if (job.SecondFormatage) {
      if (auto index = sizing::formatForOpenedImage(job.Largeur, job.ApnLarg, true))
        job.IndexFormatSortie = static_cast<int16_t>(*index);
      G_FormatSortie();
      // The tip's answer is not used.
      int32_t ignored = 0;
      msg2.showTip(shortTip, 64, QStringLiteral("Image formatée OV"), longTip, ignored);
    }
  } catch (const AppError& e) {
    ui::MsgBox(formError(e, "ControleImage"));
  }
}

void frmFichierPhoto::mnuOuvriFichier_Click() {
  imgAccueil->hide();
  // The dialog's flags are passed as they stand; the name comes back in `name`.
  int32_t flags = 2625540;
  QString name, title, filter = filtre_;
  if (!CD_ShowOpen_Save(this, flags, name, title, QString(), QStringLiteral("  Choisir une image ..."), filter,
                        QDir::currentPath(), true))
    return;
  // The file is checked again after the dialog.
  if (!FileExists(name)) {
    ui::MsgBox(QStringLiteral("Fichier introuvable !"), ui::vbExclamation);
    return;
  }
  BusyCursor busy;
  // A file joins the recent list only when it opened.
  if (ChargerImage(name)) {
    ControleImage();
    EcrireListeRecent(name);
  }
}

// A calibration image: opened like any image (not a recent file), then calibrated.
void frmFichierPhoto::mnuOuvriFichierEtalon_Click() {
  // The calibration folder when set and present, else the current folder.
  const QString start = !job.RepEtalon.isEmpty() && FolderExists(job.RepEtalon) ? job.RepEtalon : QDir::currentPath();
  imgAccueil->hide();
  ui::MsgBox(QStringLiteral("Dans la fenêtre suivante\r\nchosissez votre image d'étalon ..."), ui::vbInformation,
             QStringLiteral("Etalonnage et création de tables"));
  int32_t flags = 2625540;
  QString name, title, filter = filtre_;
  if (!CD_ShowOpen_Save(this, flags, name, title, QString(), QStringLiteral("  IMAGE D'ETALON"), filter, start, true))
    return;
  if (!FileExists(name)) {
    ui::MsgBox(QStringLiteral("Fichier introuvable !"), ui::vbExclamation);
    return;
  }
  BusyCursor busy;
  // A load that failed keeps the previous image: that one is not calibrated.
  if (!ChargerImage(name)) return;
  ControleImage();
  // The busy cursor ends before the calibration, which opens its own windows.
  busy.release();
  measureactions::mnuMesurerEtalon_Click();
}

// ---------------------------------------------------------------- recent files

void frmFichierPhoto::LireListeRecent() {
  // Slots 1 to kMax are filled from the saved list even for missing files; only files that exist
  // get a list row and a menu entry.
  const QStringList values = recent::read();
  for (int i = 1; i <= recent::kMax && i <= values.size(); ++i) {
    const QString path = values.at(i - 1);
    job.FichiersRecents[static_cast<size_t>(i)] = path;
    if (!FileExists(path)) continue;
    lstRecentName->addItem(NomFichierSeul(path));
    lstRecentFull->addItem(path);
    while (mnuRecent.size() <= i) mnuRecent.append(nullptr);
    QAction* a = mnuFichier->addAction(NomFichierSeul(path));
    a->setObjectName(QStringLiteral("mnuRecent_%1").arg(i));
    connect(a, &QAction::triggered, this, [this, i] { mnuRecent_Click(i); });
    mnuRecent[i] = a;
  }
}

void frmFichierPhoto::rebuildRecentMenu() {
  // Entries from 1 are removed, null gaps skipped, and freed later from the event loop; slot 0
  // stays.
  for (int i = 1; i < mnuRecent.size(); ++i)
    if (mnuRecent[i]) {
      mnuFichier->removeAction(mnuRecent[i]);
      mnuRecent[i]->deleteLater();
    }
  mnuRecent.resize(1);
  // The menu is made again from the name list, from 1 up with no gaps.
  for (int i = 1; i <= lstRecentName->count(); ++i) {
    QAction* a = mnuFichier->addAction(lstRecentName->item(i - 1)->text());
    a->setObjectName(QStringLiteral("mnuRecent_%1").arg(i));
    connect(a, &QAction::triggered, this, [this, i] { mnuRecent_Click(i); });
    mnuRecent.append(a);
  }
}

void frmFichierPhoto::EcrireListeRecent(const QString& path) {
  if (path.isEmpty()) return;
  // The newest file goes first; an older row of the same path is not removed, so a file opened
  // twice appears twice.
  lstRecentName->insertItem(0, NomFichierSeul(path));
  lstRecentFull->insertItem(0, path);
  // Rows past kMax are deleted, oldest first off the end.
  while (lstRecentFull->count() > recent::kMax) {
    delete lstRecentName->takeItem(recent::kMax);
    delete lstRecentFull->takeItem(recent::kMax);
  }
  rebuildRecentMenu();
  // The slots are rewritten from the full-path list, and slots past its length are emptied.
  for (int i = 1; i <= recent::kMax; ++i)
    job.FichiersRecents[static_cast<size_t>(i)] =
        i <= lstRecentFull->count() ? lstRecentFull->item(i - 1)->text() : QString();
}

void frmFichierPhoto::mnuRecent_Click(int index) {
  // The index is clamped to the slots 1 to kMax.
  const QString path = job.FichiersRecents[static_cast<size_t>(std::clamp(index, 1, recent::kMax))];
  if (imgAccueil->isVisible()) imgAccueil->hide();
  if (!FileExists(path)) {
    msg1.show(QStringLiteral("Fichier introuvable !"), 48, QStringLiteral("Erreur chargement ..."));
    return;
  }
  // A confirmation is asked for only when an image is already open.
  if (job.ImageTravail) {
    if (ui::MsgBox(QStringLiteral("Voulez-vous charger cette nouvelle image ?\r\n") + path,
                   ui::vbYesNo + ui::vbQuestion, QStringLiteral("Nouvelle image ...")) != ui::vbYes)
      return;
  }
  BusyCursor busy;
  if (ChargerImage(path)) ControleImage();
}

// ---------------------------------------------------------------- outside programs

void frmFichierPhoto::RemplirMenuApExterne() {
  for (int i = 1; i < mnuApExterne.size(); ++i) {
    // Skips the null places left by empty slots.
    if (!mnuApExterne[i]) continue;  // the place of an empty slot
    mnuApExtmnu->removeAction(mnuApExterne[i]);
    mnuApExterne[i]->deleteLater();
  }
  mnuApExterne.resize(1);
  // Four slots, read from ApExt[0] to ApExt[3]; an empty one adds nothing.
  for (int i = 1; i <= 4; ++i) {
    const QString program = job.ApExt[static_cast<size_t>(i - 1)];
    if (program.isEmpty()) continue;
    while (mnuApExterne.size() < i) mnuApExterne.append(nullptr);
    QAction* a = mnuApExtmnu->addAction(NomFichierSeul(program));
    a->setObjectName(QStringLiteral("mnuApExterne_%1").arg(i));
    connect(a, &QAction::triggered, this, [this, i] { programactions::mnuApExterne_Click(this, i); });
    // An outside program the settings mark as absent is shown disabled.
    applyAvailability(a);
    mnuApExterne.append(a);
  }
}

// ---------------------------------------------------------------- menus

void frmFichierPhoto::mnuQuitter_Click() { forms::unload(this); }

void frmFichierPhoto::mnuScreenInfos_Click() { AfficherInfosEcran(); }

void frmFichierPhoto::mnuHelp_Click() {
  const QString address = programactions::helpAddress();
  // No browser could be started: the user is given the address to open it himself.
  if (!shell::openUrl(address))
    ui::MsgBox(QStringLiteral("Aucun navigateur web n'a pu être lancé.\r\nL'aide en ligne se trouve à l'adresse :\r\n") +
                   address,
               ui::vbExclamation, QStringLiteral("Aide (web)"));
}

void frmFichierPhoto::mnuUpdate_Click() {
  // The updater runs detached, with the program folder as its working folder.
  shell::startDetached(paths::inProgramFolder(shell::programName(QStringLiteral("Ov_Update.exe"))), {},
                       paths::programFolder());
}

void frmFichierPhoto::mnuApropos_Click() { programactions::showAbout(); }

void frmFichierPhoto::mnuOptions_Click() { programactions::showOptions(); }

// ---------------------------------------------------------------- toolbars

void frmFichierPhoto::Toolbar1_ButtonClick(const QString& key) {
  try {
    if (key == u"RedimAuto") {
      // The tool windows listed for this step are unloaded before the resize.
      toolwindows::unloadAll(toolwindows::redimAutoUnloads());
      imageactions::mnuRedimAuto_Click(this);
    } else if (key == u"Ouvrir") {
      // A ModeOuvrir of 1 opens the file dialog; any other value starts the search window.
      if (num::val(job.ModeOuvrir) == 1)
        mnuOuvriFichier_Click();
      else
        mnuSearch->trigger();
    } else if (key == u"Escutelle") {
      AfficherComposeur();
    } else if (key == u"Sauver") {
      saveactions::Toolbar1_Sauver(this);
    } else if (key == u"anotations") {
      AfficherAnnotations();
    } else if (key == u"Mesure") {
      measureactions::Toolbar1_Mesure(this);
    }
  } catch (const std::exception&) {
    // An override cursor left by the failing command is removed before the message.
    QApplication::restoreOverrideCursor();
    ui::MsgBox(QStringLiteral("Erreur sur le menu principal (icônes de progression)"));
  }
}

void frmFichierPhoto::Toolbar2_ButtonClick(const QString& key) {
  if (key == u"Rotation") {
    // The last load time is cleared before the image is turned, exported or imported.
    lblTickCount->clear();
    // The angle 270 is passed as it stands to PivoterImage.
    imageactions::PivoterImage(this, 270);
  } else if (key == u"Exporter") {
    lblTickCount->clear();
    exportimport::ExporterImage(this);
  } else if (key == u"Importer") {
    lblTickCount->clear();
    exportimport::ImporterImage(this);
  } else if (key == u"Recadrer") {
    retouchcommands::Toolbar2_Recadrer(this);
  } else if (key == u"Filtres") {
    retouchcommands::Toolbar2_Filtres(this);
  } else if (key == u"Copier") {
    saveactions::Toolbar2_Copier(this);
  } else if (key == u"Etalonner") {
    measureactions::Toolbar2_Etalonner(this);
  }
}

// Hands the method to imageactions::CalculRedim with this window.
bool frmFichierPhoto::CalculRedim(int16_t methode) { return imageactions::CalculRedim(this, methode); }
