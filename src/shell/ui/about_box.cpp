/*
 * Builds the about window in its constructor: the widgets stand in one column, the window title,
 * credit line and button take their texts from phrase(), and OK closes the window through
 * QDialog::accept.
 */
#include "shell/ui/about_box.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ui/dialog_texts.h"
#include "shell/ui/language_ui.h"
#include "shell/ui/widget_names.h"
#include "shell/version.h"

namespace quillon {

// Qt::Popup lets a press outside the window close it, so OK is not the only way out.
TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(phrase(this, "frmAbout"));
  setFixedSize(440, 500);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 24);
  imgLogo = named(new QLabel(this), "imgLogo");
  imgLogo->setPixmap(QIcon(QStringLiteral(":/icons/quillon.svg")).pixmap(240, 240));
  imgLogo->setAlignment(Qt::AlignCenter);
  auto *name = named(new QLabel(QStringLiteral("Quillon"), this), "lblName");
  // font() gives no writable reference, so a copy is enlarged and set back: 10 points become 20.
  QFont big = name->font();
  big.setPointSizeF(big.pointSizeF() * 2.0);
  big.setBold(true);
  name->setFont(big);
  name->setAlignment(Qt::AlignCenter);
  lblVersion = named(new QLabel(QStringLiteral("ver") + QString::fromLatin1(kQuillonVersion), this), "lblVersion");
  lblVersion->setAlignment(Qt::AlignCenter);
  lblCredit = named(new QLabel(phrase(this, "lblCredit"), this), "lblCredit");
  lblCredit->setAlignment(Qt::AlignCenter);
  lblCredit->setWordWrap(true);
  btnOK = named(new QPushButton(phrase(this, "commonOK"), this), "btnOK");
  // Its name is the key of another dialog's button: the translation takes its own key.
  btnOK->setProperty(kPhraseKeyProperty, QStringLiteral("commonOK"));
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  // Only the emblem has a stretch factor, so it takes the spare height of the fixed 500 pixels.
  layout->addWidget(imgLogo, 1);
  layout->addWidget(name);
  layout->addWidget(lblVersion);
  layout->addWidget(lblCredit);
  layout->addWidget(btnOK, 0, Qt::AlignCenter);
}

}  // namespace quillon
