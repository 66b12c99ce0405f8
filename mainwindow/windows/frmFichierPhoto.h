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

#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/KeyedToolBar.h"
#include "platform/widgets/MsgBoxEx.h"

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
  void setPicture(const QImage& picture);
  // Shows a reduced picture; shown larger than it, the picture at full size is asked
  // once from `full`.
  void setPicture(const QImage& preview, std::function<QImage()> full);
  const QImage& picture() const { return picture_; }
  bool hasPicture() const { return !picture_.isNull(); }

 signals:
  void filesDropped(const QStringList& paths);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  QImage picture_;
  QPixmap scaled_;
  std::function<QImage()> full_;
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

  QString filtre_;
  QElapsedTimer chrono_;
  QHash<QAction*, bool> menuWanted_;
  QHash<QString, bool> toolWanted_;
  bool layingOut_ = false;
};
