/*
 * Shows one box for each of 40 line types, with a button for the line-type editor, two display
 * switches and a right-click menu, and turns their events into calls on the shared TEditor. A box
 * keeps only an index and looks its line type up in the pen's list at each paint, so a changed
 * list shows as soon as the box is repainted. A press runs the palette command first and then
 * signals the bar, which repaints the boxes and, if the command wants it, opens the menu.
 */
#include "render/ui/palette_bar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/draw_palette.h"
#include "platform/input.h"
#include "render/palette_commands.h"
#include "render/ui/edit_palette_dialog.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/guarded_call.h"
#include "shell/selection.h"
#include "tools/key_commands.h"

namespace quillon {

namespace {

constexpr int kPanelWidth = 60;
constexpr int kRowHeight = 17;
constexpr int kBoxWidth = 40;
constexpr int kBoxHeight = 15;
// The box ends at 18 + 40 = 58, two pixels inside the 60-pixel panel; the space to its left holds
// the digit or the mark.
constexpr int kBoxLeft = 18;

// The name of a widget's look (its "styleLookup" property) and the style sheet of each.
constexpr const char *kStyleLookupProperty = "styleLookup";
const QString kPushPanel = QStringLiteral("pushpanel");
const QString kToolLabel = QStringLiteral("toollabel");

// Gives a widget the named look; an empty name gives back the toolkit's own.
void setLook(QWidget *w, const QString &look) {
  // The property only records the look's name; the style sheet set below is what changes the
  // drawing.
  w->setProperty(kStyleLookupProperty, look);
  if (look == kPushPanel) {
    // A QWidget subclass such as the bar itself does not draw a style-sheet background without
    // this attribute.
    w->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names this one widget, so the border is not inherited by its children. The
    // object name must therefore be set before the look.
    w->setStyleSheet(QStringLiteral("#%1 { background-color: #E4E4E4; border: 1px solid #A0A0A0; border-radius: 3px; }")
                         .arg(w->objectName()));
  } else if (look == kToolLabel) {
    w->setStyleSheet(QStringLiteral("QLabel { color: #202020; background: transparent; }"));
  } else {
    w->setStyleSheet(QString());
  }
}

// The phrase of a key, or the English text when the dictionary has none.
QString phrase(const TEditor &editor, const char *key, const char *english) {
  const QString text = editor.tr(QString::fromLatin1(key));
  return text.isEmpty() ? QString::fromLatin1(english) : text;
}


}  // namespace

// TPaletteBox

TPaletteBox::TPaletteBox(TEditor &editor, int index, QWidget *parent) : QWidget(parent), FEditor(editor), FIndex(index) {
  // The index is padded to two digits: 7 gives pbPallet07.
  setObjectName(QStringLiteral("pbPallet%1").arg(index, 2, 10, QLatin1Char('0')));
  setFixedSize(kBoxWidth, kBoxHeight);
  setToolTip(paletteHint(index));
}

void TPaletteBox::paintEvent(QPaintEvent *) {
  // The list may be shorter than the bar; a box past its end paints nothing.
  if (FIndex >= static_cast<int>(FEditor.pen().FPalletList.size())) return;
  guarded(FEditor.ui(), "pbPalletPaint", [this] {
    QPainter p(this);
    // The sample is a screen stroke: line factor 1 (only paper scales its lines).
    paintPaletteBox(p, *FEditor.pen().FPalletList[FIndex], width(), height(), FEditor.display().FIsBlackBackgroundMode,
                   1.0f);
  });
}

void TPaletteBox::mousePressEvent(QMouseEvent *event) {
  TMouseButton button;
  switch (event->button()) {
    case Qt::LeftButton: button = TMouseButton::Left; break;
    case Qt::RightButton: button = TMouseButton::Right; break;
    case Qt::MiddleButton: button = TMouseButton::Middle; break;
    default: return;
  }
  guarded(FEditor.ui(), "pbPalletMouseDown", [&] {
    const bool wantsMenu = paletteBoxMouseDown(FEditor, FIndex, button, shiftStateOf(event->modifiers()));
    // Sent before the menu request, so the repaint of the boxes is already scheduled when the menu
    // opens.
    emit pressed();
    if (wantsMenu) emit menuRequested(event->globalPosition().toPoint());
  });
}

// Qt sends this event in place of the second press, so paletteBoxMouseDown has run once, for the
// first press, by the time the double click arrives.
void TPaletteBox::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  guarded(FEditor.ui(), "pbPalletDblClick", [this] { pbPallet00DblClick(FEditor); });
}

// TPaletteBar

TPaletteBar::TPaletteBar(TEditor &editor, QWidget *parent) : QWidget(parent), FEditor(editor) {
  setObjectName(QStringLiteral("pnlPallet"));

  pnlPalletLeft = new QWidget(this);
  pnlPalletLeft->setObjectName(QStringLiteral("pnlPalletLeft"));
  pnlPalletRight = new QWidget(this);
  pnlPalletRight->setObjectName(QStringLiteral("pnlPalletRight"));
  for (QWidget *panel : {pnlPalletLeft, pnlPalletRight}) {
    panel->setFixedWidth(kPanelWidth);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
  }

  // #01-#05 and #06-#10 under their digit keys (0 stands for #10), then #11-#25 and
  // #26-#40.
  for (int i = 0; i < 5; ++i) {
    makeRow(pnlPalletLeft, i, QStringLiteral("  %1").arg(i + 1), {});
    // The right panel's digits wrap at ten: i = 0 gives 6 for box index 5, and i = 4 gives (4 + 6)
    // % 10 = 0 for box index 9.
    makeRow(pnlPalletRight, i + 5, QStringLiteral("  %1").arg((i + 6) % 10), {});
  }
  for (int i = 10; i < 25; ++i) makeRow(pnlPalletLeft, i, {}, {});
  for (int i = 25; i < 40; ++i) makeRow(pnlPalletRight, i, {}, i >= 36 ? QStringLiteral("*") : QString());
  // The stretch takes up spare height, so the rows stay packed at the top.
  for (QWidget *panel : {pnlPalletLeft, pnlPalletRight})
    static_cast<QVBoxLayout *>(panel->layout())->addStretch(1);

  btnEditPalette = new QPushButton(phrase(editor, "btnEditPalette", "Edit Palette"), this);
  btnEditPalette->setObjectName(QStringLiteral("btnEditPalette"));
  connect(btnEditPalette, &QPushButton::clicked, this,
          [this] { guarded(FEditor.ui(), "btnEditPaletteClick", [this] { btnEditPaletteClick(); }); });

  auto *panels = new QHBoxLayout;
  panels->setContentsMargins(0, 0, 0, 0);
  panels->setSpacing(4);
  panels->addWidget(pnlPalletLeft);
  panels->addWidget(pnlPalletRight);
  panels->addStretch(1);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(panels);
  layout->addWidget(btnEditPalette);

  chkFillOn = new QCheckBox(phrase(editor, "chkFillOn", "Show filled shapes"), this);
  chkFillOn->setObjectName(QStringLiteral("chkFillOn"));
  chkFillOn->setChecked(editor.display().FillOn);
  chkSimulatorOn = new QCheckBox(phrase(editor, "chkSimulatorOn", "Show leather simulation"), this);
  chkSimulatorOn->setObjectName(QStringLiteral("chkSimulatorOn"));
  chkSimulatorOn->setChecked(editor.display().SimulatorOn);
  chkSimulatorOn->setEnabled(editor.display().FillOn);
  // Connected after the initial states are set, so building the bar neither writes the switches
  // back nor refreshes the canvas.
  connect(chkFillOn, &QCheckBox::toggled, this, [this] { chkFillOnChange(); });
  connect(chkSimulatorOn, &QCheckBox::toggled, this, [this] { chkSimulatorOnChange(); });
  // The switches have a layout of their own so that placeBelowSimulatorBox can append to it later.
  FSwitches = new QVBoxLayout;
  FSwitches->setContentsMargins(0, 0, 0, 0);
  FSwitches->setSpacing(1);
  FSwitches->addWidget(chkFillOn);
  FSwitches->addWidget(chkSimulatorOn);
  layout->addLayout(FSwitches);

  // The line-type menu of a right click; its commands work on FSelectedPalette.
  pmLinePalette = new QMenu(this);
  pmLinePalette->setObjectName(QStringLiteral("pmLinePalette"));
  struct MenuEntry {
    const char *name;
    const char *english;
    void (*command)(TEditor &);
  };
  // Each name serves as dictionary key, object name and the name given to guarded.
  const MenuEntry entries[] = {
      {"actLinePaletteShowHide", "Show/hide this line type", actLinePaletteShowHideExecute},
      {"actLinePaletteSelectAll", "Select all shapes with this line type", actLinePaletteSelectAllExecute},
      {"actLinePaletteUnselectLineType", "Unselect all shapes with this line type",
       actLinePaletteUnselectLineTypeExecute},
      {"actLinePaletteUnselectOthers", "Unselect all shapes other than this line type",
       actLinePaletteUnselectOthersExecute},
  };
  for (const MenuEntry &e : entries) {
    QAction *action = pmLinePalette->addAction(phrase(editor, e.name, e.english));
    action->setObjectName(QString::fromLatin1(e.name));
    // Name and command are captured by value because the array ends with the constructor; the name
    // pointer stays valid as it points to a string literal.
    connect(action, &QAction::triggered, this, [this, name = e.name, command = e.command] {
      guarded(FEditor.ui(), name, [&] {
        endPasteBeforeCommand(FEditor, QString::fromLatin1(name));
        command(FEditor);
        repaintPalettes();
      });
    });
  }
}

TPaletteBar::~TPaletteBar() = default;

// The panel must already have its layout, and rows appear in the order of the calls. A digit label
// is itself the row and so a direct child of the panel, while a mark label sits one level deeper;
// showCanvasScheme relies on this difference.
QWidget *TPaletteBar::makeRow(QWidget *panel, int index, const QString &digitKey, const QString &mark) {
  QWidget *row = nullptr;
  if (!digitKey.isEmpty()) {
    row = new QLabel(digitKey, panel);
  } else {
    row = new QWidget(panel);
    if (!mark.isEmpty()) (new QLabel(mark, row))->setGeometry(4, 0, kBoxLeft - 4, kRowHeight);
  }
  row->setFixedSize(kPanelWidth, kRowHeight);
  auto *box = new TPaletteBox(FEditor, index, row);
  // Centres the box in the row: (17 - 15) / 2 leaves one pixel above and one below.
  box->move(kBoxLeft, (kRowHeight - kBoxHeight) / 2);
  connect(box, &TPaletteBox::pressed, this, [this] { repaintPalettes(); });
  connect(box, &TPaletteBox::menuRequested, this, [this](QPoint at) { pmLinePalette->popup(at); });
  FBoxes[index] = box;
  panel->layout()->addWidget(row);
  return row;
}

void TPaletteBar::repaintPalettes() {
  pnlPalletRight->update();
  pnlPalletLeft->update();
  // No null check is needed: the constructor's loops fill all slots, 0 to 39. update() only
  // schedules a paint, so repeated requests are cheap.
  for (TPaletteBox *box : FBoxes) box->update();
}

void TPaletteBar::showCanvasScheme(bool dark) {
  // Before the first call the optional is empty and equals neither true nor false, so that call
  // sets the look whichever scheme it gets.
  if (FSchemeDark == dark) return;
  FSchemeDark = dark;
  for (QWidget *panel : {static_cast<QWidget *>(this), pnlPalletLeft, pnlPalletRight})
    setLook(panel, dark ? QString() : kPushPanel);
  // Only direct children are searched, which finds the digit labels and leaves the "*" marks
  // alone.
  for (QWidget *panel : {pnlPalletLeft, pnlPalletRight})
    for (QLabel *label : panel->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
      setLook(label, dark ? QString() : kToolLabel);
}

void TPaletteBar::btnEditPaletteClick() {
  // The dialog is made once and reused; its parent, the top-level window, owns it.
  if (!FEditPalette) {
    FEditPalette = new TfrmEditPallet(window());
    FEditPalette->translate(FEditor);
  }
  // Refilled before each showing, so edits dropped by an earlier Cancel do not come back. It must
  // precede the selection below, because filling the list shows its first entry.
  FEditPalette->setPalletList(FEditor.pen().FPalletList);
  const int current = getCurrentPaletteIndex(FEditor.pen());
  // A negative index means no current line type, and the first entry then stays shown.
  if (current >= 0) FEditPalette->cmbLineTypeNum->setCurrentIndex(current);
  const int result = FEditPalette->exec();
  // Called for every outcome, Cancel included; the mapped result tells it what to do with the
  // working copies.
  applyEditPaletteResult(FEditor, TfrmEditPallet::resultOf(result), FEditPalette->paletteList());
  repaintPalettes();
}

void TPaletteBar::placeBelowSimulatorBox(QCheckBox *box) {
  box->setParent(this);
  // As high as the switches above it; as wide as its own text in every language.
  box->setFixedHeight(chkSimulatorOn->sizeHint().height());
  FSwitches->addWidget(box);
}

// Unticking only disables the second switch. Its tick and SimulatorOn stay as they are, so ticking
// again restores the earlier choice.
void TPaletteBar::chkFillOnChange() {
  FEditor.display().FillOn = chkFillOn->isChecked();
  chkSimulatorOn->setEnabled(chkFillOn->isChecked());
  FEditor.ui().refreshCanvas();
}

void TPaletteBar::chkSimulatorOnChange() {
  // Stored before the refresh, so that the repainted canvas sees the new value.
  FEditor.display().SimulatorOn = chkSimulatorOn->isChecked();
  FEditor.ui().refreshCanvas();
}

}  // namespace quillon
