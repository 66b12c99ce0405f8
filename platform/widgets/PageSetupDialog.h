#pragma once
// The page set-up of a printer that is not one of the system's (printing into a PDF file,
// the only printing there is on a computer without a printer): paper, orientation and
// margins, which the system's own page set-up offers only for its printers.
#include <QDialog>
#include <array>

class QComboBox;
class QDoubleSpinBox;
class QPrinter;
class QRadioButton;

class PageSetupDialog : public QDialog {
  Q_OBJECT
 public:
  // Shows the printer's page as it is set up; accepting sets the printer up anew.
  PageSetupDialog(QPrinter* printer, QWidget* parent = nullptr);

  QComboBox* cboFormat = nullptr;
  QRadioButton* optPortrait = nullptr;
  QRadioButton* optPaysage = nullptr;
  // Top, bottom, left and right, in millimetres.
  std::array<QDoubleSpinBox*, 4> txtMarge{};

  void accept() override;

 private:
  QPrinter* printer_;
};
