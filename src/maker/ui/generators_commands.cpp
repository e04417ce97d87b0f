/*
 * Takes each generator through the same steps: relabel the dialog, set its length unit, run it
 * modally, and pass its entries to a core function only after acceptance. The box-joint window
 * comes from the caller; the other dialogs are looked up among the main window's direct children
 * and created when the lookup finds none. Relabelling and setting the unit happen on every run,
 * because a kept dialog may have been built under other options.
 */
#include "maker/ui/generators_commands.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <stdexcept>

#include "maker/dice_cup.h"
#include "maker/ui/box_joint_window.h"
#include "maker/ui/dice_cup_dialog.h"
#include "maker/ui/jigsaw_dialog.h"
#include "maker/ui/watch_band_wizard.h"
#include "maker/watch_band.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/selection.h"
#include "shell/ui/dialog_texts.h"

namespace quillon {

namespace {

// The named labels, buttons and group boxes of a kept dialog take the phrases of the
// language now in use (their object names are their phrase keys).
void translateForm(QWidget &form) {
  // The search reaches nested widgets too, and unnamed ones are skipped because they have no
  // phrase key.
  for (QLabel *l : form.findChildren<QLabel *>())
    if (!l->objectName().isEmpty()) l->setText(phrase(&form, l->objectName().toLatin1().constData()));
  for (QAbstractButton *b : form.findChildren<QAbstractButton *>())
    if (!b->objectName().isEmpty()) b->setText(phrase(&form, b->objectName().toLatin1().constData()));
  for (QGroupBox *g : form.findChildren<QGroupBox *>())
    if (!g->objectName().isEmpty()) g->setTitle(phrase(&form, g->objectName().toLatin1().constData()));
}

}  // namespace

void actSecret_BoxJointExecute(TEditor &editor, TfrmBoxJoint &window) {
  // Deselecting comes before the window opens, so a cancelled run also leaves nothing selected.
  actDeselectAllExecute(editor);
  translateForm(window);
  window.setUnitMode(editor.options());
  window.setWindowTitle(phrase(&window, "actSecret_BoxJoint"));
  if (window.exec() != QDialog::Accepted) return;
  window.buildBoxPattern();
  makeBoxJointPattern(editor, window.pattern());
}

void actSecret_MakeDiceCupExecute(TEditor &editor, QWidget &mainWindow) {
  auto *dialog = mainWindow.findChild<TfrmDiceCup *>(QStringLiteral("frmDiceCup"), Qt::FindDirectChildrenOnly);
  if (!dialog) dialog = new TfrmDiceCup(&mainWindow);
  editor.snap().FStickyExists = false;
  translateForm(*dialog);
  dialog->setWindowTitle(phrase(dialog, "frmDiceCup"));
  dialog->setUnitMode(editor.options());
  if (dialog->exec() != QDialog::Accepted) return;
  // Only std::invalid_argument becomes a message box; an exception of another type passes on to
  // the caller.
  try {
    makeDiceCup(editor, dialog->params());
  } catch (const std::invalid_argument &e) {
    QMessageBox::warning(&mainWindow, dialog->windowTitle(), QString::fromUtf8(e.what()));
  }
}

void btnJigSawClick(TEditor &editor, QWidget &mainWindow) {
  // The lookup goes by object name, which the TfrmJigsaw constructor sets to this same text; if
  // the two differed, each click would create another dialog and lose the kept entries.
  auto *dialog = mainWindow.findChild<TfrmJigsaw *>(QStringLiteral("frmJigsaw"), Qt::FindDirectChildrenOnly);
  if (!dialog) dialog = new TfrmJigsaw(&mainWindow);
  translateForm(*dialog);
  dialog->setWindowTitle(phrase(dialog, "frmJigsaw"));
  dialog->setUnitMode(editor.options());
  if (dialog->exec() != QDialog::Accepted) return;
  makeJigsaw(editor, dialog->settings());
}

void btnWatchBandClick(TEditor &editor, QWidget &mainWindow) {
  auto *wizard = mainWindow.findChild<TfrmWatchWizard *>(QStringLiteral("frmWatchWizard"), Qt::FindDirectChildrenOnly);
  if (!wizard) wizard = new TfrmWatchWizard(&mainWindow);
  // The wizard is created before this check because the message takes its phrases through it.
  if (editor.doc().PathList().Count() > 0) {
    QMessageBox::critical(&mainWindow, phrase(wizard, "frmWatchWizard"), phrase(wizard, "RequireNewProject"));
    return;
  }
  // Creation is switched off again for each run, since the kept wizard could still have the button
  // enabled from the previous one.
  wizard->btnWB_Create->setEnabled(false);
  translateForm(*wizard);
  wizard->setWindowTitle(phrase(wizard, "frmWatchWizard"));
  wizard->setUnitMode(editor.options());
  if (wizard->exec() != QDialog::Accepted) return;
  makeWatchBandPattern(editor, wizard->inputs());
}

}  // namespace quillon
