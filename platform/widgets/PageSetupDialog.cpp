/*
 * Builds a page set-up dialog for a QPrinter from its current page layout: a paper-size combo,
 * portrait and landscape radio buttons, and four margin boxes in millimetres. Nothing reaches the
 * printer until accept, which builds a new QPageLayout from the controls and replaces the
 * printer's. Cancelling leaves the printer untouched.
 */
#include "platform/widgets/PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QRadioButton>
#include <QVBoxLayout>

PageSetupDialog::PageSetupDialog(QPrinter* printer, QWidget* parent) : QDialog(parent), printer_(printer) {
  setObjectName(QStringLiteral("PageSetupDialog"));
  const QPageLayout page = printer->pageLayout();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Impression dans un fichier PDF"), this));

  auto* papier = new QGroupBox(QStringLiteral("Papier"), this);
  auto* lp = new QFormLayout(papier);
  cboFormat = new QComboBox(papier);
  cboFormat->setObjectName(QStringLiteral("cboFormat"));
  // Each item stores its QPageSize id as item data, which accept turns back into a page size.
  for (QPageSize::PageSizeId id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::Letter,
                                   QPageSize::Legal, QPageSize::Executive})
    cboFormat->addItem(QPageSize::name(id), static_cast<int>(id));
  // A size set up elsewhere stays on offer.
  const int current = cboFormat->findData(static_cast<int>(page.pageSize().id()));
  // An unlisted size is appended and selected, so accepting without a change keeps it.
  if (current < 0) cboFormat->addItem(page.pageSize().name(), static_cast<int>(page.pageSize().id()));
  cboFormat->setCurrentIndex(current < 0 ? cboFormat->count() - 1 : current);
  lp->addRow(QStringLiteral("Format :"), cboFormat);
  layout->addWidget(papier);

  auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
  auto* lo = new QHBoxLayout(orientation);
  optPortrait = new QRadioButton(QStringLiteral("Portrait"), orientation);
  optPortrait->setObjectName(QStringLiteral("optPortrait"));
  optPaysage = new QRadioButton(QStringLiteral("Paysage"), orientation);
  optPaysage->setObjectName(QStringLiteral("optPaysage"));
  (page.orientation() == QPageLayout::Landscape ? optPaysage : optPortrait)->setChecked(true);
  lo->addWidget(optPortrait);
  lo->addWidget(optPaysage);
  lo->addStretch();
  layout->addWidget(orientation);

  auto* marges = new QGroupBox(QStringLiteral("Marges (mm)"), this);
  auto* lm = new QGridLayout(marges);
  const QMarginsF m = page.margins(QPageLayout::Millimeter);
  const double valeurs[4] = {m.top(), m.bottom(), m.left(), m.right()};
  const char* noms[4] = {"Haut :", "Bas :", "Gauche :", "Droite :"};
  for (int i = 0; i < 4; ++i) {
    auto* s = new QDoubleSpinBox(marges);
    s->setObjectName(QStringLiteral("txtMarge_%1").arg(i));
    s->setDecimals(1);
    // The spin box clamps any margin of the current layout that lies outside 0 to 100 mm when the
    // value is set.
    s->setRange(0, 100);
    s->setValue(valeurs[i]);
    txtMarge[static_cast<size_t>(i)] = s;
    // Two boxes per row: i / 2 is the row and (i % 2) * 2 the label column. Top and bottom share
    // row 0, and left and right share row 1.
    lm->addWidget(new QLabel(QString::fromLatin1(noms[i]), marges), i / 2, (i % 2) * 2);
    lm->addWidget(s, i / 2, (i % 2) * 2 + 1);
  }
  layout->addWidget(marges);

  auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(boutons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
  connect(boutons, &QDialogButtonBox::rejected, this, &PageSetupDialog::reject);
  layout->addWidget(boutons);
}

void PageSetupDialog::accept() {
  const QPageSize size(static_cast<QPageSize::PageSizeId>(cboFormat->currentData().toInt()));
  const QPageLayout::Orientation orientation = optPaysage->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
  // QMarginsF takes left, top, right, bottom, hence indices 2, 0, 3, 1 into the top, bottom, left,
  // right array.
  const QMarginsF margins(txtMarge[2]->value(), txtMarge[0]->value(), txtMarge[3]->value(), txtMarge[1]->value());
  printer_->setPageLayout(QPageLayout(size, orientation, margins, QPageLayout::Millimeter));
  // The printer is set up before the base accept closes the dialog with Accepted.
  QDialog::accept();
}
