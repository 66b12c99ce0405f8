#pragma once
// The main window: holds and shows the working image, its information panel, the output
// format picker, the menus and the two toolbars.
#include <QElapsedTimer>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QVector>
#include <array>
#include <functional>
#include <memory>

#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/KeyedToolBar.h"
#include "platform/widgets/MsgBoxEx.h"

struct FIBITMAP;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QScrollBar;
class QSlider;
class QTimer;

// The working image, stretched to the widget's size.
class StretchImage : public QWidget {
  Q_OBJECT
 public:
  explicit StretchImage(QWidget* parent = nullptr);
  // Shows a picture, stretched to the widget's size.
  void setPicture(const QImage& picture);
  // Shows what `draw` makes: the part asked (in the picture's pixels) of the picture at the
  // size asked. The widget keeps no more than it shows: a picture of its own size, or, when
  // it is larger than the screen, nothing (it draws the part it paints). `draw` runs once
  // at once, for the size the widget has or is about to have (`shownAt`): false (and
  // nothing changed) when it fails.
  using Drawing = std::function<bool(QSize size, QRect part, QImage& out)>;
  bool setDrawing(Drawing draw, QSize shownAt = {});
  // The picture given to setPicture (null while a drawing is shown).
  const QImage& picture() const { return picture_; }
  bool hasPicture() const { return !picture_.isNull() || bool(draw_); }
  // Counts the changes of what is shown.
  int changes() const { return changes_; }
  // Whether a picture of that size is no larger than the screen.
  static bool fitsScreen(QSize at);
  // What is shown, the picture or the drawing, to be shown again as it was.
  struct Shown {
    QImage picture;
    Drawing draw;
  };
  Shown shown() const { return {picture_, draw_}; }
  void setShown(const Shown& shown);

 signals:
  void filesDropped(const QStringList& paths);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  QImage picture_;
  QImage scaled_;  // what is shown at the widget's size, when it is kept
  Drawing draw_;
  int changes_ = 0;
};

// A coloured output-format picture that reports clicks.
class FormatPicture : public QFrame {
  Q_OBJECT
 public:
  explicit FormatPicture(int index, QWidget* parent = nullptr);
 signals:
  void Click(int index);

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  int index_;
};

class frmFichierPhoto : public forms::Form {
  Q_OBJECT
 public:
  frmFichierPhoto();
  static frmFichierPhoto* instance() { return forms::get<frmFichierPhoto>(); }

  // ---- public operations other windows call ----
  // True when the image was loaded; a failure keeps the current job as it was.
  bool ChargerImage(QString path);
  void ControleImage();
  void EcrireListeRecent(const QString& path);
  // Shows job.ImageTravail in imaOrigine; false (and the kit's error text) on failure.
  bool showWorkingImage();
  // The pixels of a photo opened in two steps have landed (ChargerImage): its picture
  // from the whole image, and the load's time; or, when they could not be read, the
  // load's failure.
  void pixelsLanded(bool ok, double landedMsAgo);
  // Whether the photo just opened in two steps still shows its first picture, its pixels
  // on their way (pixelsLanded has not run yet).
  bool pixelsAwaited() const;
  // Whether the job that photo took the place of is kept, to be put back if its pixels
  // cannot be read.
  bool previousJobKept() const { return previous_ != nullptr; }
  // Frees the job kept, if any: the photo that took its place has its pixels, or is gone
  // (closed, or replaced by what was made of it).
  void dropPreviousJob();
  // Resamples to the output format; false (reported) when the kit failed.
  bool CalculRedim(int16_t methode);

  // ---- menus ----
  QMenuBar* menuBar = nullptr;
  QMenu* mnuFichier = nullptr;
  QAction* mnuOuvriFichier = nullptr;
  QAction* mnuOuvriFichierEtalon = nullptr;
  QAction* mnuSearch = nullptr;
  QAction* mnuSauveResult = nullptr;
  QAction* mnuChargerClipBoard = nullptr;
  QMenu* mnuAcquisition = nullptr;
  QAction* mnuSelectSrcTwain = nullptr;
  QAction* mnuAcquireTwain = nullptr;
  QAction* mnuAcquireFileTwain = nullptr;
  QAction* mnuCreateEmptyImage = nullptr;
  QMenu* mnuSauverTemp = nullptr;
  QAction* mnuSauverTempPapier = nullptr;
  QAction* mnuSauverTempFichier = nullptr;
  QAction* mnuQuitter = nullptr;
  QVector<QAction*> mnuRecent;  // element 0 is the hidden template
  QMenu* mnuEdition = nullptr;
  QMenu* mnuRotation = nullptr;
  QAction* mnuRot90G = nullptr;
  QAction* mnuRot90D = nullptr;
  QAction* mnuRot180 = nullptr;
  QAction* mnuRecadrer = nullptr;
  QMenu* mnuRedim = nullptr;
  QAction* mnuRedimAuto = nullptr;
  QMenu* mnuMesures = nullptr;
  QAction* mnuMesurerEtalon = nullptr;
  QAction* mnuMesureImage = nullptr;
  QAction* mnuMesureImageTemp = nullptr;
  QAction* mnuGestionTables = nullptr;
  QAction* mnuAjoutTable = nullptr;
  QMenu* mnuOutils = nullptr;
  QAction* mnuOptions = nullptr;
  QMenu* mnuFiltre = nullptr;
  QAction* mnuFiltres2 = nullptr;
  QAction* mnuAnnulerFiltres = nullptr;
  QAction* mnuAnnulerAnnotation = nullptr;
  QAction* mnuEditComments = nullptr;
  QAction* mnuScreenInfos = nullptr;
  QMenu* mnuApExtmnu = nullptr;
  QVector<QAction*> mnuApExterne;  // element 0 is the row of dashes
  QMenu* mnuAide = nullptr;
  QAction* mnuHelp = nullptr;
  QAction* mnuUpdate = nullptr;
  QAction* mnuApropos = nullptr;

  // ---- toolbars ----
  KeyedToolBar* Toolbar1 = nullptr;
  KeyedToolBar* Toolbar2 = nullptr;

  // ---- display ----
  QFrame* Frame1 = nullptr;  // left panel
  QFrame* Frame2 = nullptr;  // top band
  QFrame* picCadre = nullptr;
  StretchImage* imaOrigine = nullptr;
  QScrollBar* HScroll1 = nullptr;
  QScrollBar* VScroll1 = nullptr;
  QSlider* Slider1 = nullptr;
  QLabel* lblValueSlider = nullptr;
  CommandButton* cmdLargeur = nullptr;
  CommandButton* cmdCentpCent = nullptr;
  QPlainTextEdit* txtExif = nullptr;
  CommandButton* cmdAgrandirTxtExif = nullptr;
  CommandButton* cmdReduirTxtExif = nullptr;
  QLineEdit* txtPoidsFichier = nullptr;
  QLabel* lblInfosPoids = nullptr;
  QLineEdit* txtPathOrigine = nullptr;
  QLineEdit* txtTaille = nullptr;
  QLineEdit* txtCadrage = nullptr;
  QLineEdit* txtFocale = nullptr;
  QLineEdit* txtDigitalZoom = nullptr;
  QLabel* imgInfoCadrage = nullptr;
  QLabel* imgInfoTaille = nullptr;
  QLabel* imgInfoZoom = nullptr;
  QLabel* lblFormatSortie = nullptr;
  std::array<FormatPicture*, 5> PicFormat{};
  QLabel* lblTickCount = nullptr;
  QLabel* imgAccueil = nullptr;
  QTimer* Timer1 = nullptr;
  QFrame* fraRecent = nullptr;
  QListWidget* lstRecentName = nullptr;
  QListWidget* lstRecentFull = nullptr;
  MsgBoxEx msg1;
  MsgBoxEx msg2;

  // ---- handlers other windows run ----
  void cmdLargeur_Click();
  void cmdCentpCent_Click();
  void cmdAgrandirTxtExif_Click();
  void cmdReduirTxtExif_Click();
  void Slider1_Change();
  void AfficherInfosImage();
  void ResizePhoto();
  void layoutWindow();  // the window's resize handler

  // Menu and toolbar state as the workflow asks for it (before the windows that are
  // not part of this program are taken into account).
  void setToolButton(KeyedToolBar* bar, const QString& key, bool enabled);
  bool toolButtonWanted(KeyedToolBar* bar, const QString& key) const;
  void setMenuItem(QAction* item, bool enabled);
  bool menuItemWanted(QAction* item) const;
  // Rebuilds the outside-program items from job.ApExt.
  void RemplirMenuApExterne();
  // The information icons, by key.
  static QPixmap iconCadrage(const QString& key);


  // Handlers of the menus and toolbars.
  void mnuOuvriFichier_Click();
  void mnuOuvriFichierEtalon_Click();
  void mnuRecent_Click(int index);
  void mnuQuitter_Click();
  void mnuScreenInfos_Click();
  void mnuHelp_Click();
  void mnuUpdate_Click();
  void mnuApropos_Click();
  void mnuOptions_Click();
  void PicFormat_Click(int index);
  void Toolbar1_ButtonClick(const QString& key);
  void Toolbar2_ButtonClick(const QString& key);
  void Timer1_Timer();

 protected:
  void Form_Load() override;
  void Form_QueryUnload(int& cancel, int unloadMode) override;
  void Form_Unload(int& cancel) override;
  void Form_Resize() override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  void buildToolbars();
  void buildPanels();
  void LireListeRecent();
  void rebuildRecentMenu();
  void applyAvailability(QAction* item);
  void HScroll1_Change();
  void VScroll1_Change();
  void SauvegarderTablesMesure();
  void placeScrollBars();
  // The size the picture of an image of that size takes when fitted to the frame.
  QSize fittedPicture(int width, int height) const;
  // The load's failure: its error text, then why, in the words the user reads.
  void reportLoadFailure(const QString& failure, bool tooLarge);

  // The job a photo opened in two steps took the place of: its images, its state and what
  // this window showed of it, kept whole until the photo's pixels are in place, and put
  // back when they cannot be read (PreviousJob.cpp).
  struct PreviousJob;
  std::shared_ptr<PreviousJob> previous_;
  // The job in progress is set aside for the photo about to take its place (its images
  // are kept, not freed); while an earlier one is kept for a photo whose pixels never
  // came, that one stays kept and the job in progress is freed.
  void keepPreviousJob();
  // The job kept back in the job's and the window's place, the failed photo's images
  // freed; false (nothing done) when none was kept.
  bool putBackPreviousJob();

  QString filtre_;
  QElapsedTimer chrono_;
  // What imaOrigine showed when the first picture of a photo opened in two steps went in.
  int firstPictureShown_ = -1;
  // The photo opened in two steps whose pixels pixelsLanded is to hear of.
  FIBITMAP* awaited_ = nullptr;
  QHash<QAction*, bool> menuWanted_;
  QHash<QString, bool> toolWanted_;
  bool layingOut_ = false;
};
