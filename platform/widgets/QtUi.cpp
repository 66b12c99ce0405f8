#include "platform/widgets/QtUi.h"

#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/PageSetupDialog.h"
#include "platform/widgets/Printing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <memory>

namespace {

QMessageBox::Icon boxIcon(ui::Icon i) {
  switch (i) {
    case ui::Icon::Information: return QMessageBox::Information;
    case ui::Icon::Question: return QMessageBox::Question;
    case ui::Icon::Warning: return QMessageBox::Warning;
    case ui::Icon::Critical: return QMessageBox::Critical;
    case ui::Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

// The standard button behind one of the classic captions, or NoButton for a custom one.
QMessageBox::StandardButton standardButton(const QString& caption) {
  static const struct {
    const char* caption;
    QMessageBox::StandardButton button;
  } table[] = {{"OK", QMessageBox::Ok},         {"Cancel", QMessageBox::Cancel},
               {"Yes", QMessageBox::Yes},       {"No", QMessageBox::No},
               {"Abort", QMessageBox::Abort},   {"Retry", QMessageBox::Retry},
               {"Ignore", QMessageBox::Ignore}};
  for (const auto& e : table)
    if (caption == QLatin1String(e.caption)) return e.button;
  return QMessageBox::NoButton;
}

QString startPath(const ui::FileRequest& r) {
  if (r.proposedName.isEmpty()) return r.initialFolder;
  if (QFileInfo(r.proposedName).isAbsolute() || r.initialFolder.isEmpty()) return r.proposedName;
  return QDir(r.initialFolder).filePath(r.proposedName);
}

void prepareFileDialog(QFileDialog& d, const ui::FileRequest& r) {
  d.setWindowTitle(r.title);
  if (!r.filter.isEmpty()) d.setNameFilter(r.filter);
  if (!r.initialFolder.isEmpty()) d.setDirectory(r.initialFolder);
  if (!r.proposedName.isEmpty()) d.selectFile(startPath(r));
}

// The window that raised a box or a dialog gets the keys back when it closes, as a window
// does after a trace: left to itself, the window manager gives them to a window of its
// own choice (the main window), and what the user types next goes nowhere.
class KeysBack {
 public:
  KeysBack() : window_(QtUi::dialogParent()), control_(window_ ? window_->focusWidget() : nullptr) {}
  ~KeysBack() {
    if (!window_ || !window_->isVisible()) return;
    QWidget* control = window_.data();
    if (control_ && control_->isVisible() && control_->isEnabled()) control = control_.data();
    forms::focusControl(control);
  }
  KeysBack(const KeysBack&) = delete;
  KeysBack& operator=(const KeysBack&) = delete;

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> control_;
};

// Around every box and dialog, which waits for the user: the normal pointer while it is
// open, and the keys back to the window that raised it when it closes.
class UserWait {
 private:
  NormalPointer pointer_;
  KeysBack keys_;
};

}  // namespace

QWidget* QtUi::dialogParent() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  return QApplication::activeWindow();
}

int QtUi::message(const ui::MessageRequest& r) {
  const UserWait wait;
  QMessageBox box(dialogParent());
  box.setWindowTitle(r.title);
  box.setTextFormat(Qt::PlainText);
  box.setText(r.text);
  box.setIcon(boxIcon(r.icon));
  QList<QAbstractButton*> buttons;
  for (const QString& caption : r.buttons) {
    const QMessageBox::StandardButton sb = standardButton(caption);
    if (sb != QMessageBox::NoButton && !box.button(sb)) {
      buttons << box.addButton(sb);
    } else {
      buttons << box.addButton(caption, QMessageBox::ActionRole);
    }
  }
  if (buttons.isEmpty()) buttons << box.addButton(QMessageBox::Ok);
  const int def = (r.defaultIndex >= 0 && r.defaultIndex < buttons.size()) ? r.defaultIndex : 0;
  if (auto* b = qobject_cast<QPushButton*>(buttons[def])) box.setDefaultButton(b);
  // A lone button also answers Escape and the close box.
  if (buttons.size() == 1) box.setEscapeButton(buttons[0]);
  box.exec();
  const qsizetype i = buttons.indexOf(box.clickedButton());
  return i >= 0 ? static_cast<int>(i) : def;
}

std::optional<QString> QtUi::input(const QString& prompt, const QString& title,
                                   const QString& defaultText) {
  const UserWait wait;
  QInputDialog d(dialogParent());
  d.setWindowTitle(title);
  d.setLabelText(prompt);
  d.setTextValue(defaultText);
  d.setInputMode(QInputDialog::TextInput);
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return d.textValue();
}

std::optional<QStringList> QtUi::open(const ui::FileRequest& r) {
  const UserWait wait;
  QFileDialog d(dialogParent());
  prepareFileDialog(d, r);
  d.setAcceptMode(QFileDialog::AcceptOpen);
  d.setFileMode(r.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
  return d.selectedFiles();
}

std::optional<QString> QtUi::save(const ui::FileRequest& r) {
  const UserWait wait;
  QFileDialog d(dialogParent());
  prepareFileDialog(d, r);
  d.setAcceptMode(QFileDialog::AcceptSave);
  d.setFileMode(QFileDialog::AnyFile);
  if (!r.defaultExtension.isEmpty()) d.setDefaultSuffix(r.defaultExtension);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
  return d.selectedFiles().first();
}

std::optional<QString> QtUi::folder(const ui::FolderRequest& r) {
  const UserWait wait;
  QFileDialog d(dialogParent());
  d.setWindowTitle(r.title);
  d.setFileMode(QFileDialog::Directory);
  d.setOption(QFileDialog::ShowDirsOnly, true);
  if (!r.root.isEmpty()) d.setDirectory(r.root);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
  return d.selectedFiles().first();
}

std::optional<QColor> QtUi::color(const QColor& initial, const QString& title) {
  const UserWait wait;
  QColorDialog d(initial, dialogParent());
  d.setWindowTitle(title.isEmpty() ? ui::programTitle() : title);
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return d.selectedColor();
}

std::optional<ui::FontChoice> QtUi::font(const ui::FontChoice& initial, const QString& title) {
  const UserWait wait;
  QFont start(initial.name);
  if (initial.size > 0) start.setPointSize(initial.size);
  start.setBold(initial.bold);
  start.setItalic(initial.italic);
  QFontDialog d(start, dialogParent());
  d.setWindowTitle(title.isEmpty() ? ui::programTitle() : title);
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  const QFont f = d.selectedFont();
  return ui::FontChoice{f.family(), f.pointSize() > 0 ? f.pointSize() : initial.size, f.bold(),
                        f.italic()};
}

std::optional<ui::PrintChoice> QtUi::print(const ui::PrintRequest& r) {
  const UserWait wait;
  // The dialogs set up the shared printer themselves, print-to-file included.
  QPrinter& printer = printing::sharedPrinter();
  std::unique_ptr<QDialog> d;
  if (r.dialog == ui::PrintDialog::Print)
    d = std::make_unique<QPrintDialog>(&printer, dialogParent());
  else if (printer.outputFormat() == QPrinter::NativeFormat)
    d = std::make_unique<QPageSetupDialog>(&printer, dialogParent());
  else
    // The system's page set-up is for the system's printers only; printing into a file
    // (the only printing on a computer without a printer) has a page set-up of its own.
    d = std::make_unique<PageSetupDialog>(&printer, dialogParent());
  d->setWindowTitle(r.title.isEmpty() ? ui::programTitle() : r.title);
  if (d->exec() != QDialog::Accepted) return std::nullopt;
  return ui::PrintChoice{};
}
