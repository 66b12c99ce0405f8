#pragma once
// The About box of the updater.
#include <QDialog>

class QLabel;
class QPushButton;

namespace ovu {

class fHelpAbout : public QDialog {
  Q_OBJECT
 public:
  // `languageFile`: the updater's language file, for the caption.
  explicit fHelpAbout(const QString& languageFile, QWidget* parent = nullptr);

  QLabel* lblApropos = nullptr;
  QPushButton* cbOk = nullptr;

  static QString aboutText();
};

}  // namespace ovu
