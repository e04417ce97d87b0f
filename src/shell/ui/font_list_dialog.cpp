/*
 * Lets the user edit a list of font families as plain text and try each one on a sample. Text
 * flows one way: a change in the memo, whether typed, set by execute() or set by the reset button,
 * rebuilds the combo box, and the box's current item then sets the sample's font. The widgets hold
 * the state between showings, and the caller's list is written only after OK.
 */
#include "shell/ui/font_list_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "shell/font_list.h"
#include "shell/ui/dialog_texts.h"
#include "shell/ui/widget_names.h"
#include "shell/ui/language_ui.h"

namespace quillon {

TfrmFontList::TfrmFontList(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFontList"));
  setWindowTitle(phrase(this, "frmFontList"));
  resize(704, 472);
  auto *grid = new QGridLayout(this);
  memoFontList = named(new QPlainTextEdit(this), "memoFontList");
  cmbFontList = named(new QComboBox(this), "cmbFontList");
  memoPreviewText = named(new QPlainTextEdit(this), "memoPreviewText");
  grid->addWidget(keyedLabel(phrase(this, "lblFontList"), QStringLiteral("lblFontList"), this), 0, 0);
  grid->addWidget(memoFontList, 1, 0, 3, 1);
  grid->addWidget(cmbFontList, 1, 1);
  grid->addWidget(keyedLabel(phrase(this, "lblFontPreview"), QStringLiteral("lblFontPreview"), this), 2, 1);
  grid->addWidget(memoPreviewText, 3, 1);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 3);

  auto *buttons = new QDialogButtonBox(this);
  Button1 = named(buttons->addButton(phrase(this, "btnFontListReset"), QDialogButtonBox::ResetRole), "Button1");
  // The object name "Button1" is no phrase key, so this property, which phraseKeyOf() prefers to
  // the name, lets translation passes find the text.
  Button1->setProperty(kPhraseKeyProperty, QStringLiteral("btnFontListReset"));
  buttons->addButton(QDialogButtonBox::Ok);
  QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
  // Enter pressed outside the text fields and the other buttons therefore discards the edits
  // instead of accepting them.
  cancel->setDefault(true);
  grid->addWidget(buttons, 4, 0, 1, 2);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(Button1, &QPushButton::clicked, this,
          [this] { memoFontList->setPlainText(GetSystemFonts().join(QLatin1Char('\n'))); });
  connect(memoFontList, &QPlainTextEdit::textChanged, this, &TfrmFontList::memoFontListChangeTracking);
  connect(cmbFontList, &QComboBox::currentIndexChanged, this, &TfrmFontList::updatePreview);
}

bool TfrmFontList::execute(QStringList &families, const QString &langID) {
  // Goes through textChanged, so the box and the preview are filled before the dialog opens.
  memoFontList->setPlainText(families.join(QLatin1Char('\n')));
  if (memoPreviewText->toPlainText().isEmpty()) memoPreviewText->setPlainText(fontPreviewText(langID));
  // Cancel leaves the caller's list as it was.
  if (exec() != QDialog::Accepted) return false;
  families = fontListFromText(memoFontList->toPlainText());
  return true;
}

void TfrmFontList::memoFontListChangeTracking() {
  const QStringList names = fontListFromText(memoFontList->toPlainText());
  {
    // Without the block, changes of the current index during the rebuild would run updatePreview()
    // on a half-updated box.
    const QSignalBlocker block(cmbFontList);
    // Items are rewritten in place, so the selection stays at its position. With 5 items and 3
    // names, items 0 to 2 are renamed and items 4 and 3 are then removed from the end.
    for (int k = 0; k < names.size(); ++k) {
      if (k < cmbFontList->count())
        cmbFontList->setItemText(k, names[k]);
      else
        cmbFontList->addItem(names[k]);
    }
    while (cmbFontList->count() > names.size()) cmbFontList->removeItem(cmbFontList->count() - 1);
    if (cmbFontList->count() > 0 && cmbFontList->currentIndex() < 0) cmbFontList->setCurrentIndex(0);
  }
  // Called directly because renaming the current item changes the family but not the index.
  updatePreview();
}

void TfrmFontList::updatePreview() {
  QPalette palette = memoPreviewText->palette();
  const bool chosen = cmbFontList->currentIndex() >= 0;
  // With no item selected the sample turns grey and keeps the font it had last.
  palette.setColor(QPalette::Text, chosen ? QColor(0xFF000000u) : QColor(0xFF808080u));
  memoPreviewText->setPalette(palette);
  if (chosen) {
    QFont font = memoPreviewText->font();
    font.setFamily(cmbFontList->currentText());
    memoPreviewText->setFont(font);
  }
  memoPreviewText->viewport()->update();
}

}  // namespace quillon
