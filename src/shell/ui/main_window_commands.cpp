// The main window's keyboard, the commands of the Help menu and the small dialogs it
// opens, the new-window command and the number boxes' unit; the rest of the window is in
// main_window.cpp.
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <vector>

#include "platform/input.h"
#include "shell/clipboard.h"
#include "tools/dragging.h"
#include "tools/paste.h"
#include "shell/editor.h"
#include "shell/guarded_call.h"
#include "shell/length_units.h"
#include "shell/options.h"
#include "shell/ui/about_box.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/documents_window.h"
#include "shell/ui/font_list_dialog.h"
#include "shell/ui/launch_hud.h"
#include "shell/ui/main_window.h"
#include "shell/ui/move_or_copy_dialog.h"
#include "shell/ui/number_box.h"
#include "shell/ui/project_memo.h"
#include "shell/ui/ribbon_pages.h"
#include "tools/key_commands.h"
#include "exchange/ui/repository_window.h"
#include "library/layer_commands.h"
#include "library/ui/layer_panel.h"
#include "construct/ui/radial_repeat_panel.h"
#include "shell/layer_list.h"

namespace quillon {

namespace {

// Keys typed into these stay with them: text, numbers, a memo, an editable list.
bool isTypingWidget(const QWidget *w) {
  // A null widget is fine here: qobject_cast gives null for null, so with no focused widget the
  // answer is false and the keys belong to the drawing.
  if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
      qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w))
    return true;
  // A combo box counts only while its text can be edited. A plain drop-down list does not, so a
  // key that reaches the window while such a list has the focus goes to the editor.
  const auto *combo = qobject_cast<const QComboBox *>(w);
  return combo && combo->isEditable();
}

// Reduces a Qt key code to the keys the editor tells apart by code. Letters and digits all become
// Other; on a key press their character travels separately in TKeyInput's Char, while FormKeyUp
// passes on this value alone.
TKey keyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Escape: return TKey::Escape;
    // Qt reports the main Return key and the keypad's Enter as two codes; the editor sees one key.
    case Qt::Key_Return:
    case Qt::Key_Enter: return TKey::Enter;
    case Qt::Key_Delete: return TKey::Delete;
    case Qt::Key_Backspace: return TKey::Backspace;
    case Qt::Key_Shift: return TKey::Shift;
    case Qt::Key_Left: return TKey::Left;
    case Qt::Key_Right: return TKey::Right;
    case Qt::Key_Up: return TKey::Up;
    case Qt::Key_Down: return TKey::Down;
    case Qt::Key_F5: return TKey::F5;
    case Qt::Key_F6: return TKey::F6;
    case Qt::Key_F7: return TKey::F7;
    case Qt::Key_F8: return TKey::F8;
    case Qt::Key_F9: return TKey::F9;
    case Qt::Key_F10: return TKey::F10;
    // The bracket keys give braces with Shift; the key is the same.
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return TKey::BracketLeft;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return TKey::BracketRight;
    default: return TKey::Other;
  }
}


// The pointer entering a length box shows its value in both units as the box's hint.
class TTwoUnitHint : public QObject {
 public:
  // One filter object serves all the length boxes, since the watched object tells which box was
  // entered. The parent deletes it.
  TTwoUnitHint(TEditor &editor, QObject *parent) : QObject(parent), FEditor(editor) {}

  // The hint is only a side effect. The base class answers false, so the event still reaches the
  // box and its own handling of the pointer stays intact.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Enter)
      if (auto *box = qobject_cast<TNumberBox *>(watched))
        guarded(FEditor.ui(), "nbLineLength1MouseEnter",
                [&] { ShowBothUnitsHint(*box, FEditor.options().LengthFormatSettings); });
    return QObject::eventFilter(watched, event);
  }

 private:
  // Held by reference and not owned, so the editor has to outlive the filter.
  TEditor &FEditor;
};

}  // namespace

// ---------------------------------------------------------------------------------
// Keys

void TfrmQuil::FormKeyDown(QKeyEvent *event) {
  QWidget *focus = focusWidget();
  // A digit typed in a number box stops here and goes the normal Qt way, but Escape passes on to
  // the editor even while a text field has the focus. A press that arrives before there is an
  // editor also takes the normal way, because everything below dereferences it.
  if (!FEditor || (isTypingWidget(focus) && event->key() != Qt::Key_Escape)) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  TKeyInput in;
  in.Key = keyOf(event->key());
  const QString text = event->text();
  // Only one printable character becomes Char. Return's text is a control character, and a
  // character outside the basic plane takes two QChars, so both leave Char at its default and only
  // Key describes them.
  if (text.size() == 1 && text.at(0).isPrint()) in.Char = text.at(0);
  in.Shift = shiftStateOf(event->modifiers());
  in.TextBoxFocused = focus == edText;
  // The one key whose command is a window: the editor's key table names it, the window
  // opens here.
  const bool opensRepository =
      in.Key != TKey::Escape && keyCommandOf(*FEditor, in).Command == TKeyCommand::OpenRepository;
  // The lookup above comes before this call, so it judges the key by the editor's state at the
  // moment of the press, not by what handling the key has made of it. The window itself opens only
  // after the editor is done.
  const bool handled = quillon::FormKeyDown(*FEditor, in);
  if (opensRepository)
    if (auto *window = findChild<TfrmRepository *>()) btnOpenRepositoryClick(*window);
  if (in.Key == TKey::Escape && in.TextBoxFocused) {
    // The text box gets the text back and lets the keys go to the drawing again.
    edText->setText(FEditor->panel().edText);
    // The text is restored before the focus goes, so whatever reacts to the box losing focus finds
    // the editor's text and not the abandoned typing.
    edText->clearFocus();
    pbox->setFocus();
  }
  if (!handled) QMainWindow::keyPressEvent(event);
  // The sync is requested for a key the editor did not handle too; only the early return at the
  // top skips it.
  requestSync(true);
}

void TfrmQuil::FormKeyUp(QKeyEvent *event) {
  // A held key sends repeated release events; only the real release may reach the editor. Escape
  // has no exception here as it has on the press. After Escape in edText the focus is already on
  // pbox, so that release still gets through.
  if (!FEditor || event->isAutoRepeat() || isTypingWidget(focusWidget())) {
    QMainWindow::keyReleaseEvent(event);
    return;
  }
  quillon::FormKeyUp(*FEditor, keyOf(event->key()));
  requestSync(true);
}

// Offers a clipboard operation to the focused text field. False means that no field took it and
// the caller still has it to deal with; true means it was handed over, even if the field had
// nothing to copy or paste.
bool TfrmQuil::routeClipboardToEdit(TTextClipboardOp operation) {
  QWidget *focus = focusWidget();
  if (!isTypingWidget(focus)) return false;
  // A number box and an editable list edit their text in a line edit of their own.
  auto *line = qobject_cast<QLineEdit *>(focus);
  // lineEdit() is not null at this point, because isTypingWidget lets only an editable combo box
  // through.
  if (auto *combo = qobject_cast<QComboBox *>(focus)) line = combo->lineEdit();
  // QAbstractSpinBox keeps its lineEdit() protected, so the edit is found as a direct child. If
  // there is none, line stays null and the method ends in false.
  if (qobject_cast<QAbstractSpinBox *>(focus))
    line = focus->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
  // The lambda is generic because QLineEdit, QPlainTextEdit and QTextEdit share these four calls
  // by name but not through a common base class.
  const auto run = [operation](auto *edit) {
    switch (operation) {
      case TTextClipboardOp::Copy: edit->copy(); break;
      case TTextClipboardOp::Cut: edit->cut(); break;
      case TTextClipboardOp::Paste: edit->paste(); break;
      case TTextClipboardOp::SelectAll: edit->selectAll(); break;
    }
  };
  if (line)
    run(line);
  else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
    run(plain);
  else if (auto *rich = qobject_cast<QTextEdit *>(focus))
    run(rich);
  else
    return false;
  return true;
}

void TfrmQuil::pboxFocusUpkeep() {
  // Stands before the early returns, so it runs even when the focused field is allowed to keep the
  // focus.
  GlobalEdit().Leave();
  QWidget *focus = focusWidget();
  // Clearing the focus of a field makes the next keys pass the typing test in FormKeyDown and
  // reach the drawing. The text box is left alone, as is the radial repeat panel's template box
  // below.
  if (focus == nullptr || focus == edText) return;
  // The panel pointer can still be null, so it is tested before its member is read.
  if (FRadialRepeatPanel && focus == FRadialRepeatPanel->edMandala_circle_template) return;
  focus->clearFocus();
}

// ---------------------------------------------------------------------------------
// Commands made here

void TfrmQuil::buildMoreCommands() {
  // The action first lands in the File menu like the others. insertAction then moves it in front
  // of actOpenDemoProject, since a widget never holds the same action twice; if that action is not
  // found, the item stays where it was added.
  QAction *newWindow = addCommand(miFile, "actOpenNewWindow", QStringLiteral("Open New Window"), {}, [this] {
    actOpenNewWindowExecute(this, caption("OpeningNewWindow", QStringLiteral("Opening a new window\u2026")));
  });
  // Beside the other ways of opening a document.
  if (QAction *demo = findAction(QStringLiteral("actOpenDemoProject"))) miFile->insertAction(demo, newWindow);

  QAction *moveOrCopy = addCommand(miEdit, "actMoveOrCopyWithSetDistance",
                                   QStringLiteral("Move or copy to a set distance..."), {},
                                   [this] { actMoveOrCopyWithSetDistanceExecute(); });
  // The selection's pop-up menu gets the same QAction as the Edit menu, so its enabled state and
  // caption need setting only once.
  pmForSelectedItems->addSeparator();
  pmForSelectedItems->addAction(moveOrCopy);
  // The text page's "Edit Font List" button runs the command.
  QAction *fontList = addCommand(miEdit, "actEditFontList", QStringLiteral("Edit Font List"), {},
                                 [this] { actEditFontListExecute(); });
  connect(FRibbon, &TRibbonPages::editFontListRequested, fontList, &QAction::trigger);

  buildLayerMenu();

  // Help has to exist before buildEditingCommands runs, because the Tools menu is inserted in
  // front of it. It comes after buildLayerMenu so that Layer stands to its left.
  miHelp = menuBar()->addMenu(caption("miHelp", QStringLiteral("&Help")));
  miHelp->setObjectName(QStringLiteral("miHelp"));
  addCommand(miHelp, "actShowReleaseNote", QStringLiteral("Show Release Notes"), {},
             [this] { actShowDocumentExecute(false); });
  addCommand(miHelp, "actShowLicenseAgreement", QStringLiteral("Show License Agreement"), {},
             [this] { actShowDocumentExecute(true); });
  miHelp->addSeparator();
  addCommand(miHelp, "actShowAbout", QStringLiteral("&About Quillon..."), {}, [this] { actShowAboutExecute(); });

  buildEditingCommands();
  // Shortcuts are assigned last, when the actions made above can be found by name. A row without a
  // matching action is skipped. PortableText makes the key names read the same in every system
  // language.
  for (const TActionShortcut &row : actionShortcuts())
    if (QAction *a = findAction(QString::fromLatin1(row.Action)))
      a->setShortcut(QKeySequence(QString::fromLatin1(row.Keys), QKeySequence::PortableText));
}

void TfrmQuil::actEditFontListExecute() {
  // Made at first use and kept for later calls; the window is its parent and deletes it.
  if (!FFontList) FFontList = new TfrmFontList(this);
  TPanelValues &panel = FEditor->panel();
  // The dialog works on a copy, so cancelling leaves the panel's list as it was.
  QStringList families = panel.FontNames;
  if (!FFontList->execute(families, FEditor->language().id())) return;
  panel.FontNames = families;
  // The old index may point at another family or past the end of the new list. With index 4 and a
  // list cut to two names it becomes 0; with an empty list it becomes -1.
  panel.SelectedFontIndex = families.isEmpty() ? -1 : 0;
}

void TfrmQuil::actMoveOrCopyWithSetDistanceExecute() {
  // Pasted shapes that follow the pointer stay where they are while the distance is typed,
  // whether it is then applied or not.
  dropPastedShapes(*FEditor);
  if (!FMoveOrCopy) FMoveOrCopy = new TfrmMoveOrCopy(this);
  // Set at each call and not just when the dialog is made, because the dialog is kept while the
  // unit can change between two uses.
  FMoveOrCopy->setUnitMode(FEditor->options());
  if (FMoveOrCopy->exec() != QDialog::Accepted) return;
  // The distances are read through boxMm and not as the raw box values, which are in the unit
  // being shown.
  const TPointF offset(float(FMoveOrCopy->boxMm(FMoveOrCopy->nbDistanceX)),
                       float(FMoveOrCopy->boxMm(FMoveOrCopy->nbDistanceY)));
  moveOrCopyBySetDistance(*FEditor, FCopyBuffer, FMoveOrCopy->chkCopyInsteadOfMove->isChecked(), offset);
}

void TfrmQuil::actShowAboutExecute() {
  if (!FAbout) FAbout = new TfrmAbout(this);
  FAbout->show();
}

void TfrmQuil::actShowDocumentExecute(bool licence) {
  // The dialog can live on the stack because exec() returns only once it is closed. It is
  // destroyed on return, so the next call starts with a fresh one.
  TfrmDocuments documents(this);
  if (licence)
    documents.showLicense(FEditor->language().id());
  else
    documents.showReadMe(FEditor->language().id());
  documents.exec();
}

// ---------------------------------------------------------------------------------
// Layers

void TfrmQuil::buildLayerMenu() {
  // The commands below capture this reference. It names the editor object and not a local
  // variable, so they stay valid after the method returns, for as long as the window keeps this
  // same editor.
  TEditor &ed = *FEditor;
  miLayer = menuBar()->addMenu(caption("miLayer", QStringLiteral("&Layer")));
  miLayer->setObjectName(QStringLiteral("miLayer"));
  // One row per menu item: the name by which findAction gets it back, the English caption, and the
  // function to run on the editor.
  struct TLayerCommand {
    const char *Name;  // null: a separator
    const char *English;
    void (*Run)(TEditor &);
  };
  // The Layer menu and the list's popup menu hold the same items in this order.
  const TLayerCommand commands[] = {
      {"actLayer_AddNewLayer", "Add a new layer", actLayer_AddNewLayerExecute},
      {"actLayer_DeleteLayer", "Delete layer", actLayer_DeleteLayerExecute},
      {nullptr, nullptr, nullptr},
      {"actLayer_ChangeName", "Rename layer", actLayer_ChangeNameExecute},
      {"actLayer_MoveUp", "Move layer one up", actLayer_MoveUpExecute},
      {"actLayer_MoveDown", "Move layer one down", actLayer_MoveDownExecute},
      {"actLayer_ToggleIndependentLayer", "Set or Unset as Independent Layer",
       actLayer_ToggleIndependentLayerExecute},
      {nullptr, nullptr, nullptr},
      {"actLayer_HideOtherLayers", "Hide other layers", actLayer_HideOtherLayersExecute},
      {"actLayer_ShowAllLayers", "Show all layers", actLayer_ShowAllLayersExecute},
      {"actLayer_IgnoreLayer", "Layer ignore mode", actLayer_IgnoreLayerExecute},
      {"actLayer_HighlightShapesOnCurrentLayer", "Toggle Highlighting the shapes on the active layer",
       actLayer_HighlightShapesOnCurrentLayerExecute},
      {nullptr, nullptr, nullptr},
      {"actLayer_MergeIntoBelow", "Merge with below layer", actLayer_MergeIntoBelowExecute},
      {"actLayer_FlattenAllLayers", "Flatten all layers", actLayer_FlattenAllLayersExecute},
      {nullptr, nullptr, nullptr},
      {"actLayer_MoveSelectedShapesToTheLayerBelow", "Move the selected shapes to the layer below",
       actLayer_MoveSelectedShapesToTheLayerBelowExecute},
      {"actLayer_DuplicateSelectedShapesOnBelowLayer", "Duplicate the selected shapes on the layer below",
       actLayer_DuplicateSelectedShapesOnBelowLayerExecute},
      {"actLayer_MoveToAnotherLayer", "Move selected shapes to another layer", actLayer_MoveToAnotherLayerExecute},
  };
  QMenu *popup = FLayerPanel->popupMenu();
  for (const TLayerCommand &c : commands) {
    if (!c.Name) {
      miLayer->addSeparator();
      popup->addSeparator();
      continue;
    }
    // The function pointer is copied into the lambda, because the command runs long after the loop
    // and its row are gone.
    QAction *a = addCommand(miLayer, c.Name, QString::fromLatin1(c.English), {}, [&ed, run = c.Run] { run(ed); });
    popup->addAction(a);
  }
  // The shapes' context menu: activate the pointed shape's layer, and the three moves.
  QMenu *shapes = pmForSelectedItems->addMenu(caption("actLayer", QStringLiteral("Layer")));
  shapes->setObjectName(QStringLiteral("actLayer"));
  addCommand(shapes, "actLayer_ActivateLayerOfSelectedShape",
             QStringLiteral("Activate the layer of the shape under the mouse cursor"), {},
             [&ed] { actLayer_ActivateLayerOfSelectedShapeExecute(ed); });
  // These actions come from the loop above, which therefore has to run first. The result of
  // findAction is used unchecked, so the names must match the table exactly.
  for (const char *name : {"actLayer_MoveSelectedShapesToTheLayerBelow", "actLayer_DuplicateSelectedShapesOnBelowLayer",
                           "actLayer_MoveToAnotherLayer"})
    shapes->addAction(findAction(QString::fromLatin1(name)));
  // The panel's own events end like the commands: the widgets follow the editor.
  connect(FLayerPanel, &TLayerPanel::changed, this, [this] { requestSync(true); });
  // Gives the new actions their first enabled state, so it has to follow their creation.
  syncLayers();
}

void TfrmQuil::syncLayers() {
  FLayerPanel->sync();
  const TLayerActions &actions = FEditor->layers().Actions;
  // Only the commands listed here depend on the state of the layers; others, such as adding a
  // layer, are not touched. Each action is shared by the menus that hold it, so one setEnabled
  // call covers them all.
  const std::pair<const char *, bool> enabled[] = {
      {"actLayer_MoveUp", actions.MoveUp},
      {"actLayer_MoveDown", actions.MoveDown},
      {"actLayer_MergeIntoBelow", actions.MergeIntoBelow},
      {"actLayer_FlattenAllLayers", actions.FlattenAllLayers},
      {"actLayer_DeleteLayer", actions.DeleteLayer},
      {"actLayer_HideOtherLayers", actions.HideOtherLayers},
      {"actLayer_ShowAllLayers", actions.ShowAllLayers},
  };
  for (const auto &[name, on] : enabled)
    if (QAction *a = findAction(QString::fromLatin1(name))) a->setEnabled(on);
}

// ---------------------------------------------------------------------------------
// Number boxes

void TfrmQuil::initNumberBoxes() {
  // The list is kept because convertNumberBoxes needs the same boxes again whenever the unit
  // changes.
  FNBList = FRibbon->lengthBoxes();
  auto *hint = new TTwoUnitHint(*FEditor, this);
  for (TNumberBox *box : FNBList) box->installEventFilter(hint);
  // A list of TNumberBox pointers does not convert to a list of base class pointers, so a new one
  // is built from the iterators, converting each pointer.
  HookNumberBoxes(QList<QDoubleSpinBox *>(FNBList.begin(), FNBList.end()));
  convertNumberBoxes();
}

void TfrmQuil::convertNumberBoxes() {
  FRibbon->followUnit(FNBList, FEditor->options().LengthFormatSettings);
  // Comes after the boxes have taken the unit, so the height is fitted to what they now show.
  fitRibbonHeight();
}

}  // namespace quillon
