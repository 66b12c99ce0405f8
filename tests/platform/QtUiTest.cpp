/*
 * Drives the Qt implementation of the UI service through its real dialogs. whenModal polls from
 * the event loop, so it keeps firing inside the nested loop of a blocking exec(); it hands the
 * first modal dialog of the wanted type to a callback, which reads and answers it. It must be set
 * up before the blocking call. The tests cover message boxes, the input box, the file, folder,
 * colour and page set-up dialogs, and the classic MsgBox. A final test checks that every dialog
 * shows under the normal pointer, even inside nested busy cursors.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <optional>

#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/PageSetupDialog.h"
#include "platform/widgets/Printing.h"
#include "platform/widgets/QtUi.h"
#include "tests/support/ConsoleOutput.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs `act` on the first modal dialog of type T that opens (polling from the event
// loop), so a blocking exec() can be inspected and answered.
template <class T>
void whenModal(std::function<void(T*)> act) {
  // The timer and clock live on the heap because this helper returns before the dialog opens; the
  // lambda uses them until a dialog of type T appears.
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
    // qobject_cast filters by type, so a modal widget of another kind leaves the polling running.
    if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      // The callback runs last, after the timer has stopped, so answering the dialog cannot meet a
      // further tick.
      act(d);
    } else if (clock->elapsed() > 60000) {  // far from the moment it opens, on any machine
      timer->stop();
      ADD_FAILURE() << "no dialog of the expected kind opened";
      // Closing the active modal widget lets the blocked call return, so the test fails instead of
      // hanging.
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    }
  });
  timer->start();
}

// Removes the '&' mnemonic markers that button captions may carry, so captions compare as plain
// text.
QString plain(QString caption) { return caption.remove(u'&'); }

QStringList captions(QMessageBox* box) {
  QStringList out;
  for (QAbstractButton* b : box->buttons()) out << plain(b->text());
  // Sorted, so the comparison does not depend on the order in which the buttons are laid out.
  out.sort();
  return out;
}

// The shape of Qt's override cursor, or none when windows show their own pointers.
std::optional<Qt::CursorShape> overridePointer() {
  const QCursor* c = QApplication::overrideCursor();
  if (!c) return std::nullopt;
  return c->shape();
}

class QtUiTest : public Fresh {
 protected:
  // One Qt UI per test, on the fresh environment the fixture provides.
  QtUi qt;
};

}  // namespace

TEST_F(QtUiTest, MessageBoxIsPlainTextWithItsButtonsDefaultAndIcon) {
  struct Seen {
    Qt::TextFormat format = Qt::AutoText;
    QString title, text, defaultButton;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
  } seen;
  // Registered before message(), because message() blocks until the box is answered.
  whenModal<QMessageBox>([&](QMessageBox* box) {
    seen.format = box->textFormat();
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.buttons = captions(box);
    seen.defaultButton = box->defaultButton() ? plain(box->defaultButton()->text()) : QString();
    seen.icon = box->icon();
    box->button(QMessageBox::No)->click();
  });
  // Title, text, icon, the button captions and the index of the default button (1, which is "No").
  ui::MessageRequest r{"Quitter Ostravel", "<b>Voulez-vous</b>\r\nvraiment ?", ui::Icon::Question,
                       {"Yes", "No", "Cancel"}, 1};
  // message() returns the index of the clicked caption, and "No" is index 1.
  EXPECT_EQ(qt.message(r), 1);
  // The text is shown as plain text, so "<b>" is not rendered, and it is kept verbatim, including
  // the \r\n.
  EXPECT_EQ(seen.format, Qt::PlainText);
  EXPECT_EQ(seen.title, QStringLiteral("Quitter Ostravel"));
  EXPECT_EQ(seen.text, r.text);
  EXPECT_EQ(seen.buttons, (QStringList{"Cancel", "No", "Yes"}));
  EXPECT_EQ(seen.defaultButton, QStringLiteral("No"));
  EXPECT_EQ(seen.icon, QMessageBox::Question);
}

TEST_F(QtUiTest, CustomCaptionsAreButtonsOfTheirOwn) {
  QStringList seen;
  QString def;
  whenModal<QMessageBox>([&](QMessageBox* box) {
    seen = captions(box);
    def = plain(box->defaultButton()->text());
    for (QAbstractButton* b : box->buttons())
      if (b->text() == QStringLiteral("+ d'infos")) b->click();
  });
  ui::MessageRequest r{"Astuce", "texte", ui::Icon::Information,
                       {"OK", "Ne plus afficher", "+ d'infos"}, 0};
  // Captions that are not standard buttons still come back as their index: "+ d'infos" is 2, and
  // the default index 0 makes "OK" the default.
  EXPECT_EQ(qt.message(r), 2);
  EXPECT_EQ(seen, (QStringList{"+ d'infos", "Ne plus afficher", "OK"}));
  EXPECT_EQ(def, QStringLiteral("OK"));
}

TEST_F(QtUiTest, ClassicMsgBoxThroughTheServiceTakesTheChosenButton) {
  // install swaps the process-wide UI service and returns the one it replaced, which is put back
  // at the end.
  auto previous = ui::install(std::make_unique<QtUi>());
  whenModal<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(plain(box->defaultButton()->text()), QStringLiteral("Retry"));
    box->button(QMessageBox::Ignore)->click();
  });
  // Abort, Retry and Ignore, with the second as default, so Retry is the default and clicking
  // Ignore gives vbIgnore.
  EXPECT_EQ(ui::MsgBox("disque", ui::vbAbortRetryIgnore + ui::vbCritical + ui::vbDefaultButton2),
            ui::vbIgnore);
  // A box closed without a button answers its default.
  whenModal<QMessageBox>([](QMessageBox* box) { box->reject(); });
  // Rejecting an OK-only box answers its sole default, vbOK.
  EXPECT_EQ(ui::MsgBox("ok ?", ui::vbOKOnly), ui::vbOK);
  ui::install(std::move(previous));
}

TEST_F(QtUiTest, InputBoxReturnsTextOrNothing) {
  whenModal<QInputDialog>([](QInputDialog* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Titre"));
    EXPECT_EQ(d->labelText(), QStringLiteral("Nombre ?"));
    EXPECT_EQ(d->textValue(), QStringLiteral("12"));
    d->setTextValue("42");
    d->accept();
  });
  // An accepted box returns the edited text, and a rejected one returns no value.
  EXPECT_EQ(qt.input("Nombre ?", "Titre", "12"), std::optional<QString>("42"));
  whenModal<QInputDialog>([](QInputDialog* d) { d->reject(); });
  EXPECT_FALSE(qt.input("Nombre ?", "Titre", "12"));
}

TEST_F(QtUiTest, SaveDialogStartsInTheFolderWithTheNameAndAddsTheExtension) {
  const QString dir = testenv::programFolder();
  whenModal<QFileDialog>([&](QFileDialog* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Enregistrer"));
    EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(dir).canonicalPath());
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    // The default suffix adds ".jpg" to the proposed name "Titre_01".
    EXPECT_EQ(d->defaultSuffix(), QStringLiteral("jpg"));
    EXPECT_TRUE(d->nameFilters().contains("Images JPEG (*.jpg)"));
    ASSERT_FALSE(d->selectedFiles().isEmpty());
    EXPECT_EQ(QFileInfo(d->selectedFiles().first()).fileName(), QStringLiteral("Titre_01.jpg"));
    static_cast<QDialog*>(d)->accept();
  });
  ui::FileRequest r;
  r.title = "Enregistrer";
  r.filter = "Images JPEG (*.jpg)";
  r.initialFolder = dir;
  r.proposedName = "Titre_01";
  r.defaultExtension = "jpg";
  auto chosen = qt.save(r);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(QFileInfo(*chosen).fileName(), QStringLiteral("Titre_01.jpg"));
}

TEST_F(QtUiTest, OpenDialogTakesSeveralFilesAndFolderDialogStartsAtItsRoot) {
  const QString dir = testenv::programFolder();
  testenv::writeFile(dir + "/a.jpg", "a");
  testenv::writeFile(dir + "/b.jpg", "b");
  testenv::writeFile(dir + "/sub/c.txt", "c");
  whenModal<QFileDialog>([&](QFileDialog* d) {
    EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFiles);
    // Quoted, space-separated names select several files at once in a Qt file dialog.
    d->selectFile("\"a.jpg\" \"b.jpg\"");
    static_cast<QDialog*>(d)->accept();
  });
  ui::FileRequest r;
  r.initialFolder = dir;
  r.multiple = true;
  auto files = qt.open(r);
  ASSERT_TRUE(files);
  ASSERT_EQ(files->size(), 2);
  EXPECT_EQ(QFileInfo(files->at(0)).fileName(), QStringLiteral("a.jpg"));

  whenModal<QFileDialog>([&](QFileDialog* d) {
    EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(dir).canonicalPath());
    d->selectFile(dir + "/sub");
    static_cast<QDialog*>(d)->accept();
  });
  // Title and start folder; the dialog opens in directory mode there and returns the chosen
  // subfolder.
  auto folder = qt.folder({"Dossier", dir});
  ASSERT_TRUE(folder);
  EXPECT_EQ(QDir(*folder).canonicalPath(), QDir(dir + "/sub").canonicalPath());
}

TEST_F(QtUiTest, ColourDialogStartsFromTheGivenColour) {
  whenModal<QColorDialog>([](QColorDialog* d) {
    EXPECT_EQ(d->currentColor(), QColor(10, 20, 30));
    d->setCurrentColor(QColor(200, 100, 50));
    d->accept();
  });
  // The dialog starts from the given colour and returns the one accepted, or no value when
  // rejected.
  EXPECT_EQ(qt.color(QColor(10, 20, 30), "Couleur"), std::optional<QColor>(QColor(200, 100, 50)));
  whenModal<QColorDialog>([](QColorDialog* d) { d->reject(); });
  EXPECT_FALSE(qt.color(Qt::black, {}));
}

// Printing into a PDF file (no printer of the system's): the page set-up is ours, says
// nothing on the console, and sets the printer's page up; a cancel leaves it as it was.
TEST_F(QtUiTest, PageSetupOfAPrinterIntoAFileIsOursAndSetsThePageUp) {
  // The shared printer is process-wide, so its format and layout are saved here and restored at
  // the end.
  QPrinter& printer = printing::sharedPrinter();
  const QPrinter::OutputFormat format = printer.outputFormat();
  const QPageLayout before = printer.pageLayout();
  printer.setOutputFormat(QPrinter::PdfFormat);
  // QMarginsF takes left, top, right and bottom, so left 5, top 6, right 7 and bottom 8 mm.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 6, 7, 8),
                                    QPageLayout::Millimeter));
  // Collects Qt warnings, which must be empty apart from the offscreen platform's notes.
  testenv::QtWarnings warnings;
  QString title, shown;
  whenModal<QDialog>([&](QDialog* d) {
    title = d->windowTitle();
    auto* ours = qobject_cast<PageSetupDialog*>(d);
    // A dialog of another kind is rejected so that the failure shows in the title check rather
    // than as a hang.
    if (!ours) {
      d->reject();
      return;
    }
    shown = ours->cboFormat->currentText() + (ours->optPortrait->isChecked() ? " portrait" : " paysage") +
            QStringLiteral(" %1 %2 %3 %4")
                .arg(ours->txtMarge[0]->value())
                .arg(ours->txtMarge[1]->value())
                .arg(ours->txtMarge[2]->value())
                .arg(ours->txtMarge[3]->value());
    ours->cboFormat->setCurrentIndex(ours->cboFormat->findText(QStringLiteral("A5")));
    ours->optPaysage->setChecked(true);
    for (int i = 0; i < 4; ++i) ours->txtMarge[static_cast<size_t>(i)]->setValue(10 + i);
    ours->accept();
  });
  EXPECT_TRUE(qt.print({"Configuration impression", ui::PrintDialog::PageSetup}));
  EXPECT_EQ(warnings.withoutOffscreenNotes().join(u'\n').toStdString(), std::string());
  EXPECT_EQ(title, QStringLiteral("Configuration impression"));
  // The fields hold top, bottom, left and right: 6, 8, 5 and 7 for the margins above.
  EXPECT_EQ(shown, QStringLiteral("A4 portrait 6 8 5 7"));
  const QPageLayout set = printer.pageLayout();
  EXPECT_EQ(set.pageSize().id(), QPageSize::A5);
  EXPECT_EQ(set.orientation(), QPageLayout::Landscape);
  // The fields set to 10, 11, 12 and 13 become top 10, bottom 11, left 12 and right 13, which is
  // QMarginsF(12, 10, 13, 11).
  EXPECT_EQ(set.margins(QPageLayout::Millimeter), QMarginsF(12, 10, 13, 11));

  whenModal<QDialog>([](QDialog* d) {
    if (auto* ours = qobject_cast<PageSetupDialog*>(d)) ours->optPortrait->setChecked(true);
    d->reject();
  });
  EXPECT_FALSE(qt.print({"Configuration impression", ui::PrintDialog::PageSetup}));
  // The cancel returns false, and the portrait choice made before it is not applied.
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(warnings.withoutOffscreenNotes().join(u'\n').toStdString(), std::string());

  printer.setPageLayout(before);
  printer.setOutputFormat(format);
}

// Every box and dialog waits for the user under the normal pointer, also in the middle of
// busy actions (two here, one inside the other); each busy pointer comes back after it.
TEST_F(QtUiTest, EveryBoxWaitsUnderTheNormalPointerAndTheBusyOneComesBackAfterIt) {
  QPrinter& printer = printing::sharedPrinter();
  const QPrinter::OutputFormat format = printer.outputFormat();
  // Printing to PDF makes the page set-up our own dialog rather than the system's.
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString dir = testenv::programFolder();
  const struct {
    const char* kind;
    std::function<void(QtUi&)> open;
  } boxes[] = {
      {"message", [](QtUi& q) { q.message({"Format de sortie", "réinitialisé", ui::Icon::Information, {"OK"}, 0}); }},
      {"input", [](QtUi& q) { q.input("Nombre ?", "Titre", "12"); }},
      {"open", [&](QtUi& q) { q.open({"Ouvrir", {}, dir, {}, {}, false}); }},
      {"save", [&](QtUi& q) { q.save({"Enregistrer", {}, dir, "a.jpg", "jpg", false}); }},
      {"folder", [&](QtUi& q) { q.folder({"Dossier", dir}); }},
      {"colour", [](QtUi& q) { q.color(Qt::red, "Couleur"); }},
      {"font", [](QtUi& q) { q.font({"Arial", 10, false, false}, "Police"); }},
      {"page set-up", [](QtUi& q) { q.print({"Configuration impression", ui::PrintDialog::PageSetup}); }},
  };
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.kind);
    bool shown = false;
    std::optional<Qt::CursorShape> overBox;
    {
      // Two nested busy cursors, as an action that starts a busy step inside another.
      BusyCursor load;
      BusyCursor step;
      whenModal<QDialog>([&](QDialog* d) {
        shown = true;
        // Records the override pointer while the dialog is up; none is expected there.
        overBox = overridePointer();
        d->reject();
      });
      box.open(qt);
      // Once the dialog closes, the busy pointer is back while both busy cursors live.
      EXPECT_EQ(overridePointer(), std::optional(Qt::WaitCursor)) << "after the box";
      // Releasing the inner one must leave the outer one's wait pointer in place.
      step.release();
      EXPECT_EQ(overridePointer(), std::optional(Qt::WaitCursor)) << "after the inner busy action";
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(overBox, std::nullopt) << "over the box";
    // With both busy cursors gone, no override pointer remains.
    EXPECT_EQ(overridePointer(), std::nullopt) << "after both busy actions";
  }
  printer.setOutputFormat(format);
}
