// The job a photo opened in two steps takes the place of. The photo's first picture is
// shown and the job moves to it at once, while its pixels are still being decoded; should
// that decode fail, the job as it was comes back whole, as after a load that fails at once.
#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <array>
#include <utility>
#include <vector>

#include "core/ImageState.h"
#include "core/JobState.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/ToolWindows.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/imagekit/ImageKit.h"

namespace {

std::array<ImageHandle*, 5> images(JobState& j) {
  return {&j.ImageAvantRetouche, &j.ImageTravail, &j.ImageFormatee, &j.ImageAffichageReduit, &j.ImageFiltreTravail};
}

// The job's images become someone else's: it lets go of them without freeing them.
void letGo(JobState& j) {
  for (ImageHandle* h : images(j)) *h = nullptr;
}

template <auto... Field>
void carry(JobState& to, const JobState& from) {
  ((to.*Field = from.*Field), ...);
}

// What is not the job's own stays as it is now when a job is put back: the settings
// (written to their file as soon as they change), the machine's facts, the hand-offs
// between windows.
void carryWhatIsNotTheJobs(JobState& to, const JobState& from) {
  carry<&JobState::NumVersion, &JobState::NomAuteurDefaut, &JobState::NomFichImage, &JobState::NextNumberImage,
        &JobState::OptionTitreImage, &JobState::ImageAccueil, &JobState::MessageBox, &JobState::MajAuto,
        &JobState::MethodeRedim, &JobState::RepTravail, &JobState::RepEtalon, &JobState::RepApPhoto,
        &JobState::ModeOuvrir, &JobState::ChoixFormatMesure, &JobState::PoidsMax, &JobState::EscutelleHB,
        &JobState::ApnLarg, &JobState::ApnHaut, &JobState::FontName1, &JobState::FontSize1, &JobState::FontBold1,
        &JobState::FontItalic1, &JobState::FontName2, &JobState::FontSize2, &JobState::FontBold2,
        &JobState::FontItalic2, &JobState::PathNav, &JobState::ApExt>(to, from);
  carry<&JobState::NomPays, &JobState::SeparateurDecimal, &JobState::RacineDisque, &JobState::LecteurDisque,
        &JobState::DossierProgrammes, &JobState::LargeurEcranPix, &JobState::EcranPetit, &JobState::EcranMoyen,
        &JobState::EcranGrand, &JobState::LargeurFeuillePix, &JobState::HauteurFeuillePix>(to, from);
  carry<&JobState::LigneCommande, &JobState::FichierExporte, &JobState::AncienProprietaire,
        &JobState::ExtrapolDepuisEscutelle, &JobState::AppelDepuisGenMesures, &JobState::bNouvelleTableMesure>(to,
                                                                                                               from);
}

// What a control of the main window showed.
struct Control {
  QWidget* widget;
  QRect geometry;
  bool visible;
  QString text, style;
  bool ownPalette;
  QPalette palette;
  QPixmap pixmap;
  int value = 0;

  static Control of(QWidget* w) {
    Control c{w, w->geometry(), w->isVisibleTo(w->window()), {}, w->styleSheet(), w->testAttribute(Qt::WA_SetPalette),
              w->palette(), {}};
    if (auto* e = qobject_cast<QLineEdit*>(w)) c.text = e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) c.text = e->toPlainText();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) c.text = b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) {
      c.text = l->text();
      c.pixmap = l->pixmap();
    }
    if (auto* s = qobject_cast<QAbstractSlider*>(w)) c.value = s->value();
    return c;
  }

  void restore() const {
    if (auto* e = qobject_cast<QLineEdit*>(widget)) e->setText(text);
    if (auto* e = qobject_cast<QPlainTextEdit*>(widget)) e->setPlainText(text);
    if (auto* b = qobject_cast<CaptionButton*>(widget)) b->setText(text);
    if (auto* l = qobject_cast<QLabel*>(widget)) {
      if (pixmap.isNull())
        l->setText(text);
      else
        l->setPixmap(pixmap);
    }
    if (auto* s = qobject_cast<QAbstractSlider*>(widget)) {
      // The value as it was, without the handlers that a new value runs.
      const QSignalBlocker quiet(s);
      s->setValue(value);
    }
    widget->setStyleSheet(style);
    if (ownPalette) widget->setPalette(palette);
    widget->setGeometry(geometry);
    widget->setVisible(visible);
  }
};

QStringList texts(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

void setTexts(QListWidget* list, const QStringList& items) {
  list->clear();
  list->addItems(items);
}

}  // namespace

struct frmFichierPhoto::PreviousJob {
  JobState job;  // its images with it
  // What the window showed of it.
  StretchImage::Shown picture;
  QSize frame;
  std::vector<Control> controls;
  QStringList recentNames, recentPaths;
  // The step display: menu items and tool buttons as the workflow set them.
  QHash<QAction*, bool> menus;
  struct Button {
    KeyedToolBar* bar;
    QString key;
    bool wanted;
    int style, value;
  };
  std::vector<Button> buttons;

  ~PreviousJob() {
    for (ImageHandle* h : images(job)) IO_DestroyImage(*h);
  }
};

void frmFichierPhoto::keepPreviousJob() {
  // A photo whose pixels are still on their way, or never came, is no job to go back to:
  // the one kept for it stays the one to put back.
  if (previous_ && pixelsAwaited() && (Info_PixelsPending(job.ImageTravail) || !IO_WaitForPixels(job.ImageTravail))) {
    libererImagesDuTravail();
    return;
  }
  // Its tool windows close first, as for any new image: what is kept is the job and this
  // window without them.
  toolwindows::unloadForNewImage();
  auto kept = std::make_shared<PreviousJob>();
  kept->job = job;
  letGo(job);
  kept->picture = imaOrigine->shown();
  kept->frame = picCadre->size();
  for (QWidget* w : std::initializer_list<QWidget*>{
           imaOrigine, Slider1, lblValueSlider, HScroll1, VScroll1, txtExif, cmdAgrandirTxtExif, cmdReduirTxtExif,
           txtPoidsFichier, lblInfosPoids, txtPathOrigine, txtTaille, txtCadrage, txtFocale, txtDigitalZoom,
           imgInfoTaille, imgInfoCadrage, imgInfoZoom})
    kept->controls.push_back(Control::of(w));
  kept->recentNames = texts(lstRecentName);
  kept->recentPaths = texts(lstRecentFull);
  kept->menus = menuWanted_;
  for (KeyedToolBar* bar : {Toolbar1, Toolbar2})
    for (const QString& key : bar->keys())
      kept->buttons.push_back({bar, key, toolButtonWanted(bar, key), bar->buttonStyle(key), bar->buttonValue(key)});
  previous_ = std::move(kept);
}

void frmFichierPhoto::dropPreviousJob() { previous_.reset(); }

bool frmFichierPhoto::putBackPreviousJob() {
  if (!previous_) return false;
  const std::shared_ptr<PreviousJob> kept = std::exchange(previous_, nullptr);
  awaited_ = nullptr;
  firstPictureShown_ = -1;
  // The windows opened on the photo that failed close while it is still the job.
  toolwindows::unloadForNewImage();
  libererImagesDuTravail();
  const JobState now = job;
  job = kept->job;
  letGo(kept->job);
  carryWhatIsNotTheJobs(job, now);
  // The output format as the job had it, and its settings with it.
  if (job.IndexFormatSortie != now.IndexFormatSortie) G_FormatSortie();

  setTexts(lstRecentName, kept->recentNames);
  setTexts(lstRecentFull, kept->recentPaths);
  rebuildRecentMenu();
  for (auto it = kept->menus.cbegin(); it != kept->menus.cend(); ++it) setMenuItem(it.key(), it.value());
  for (const PreviousJob::Button& b : kept->buttons) {
    setToolButton(b.bar, b.key, b.wanted);
    b.bar->setButtonStyle(b.key, b.style);
    b.bar->setButtonValue(b.key, b.value);
  }
  for (const Control& c : kept->controls) c.restore();
  imaOrigine->setShown(kept->picture);
  // A window resized meanwhile lays the picture out anew.
  if (job.ImageTravail && picCadre->size() != kept->frame) layoutWindow();
  return true;
}
