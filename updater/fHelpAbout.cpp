/*
 * Builds the updater's About dialog. The caption comes from the HelpAbout.Title key of the
 * language file's "Ostravel Update" section, the body from aboutText, and an Ok button closes it.
 */
#include "updater/fHelpAbout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "updater/IniFiles.h"

namespace ovu {

// Every line, the last one included, ends in CR LF, so the text always finishes with a line break
// that callers showing it must drop.
QString fHelpAbout::aboutText() {
  const QString crlf = QStringLiteral("\r\n");
  return QStringLiteral("Ce module est basé sur une idée et un script") + crlf +
         QStringLiteral("de l'auteur du moteur de scripts KDU Update, 2006") + crlf +
         QStringLiteral("KDU Update, moteur de scripts de K.O.R.V.O - www.korvo.example") + crlf +
         QStringLiteral("Adaptation et corrections par l'équipe Ostravel, 2007") + crlf;
}

fHelpAbout::fHelpAbout(const QString& languageFile, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fHelpAbout"));
  setWindowTitle(ReadIniString(languageFile, QStringLiteral("Ostravel Update"),
                               QStringLiteral("HelpAbout.Title")));
  auto* layout = new QVBoxLayout(this);
  lblApropos = new QLabel(this);
  lblApropos->setObjectName(QStringLiteral("lblApropos"));
  lblApropos->setTextFormat(Qt::PlainText);
  QString text = aboutText();
  // The label shows plain text, so CR LF becomes LF. trimmed() then removes the break left by the
  // final CR LF, which would otherwise add an empty last line.
  lblApropos->setText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  cbOk = new QPushButton(QStringLiteral("&Ok"), this);
  cbOk->setObjectName(QStringLiteral("cbOk"));
  cbOk->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cbOk);
  layout->addWidget(lblApropos);
  layout->addWidget(separator);
  layout->addLayout(buttons);
  // Ok only closes the dialog; no result is set.
  connect(cbOk, &QPushButton::clicked, this, &QDialog::close);
}

}  // namespace ovu
