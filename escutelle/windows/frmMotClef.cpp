/*
 * Lets the user edit the image's free keywords and its taxonomic ranks, each rank an editable
 * sorted combo box. The box lists come from the shared tree when the window loads, and the text
 * boxes from the job. "Ok" passes the boxes, their lists and the "add to list" check marks to
 * ValiderMotsClef together with the job, then writes its corrected text back. "Ok" and "Annuler"
 * both close the window and bring the composer back when it is loaded.
 */
#include "escutelle/windows/frmMotClef.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include "core/JobState.h"
#include "escutelle/windows/frmAjouterEscutelle.h"
#include "platform/Screen.h"
#include "platform/widgets/QtItemList.h"

using namespace escutelle;

frmMotClef::frmMotClef() {
  setObjectName(QStringLiteral("frmMotClef"));
  setWindowTitle(QStringLiteral(" Mots clés métadonnées"));
  auto* page = new QVBoxLayout(this);

  fraMotClef = new QGroupBox(QStringLiteral(" Mots clés "), this);
  fraMotClef->setObjectName(QStringLiteral("fraMotClef"));
  auto* m = new QVBoxLayout(fraMotClef);
  lblMotClef = new QLabel(QStringLiteral("Mots clés (séparés par des virgules, pas de retour de chariot !)"), fraMotClef);
  lblMotClef->setObjectName(QStringLiteral("lblMotClef"));
  txtMotClef = new QPlainTextEdit(fraMotClef);
  txtMotClef->setObjectName(QStringLiteral("txtMotClef"));
  txtMotClef->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtMotClef->setFixedHeight(txtMotClef->fontMetrics().lineSpacing() * 4 + 12);
  m->addWidget(lblMotClef);
  m->addWidget(txtMotClef);
  page->addWidget(fraMotClef);
  connect(txtMotClef, &QPlainTextEdit::textChanged, this, &frmMotClef::limiterMotsClef);

  fraArbre = new QGroupBox(QStringLiteral(" Arbre  (choisir ou ajouter ...) "), this);
  fraArbre->setObjectName(QStringLiteral("fraArbre"));
  auto* g = new QGridLayout(fraArbre);
  g->setVerticalSpacing(3);
  g->addWidget(new QLabel(QStringLiteral("+ Liste"), fraArbre), 0, 2, Qt::AlignHCenter);
  // Rank 0 has no check box, so chkClassement[i - 1] belongs to rank i; cmdOK_Click relies on that
  // same offset when it reads the marks.
  for (int i = 0; i < kRangs; ++i) {
    lblClassement[i] = new QLabel(LibelleRang(i), fraArbre);
    lblClassement[i]->setObjectName(QStringLiteral("lblClassement_%1").arg(i));
    auto* box = new QComboBox(fraArbre);
    box->setObjectName(QStringLiteral("combClassement_%1").arg(i));
    box->setEditable(true);
    // NoInsert keeps typed text out of the list; a rank joins its list only through
    // ValiderMotsClef with its check box ticked.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(24);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    itemlist::setSorted(box, true);
    combClassement[i] = box;
    g->addWidget(lblClassement[i], i + 1, 0);
    g->addWidget(box, i + 1, 1);
    if (i >= 1) {
      auto* c = new CheckBox(fraArbre);
      c->setObjectName(QStringLiteral("chkClassement_%1").arg(i - 1));
      c->setToolTip(QStringLiteral("Ajouter à la liste (mémoriser)"));
      chkClassement[i - 1] = c;
      g->addWidget(c, i + 1, 2, Qt::AlignHCenter);
    }
  }
  g->setColumnStretch(1, 1);
  page->addWidget(fraArbre);

  auto* boutons = new QHBoxLayout;
  cmdOK = new CommandButton(QStringLiteral("Ok"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdEffacer = new CommandButton(QStringLiteral("Tout effacer"), this);
  cmdEffacer->setObjectName(QStringLiteral("cmdEffacer"));
  cmdAnnuler = new CommandButton(QStringLiteral("Annuler"), this);
  cmdAnnuler->setObjectName(QStringLiteral("cmdAnnuler"));
  boutons->addWidget(cmdOK);
  boutons->addWidget(cmdEffacer);
  boutons->addStretch(1);
  boutons->addWidget(cmdAnnuler);
  page->addLayout(boutons);
  connect(cmdOK, &CommandButton::Click, this, &frmMotClef::cmdOK_Click);
  connect(cmdEffacer, &CommandButton::Click, this, &frmMotClef::cmdEffacer_Click);
  connect(cmdAnnuler, &CommandButton::Click, this, &frmMotClef::cmdAnnuler_Click);
}

// Cuts the keywords to kMotClefMax characters as they are typed or pasted, so a paste that runs
// ten characters past the limit loses those last ten.
void frmMotClef::limiterMotsClef() {
  const QString t = txtMotClef->toPlainText();
  if (t.size() <= kMotClefMax) return;
  // setPlainText emits textChanged again; without the blocker this handler would run a second time
  // on its own output.
  QSignalBlocker bloque(txtMotClef);
  txtMotClef->setPlainText(t.left(kMotClefMax));
  // setPlainText puts the cursor back at the start, so it is moved to the end, where typing was
  // going on.
  txtMotClef->moveCursor(QTextCursor::End);
}

void frmMotClef::Form_Load() {
  adjustSize();
  // 200 twips are turned into pixels with the screen's vertical ratio, so the window sits a fixed
  // distance below the top.
  forms::placeWindow(this, forms::place::centredAtTop(static_cast<int>(200 / screen::twipsPerPixelY())));

  std::array<ItemList*, kRangs> boites{};
  // The wrappers live in this array for the whole ChargerArbre call, because boites holds only
  // their addresses; the seven entries match the seven ranks.
  std::array<ComboItems, kRangs> items{ComboItems(combClassement[0]), ComboItems(combClassement[1]),
                                       ComboItems(combClassement[2]), ComboItems(combClassement[3]),
                                       ComboItems(combClassement[4]), ComboItems(combClassement[5]),
                                       ComboItems(combClassement[6])};
  for (int i = 0; i < kRangs; ++i) boites[i] = &items[i];
  ChargerArbre(boites);

  // The lists are filled first; the job's own values then go in as edit text, so a saved rank
  // shows even when its list lacks it.
  txtMotClef->setPlainText(job.MotClef);
  for (int i = 0; i < kRangs; ++i) combClassement[i]->setEditText(job.Classement[i]);
}

void frmMotClef::cmdOK_Click() {
  std::array<QString, kRangs> textes;
  std::array<QStringList, kRangs> listes;
  for (int i = 0; i < kRangs; ++i) {
    textes[i] = combClassement[i]->currentText();
    listes[i] = ComboItems(combClassement[i]).items();
  }
  std::array<bool, kRangs - 1> coches{};
  // Only a value of 1 counts as ticked, and only ranks 1 and up have a mark, hence kRangs - 1.
  for (int i = 0; i < kRangs - 1; ++i) coches[i] = chkClassement[i]->value() == 1;

  const ValidationMotsClef v = ValiderMotsClef(txtMotClef->toPlainText(), textes, coches, listes, job);
  // The boxes show the validated text, which can differ from what was typed.
  txtMotClef->setPlainText(v.motClef);
  for (int i = 0; i < kRangs; ++i) combClassement[i]->setEditText(v.rangs[i]);

  const bool composeur = forms::isLoaded<frmAjouterEscutelle>();
  // The composer's keyword marker follows the validation, and it is set before the unload so the
  // composer shows up already current.
  if (composeur) frmAjouterEscutelle::instance()->imgMotClef->setVisible(v.marqueurVisible);
  Unload();
  if (composeur) frmAjouterEscutelle::instance()->Show();
}

// Only the boxes: the job keeps its keywords until "Ok".
void frmMotClef::cmdEffacer_Click() {
  txtMotClef->clear();
  for (QComboBox* box : combClassement) box->setEditText(QString());
}

// Closes the window without validating, so nothing typed here reaches the job.
void frmMotClef::cmdAnnuler_Click() {
  Unload();
  if (forms::isLoaded<frmAjouterEscutelle>()) frmAjouterEscutelle::instance()->Show();
}
