/*
 * Fills the ribbon's tab pages with controls and ties them to the editor's state, mostly to its
 * panel values. A bind call makes a tie in two directions: a signal of the control writes the
 * panel field, and a closure added to FSyncs shows the field in the control again. syncFromPanel
 * runs these closures, each with its control's signals blocked, so that showing a value is not
 * taken for an edit. The panel keeps lengths in millimetres while the boxes may hold inches;
 * FBoxUnit tells which, and followUnit changes it. The tracing image page goes round the panel:
 * its boxes work on the chosen image, and showTracingImages fills them.
 */
#include "shell/ui/ribbon_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

#include "library/tracing_image_commands.h"
#include "model/tracing_image.h"
#include "construct/tangent_scene_tool.h"
#include "model/draw_palette.h"
#include "platform/number_text.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/guarded_call.h"
#include "shell/length_units.h"
#include "shell/options.h"
#include "shell/setting_ranges.h"
#include "shell/tracing_image_choice.h"
#include "shell/ui/dialog_texts.h"
#include "shell/ui/number_box.h"
#include "shell/ui/ribbon_rows.h"
#include "shell/ui/widget_names.h"
#include "tools/panel_commands.h"
#include "shell/ui/language_ui.h"

namespace quillon {

namespace {

// The length boxes in the order of the window's list of length boxes.
constexpr const char *kLengthBoxOrder[] = {
    "nbOffsetDist1",      "nbLineLength1",     "nbEllipseXlen1", "nbEllipseYlen1", "nbBackdropX1",  "nbBackdropY1",
    "nbCenterLineLength1", "nbRectWidth1",     "nbRectHeight1",  "nbMarkingDistance1", "nbFixedPitchLen1",
    "nbMarkLen1",         "nbDim_Gap1",        "nbTextRadius1",  "nbNotchDepth1",  "nbRforArc1",    "nbR",
    "nbFontSize",         "nbDMS_FontSize",
};

// A row of controls on a ribbon page.
QHBoxLayout *row(QWidget *page) {
  // Becomes the page's own layout, and Qt allows a widget just one, so call this once for a page
  // that has none yet. buildEllipsePage later fetches it again through page->layout().
  auto *layout = new QHBoxLayout(page);
  layout->setContentsMargins(6, 3, 6, 3);
  layout->setSpacing(6);
  return layout;
}

// For signs such as the degree sign, the per cent sign or "DPI:", which are not looked up as
// phrases. The text is read as UTF-8, and the label gets no object name.
QLabel *plainLabel(QWidget *parent, const char *text) { return new QLabel(QString::fromUtf8(text), parent); }

// A widget rather than layout spacing, so that a gap can stand in the same lists as the controls.
QWidget *gap(QWidget *parent) {
  auto *w = new QWidget(parent);
  w->setFixedWidth(12);
  return w;
}

}  // namespace

// The pages must already exist below the ribbon under these names, since the builders use what
// findChild returns as the parent of their controls. All pages are built before syncFromPanel,
// because the closures and enableDependentBoxes reach into controls of several pages.
TRibbonPages::TRibbonPages(TEditor &editor, QTabWidget *ribbon, QObject *parent) : QObject(parent), FEditor(editor) {
  const auto page = [ribbon](const char *name) { return ribbon->findChild<QWidget *>(QString::fromLatin1(name)); };
  buildLinePage(page("tabTop_Line"));
  buildEllipsePage(page("tabTop_Ellipse"));
  buildRectPage(page("tabTop_Rect"));
  buildArcPage(page("tabTop_Arc"));
  buildTextPage(page("tabTop_Text"));
  buildCenterLinePage(page("tabTop_CenterLine"));
  buildDistMarkingPage(page("tabTop_DistMarking"));
  buildDimensionPage(page("tabTop_Dimension"));
  buildMentoriPage(page("tabTop_Mentori"));
  buildOffsetPage(page("tabTop_Offset"));
  buildTrimmingPage(page("tabTop_Trimming"));
  buildTracingImagePage(page("tabTop_Backdrop"));
  // The arc tool starts with its three-point option.
  TPanelValues &panel = editor.panel();
  // Written before syncFromPanel, which carries the choice to the three radio buttons.
  panel.rbArc_R = panel.rbArc_HalfMoonRatio = false;
  panel.rbArc_3_points = true;
  syncFromPanel();
}

// ---------------------------------------------------------------------------------
// Building blocks

QString TRibbonPages::caption(const char *key) const { return phrase(this, key); }

// The phrase key doubles as the object name. Where the two differ, as for btnEditFontList, the key
// is stored in kPhraseKeyProperty.
QLabel *TRibbonPages::label(QWidget *parent, const char *key) {
  return named(new QLabel(caption(key), parent), key);
}

QLabel *TRibbonPages::unitLabel(QWidget *parent) {
  // The boxes show millimetres until the first idle moment converts them.
  auto *l = new QLabel(QStringLiteral("mm"), parent);
  // followUnit rewrites every label in this list, so a unit text made without this method would
  // keep saying "mm".
  FUnitLabels << l;
  return l;
}

QCheckBox *TRibbonPages::checkBox(QWidget *parent, const char *key) {
  return named(new QCheckBox(caption(key), parent), key);
}

// Qt makes radio buttons with the same parent exclude each other, so all those made on one page
// form a single choice. A second choice on the same page would need a container widget of its own.
QRadioButton *TRibbonPages::radio(QWidget *parent, const char *key) {
  return named(new QRadioButton(caption(key), parent), key);
}

// The limits and the start value of a length box are in millimetres. The value is set before bind
// connects anything, so it does not reach the panel; the first sync replaces it with what the
// panel holds.
TNumberBox *TRibbonPages::numberBox(QWidget *parent, const char *name, double min, double max, double value,
                                    int digits, bool length) {
  auto *box = named(new TNumberBox(parent, length), name);
  box->setDecimals(digits);
  box->setRange(min, max);
  box->setValue(value);
  // Without keyboard tracking a spin box reports its value at Enter or when it is left, not at
  // each key. What is being typed arrives through the typed signal instead.
  box->setKeyboardTracking(false);
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  // The sample has ten characters, enough for the widest numbers used here, such as 100000.00 or
  // -10000.00 with nine; the 12 pixels are extra room.
  box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000000.00")) + 12);
  box->setSelectAllOnClick(true);
  box->setLeavesOnEnter(true);
  // Every box goes into this list in the order of creation, and the length boxes into a second one
  // as well, from which lengthBoxes picks.
  FNumberBoxes << box;
  if (length) FLengthBoxes << box;
  return box;
}

// Millimetres in one unit of the boxes. It follows FBoxUnit, the unit the boxes hold now, and not
// the option, which may already have changed while followUnit has yet to run.
double TRibbonPages::unitFactor() const { return FBoxUnit == umIN ? 25.4 : 1.0; }

// The box's number as the panel wants it. With inches, a length box at 2 gives 50.8, while an
// angle box at 45 gives 45 in either unit.
double TRibbonPages::boxValue(const TNumberBox *box) const {
  return box->HoldsLength() ? box->Value() * unitFactor() : box->Value();
}

// The bodies passed in capture their surroundings by reference, so a body must not be kept beyond
// this call.
void TRibbonPages::runGuarded(const char *handler, const std::function<void()> &body) {
  guarded(FEditor.ui(), handler, body);
}

// Ties a number box to a float field of the panel. `changed` may be empty. A number box does not
// redraw the drawing by itself: a page that needs that passes it as `changed`.
void TRibbonPages::bind(TNumberBox *box, float TPanelValues::*field, const char *handler,
                        std::function<void()> changed) {
  // The field is written before `changed` runs, because the follow-up steps work from the panel.
  // The lambda is copied into two connections, so it captures by value.
  const auto store = [this, field, handler, changed](double value) {
    runGuarded(handler, [&] {
      FEditor.panel().*field = float(value);
      if (changed) changed();
    });
  };
  connect(box, &TNumberBox::numberChanged, this, [this, box, store] { store(boxValue(box)); });
  // While a length box is typed into, the tools read its text when it is a number, else
  // its value (the value follows the text at Enter or when the box is left).
  // The overlay editor gives its text back as the box's own when it is left without a
  // value (Escape, a refused text): that is the box's exact value.
  connect(box, &TNumberBox::typed, this, [this, box, store](const QString &text) {
    // Converting to another unit rewrites the texts without any typing, so it is ignored here.
    // Boxes that hold no length wait for numberChanged.
    if (UnitConversionDepth > 0 || !box->HoldsLength()) return;
    // With inches, typing 1.5 stores 38.1 at once. A text that is not a number stores the box's
    // last value.
    const std::optional<double> typed = parseDouble(text.trimmed().toStdString());
    // A box without focus whose text is its own again was only handed back. Its text is rounded,
    // so 12.3456 may read 12.35, and storing the text would change a value nobody edited.
    const bool own = !box->hasFocus() && text == box->cleanText();
    store(typed && !own ? *typed * unitFactor() : boxValue(box));
  });
  FSyncs.push_back([this, box, field] {
    // A box being typed into, itself or through the overlay editor over it, shows the text.
    if (box->hasFocus() || (GlobalEdit().NumberBox() == box && GlobalEdit().Edit())) return;
    // The panel keeps single precision: a box that rounds to it already shows it.
    const double mm = FEditor.panel().*field;
    // As a float, 0.1 is about 0.1000000015. The box at 0.1 differs from it by far less than
    // 0.000001, so it is left alone instead of taking over the digits of the rounding. Above 1 the
    // tolerance grows with the value: at 1000 it is 0.001.
    if (std::fabs(boxValue(box) - mm) <= 1e-6 * std::max(1.0, std::fabs(mm))) return;
    const QSignalBlocker block(box);
    box->setExactValue(box->HoldsLength() ? mm / unitFactor() : mm);
  });
  // Gives each bound box a plain Enter that only evaluates its text. A page that wants more calls
  // onEnter again after bind.
  onEnter(box, "nbLineLength1KeyDown");
}

// Ties a check box to a bool field. Each user change stores the field, then sets which boxes are
// enabled, then runs `changed`, then redraws; the later steps read the panel, so the field must
// come first.
void TRibbonPages::bind(QCheckBox *box, bool TPanelValues::*field, const char *handler,
                        std::function<void()> changed) {
  connect(box, &QCheckBox::toggled, this, [this, field, handler, changed](bool on) {
    runGuarded(handler, [&] {
      FEditor.panel().*field = on;
      enableDependentBoxes();
      if (changed) changed();
      FEditor.ui().refreshCanvas();
    });
  });
  // With signals blocked the toggled handler does not run, so this leaves the dependent boxes
  // alone. syncFromPanel updates them after all closures.
  FSyncs.push_back([this, box, field] {
    const QSignalBlocker block(box);
    box->setChecked(FEditor.panel().*field);
  });
}

// Ties one radio button to its own bool. When the user picks another option both buttons send
// toggled, so the old field becomes false and the new one true.
void TRibbonPages::bind(QRadioButton *button, bool TPanelValues::*field) {
  connect(button, &QRadioButton::toggled, this, [this, field](bool on) {
    runGuarded("rbToggled", [&] {
      FEditor.panel().*field = on;
      FEditor.ui().refreshCanvas();
    });
  });
  // Only a true field is acted on, since Qt does not let the checked button of a group be
  // unchecked directly. The blocker covers this button alone: the one that gives way still sends
  // toggled and stores false in its own field.
  FSyncs.push_back([this, button, field] {
    const QSignalBlocker block(button);
    if (FEditor.panel().*field) button->setChecked(true);
  });
}

// Sets what Enter does in a box; the last call wins. A page therefore calls bind first and then
// onEnter with its apply step, as the other order would lose that step.
void TRibbonPages::onEnter(TNumberBox *box, const char *handler, std::function<void()> apply) {
  // A box bound twice (the apply step of the length and ellipse boxes) keeps one handler.
  disconnect(box, &TNumberBox::enterPressed, this, nullptr);
  connect(box, &TNumberBox::enterPressed, this, [this, box, handler, apply] {
    runGuarded(handler, [&] {
      // The apply step runs only when the text could be evaluated, so a refused text does not
      // change the selection.
      if (box->evaluateTextOrTell() && apply) apply();
    });
  });
}

// Typing a size switches the use of that size on. It listens to typed and not to numberChanged, so
// a value that arrives in another way ticks nothing. The tick sends toggled, and through bind it
// reaches the panel too.
void TRibbonPages::ticksOnTyping(TNumberBox *box, QCheckBox *check) {
  connect(box, &TNumberBox::typed, this, [check] {
    // A unit conversion changes the texts as well and would otherwise tick boxes the user had left
    // off.
    if (UnitConversionDepth > 0) return;
    check->setChecked(true);
  });
}

// Takes its answer from the panel, not from the check boxes, so the panel must be written before
// the call. Disabling keeps ticks and numbers: with chkEllipseXlen off, a ticked chkEllipseYlen
// turns grey but stays ticked.
void TRibbonPages::enableDependentBoxes() {
  const TPanelValues &panel = FEditor.panel();
  chkEllipseYlen->setEnabled(panel.chkEllipseXlen);
  nbEllipseYlen1->setEnabled(chkEllipseYlen->isEnabled());
  chkDms_TextInside->setEnabled(panel.chkDms_SingleLine);
}

void TRibbonPages::textControlChanged() { rebuildEditedText(FEditor); }

// ---------------------------------------------------------------------------------
// The pages

void TRibbonPages::buildLinePage(QWidget *page) {
  QHBoxLayout *layout = row(page);
  chkLineLength = checkBox(page, "chkLineLength");
  nbLineLength1 = numberBox(page, "nbLineLength1", 0, 100000, 10, 2, true);
  lblLineAngle = label(page, "lblLineAngle");
  rbLineAngleNone = radio(page, "rbLineAngleNone");
  rbLineRelativeAngle = radio(page, "rbLineRelativeAngle");
  nbLineAngle = numberBox(page, "nbLineAngle", -360, 360, 45, 2, false);
  rbLineHorizontal = radio(page, "rbLineHorizontal");
  // The list gives the order from left to right. The unit label, the gap and the degree sign are
  // created right in it because nothing refers to them later.
  for (QWidget *w : std::initializer_list<QWidget *>{chkLineLength, nbLineLength1, unitLabel(page),
                                                     gap(page), lblLineAngle, rbLineAngleNone, rbLineRelativeAngle,
                                                     nbLineAngle, plainLabel(page, "\u00B0"), rbLineHorizontal})
    layout->addWidget(w);
  layout->addStretch(1);

  bind(chkLineLength, &TPanelValues::chkLineLength, "chkLineLengthChange");
  bind(nbLineLength1, &TPanelValues::nbLineLength1, "nbLineLength1Change");
  // Replaces the plain Enter that bind has just installed, and so has to come after it.
  onEnter(nbLineLength1, "nbLineLength1KeyDown", [this] { applyLineLengthToSelection(FEditor); });
  ticksOnTyping(nbLineLength1, chkLineLength);
  bind(rbLineAngleNone, &TPanelValues::rbLineAngleNone);
  bind(rbLineRelativeAngle, &TPanelValues::rbLineRelativeAngle);
  bind(rbLineHorizontal, &TPanelValues::rbLineHorizontal);
  bind(nbLineAngle, &TPanelValues::nbLineAngle, "nbLineAngleChange");
  nbLineAngle->setCaptionWidget(lblLineAngle);  // the option buttons stand between them
  // Typing an angle chooses the relative angle.
  connect(nbLineAngle, &TNumberBox::typed, this, [this] { rbLineRelativeAngle->setChecked(true); });
}

// Makes two groups of check box, length box and unit label. TSizeControl carries pointers to the
// member pointers, which are filled in here, so the members may be bound only after this call.
// `value` is the start value of both boxes, in millimetres.
void TRibbonPages::sizePair(QWidget *page, const TSizeControl &first, const TSizeControl &second, double value) {
  QHBoxLayout *layout = row(page);
  for (const TSizeControl *c : {&first, &second}) {
    *c->Check = checkBox(page, c->CheckName);
    *c->Box = numberBox(page, c->BoxName, 0, 1000, value, 2, true);
    if (c == &second) layout->addWidget(gap(page));
    layout->addWidget(*c->Check);
    layout->addWidget(*c->Box);
    layout->addWidget(unitLabel(page));
  }
  layout->addStretch(1);
}

void TRibbonPages::buildEllipsePage(QWidget *page) {
  sizePair(page, {"chkEllipseXlen", "nbEllipseXlen1", &chkEllipseXlen, &nbEllipseXlen1},
           {"chkEllipseYlen", "nbEllipseYlen1", &chkEllipseYlen, &nbEllipseYlen1}, 10);

  // The diameter gives the tangent tool its fixed radius: its circles are recomputed.
  const auto tangentFollows = [this] {
    // Without this test every change of the diameter would call the tangent tool, also while its
    // mode is off.
    if (isTangentCircleMode(FEditor)) updateTangentTool(FEditor);
  };
  bind(chkEllipseXlen, &TPanelValues::chkEllipseXlen, "chkEllipseXlenChange", tangentFollows);
  bind(chkEllipseYlen, &TPanelValues::chkEllipseYlen, "chkEllipseYlenChange");
  // Both boxes share one handler name and one apply step. Only the X box also drives the tangent
  // tool, so the Y box gets an empty `changed`.
  for (TNumberBox *box : {nbEllipseXlen1, nbEllipseYlen1}) {
    const bool x = box == nbEllipseXlen1;
    bind(box, x ? &TPanelValues::nbEllipseXlen1 : &TPanelValues::nbEllipseYlen1, "nbEllipseXlen1Change",
         x ? std::function<void()>(tangentFollows) : std::function<void()>());
    onEnter(box, "nbLineLength1KeyDown", [this] { applyEllipseSizeToSelection(FEditor); });
    ticksOnTyping(box, x ? chkEllipseXlen : chkEllipseYlen);
  }

  // The tangent tool's mode switch; the editor ends the mode itself after a construction.
  QCheckBox *tangent = checkBox(page, "chkTangentCircleMode");
  // Puts the box before the stretch that sizePair added last. sizePair leaves seven widgets and
  // the stretch, a count of 8, so the box goes to index 7 and the stretch moves behind it.
  if (auto *row = qobject_cast<QBoxLayout *>(page->layout())) row->insertWidget(row->count() - 1, tangent);
  connect(tangent, &QCheckBox::toggled, this, [this](bool on) {
    runGuarded("chkTangentCircleModeChange", [&] {
      // Acts only on a real difference, so the mode is not switched to the state it is already in.
      if (on != isTangentCircleMode(FEditor)) chkTangentCircleModeChange(FEditor, on);
    });
  });
  // The mode lives in the editor and can end without a click here, so each sync reads it again.
  FSyncs.push_back([this, tangent] {
    const QSignalBlocker block(tangent);
    tangent->setChecked(isTangentCircleMode(FEditor));
  });
}

void TRibbonPages::buildRectPage(QWidget *page) {
  sizePair(page, {"chkRectWidth", "nbRectWidth1", &chkRectWidth, &nbRectWidth1},
           {"chkRectHeight", "nbRectHeight1", &chkRectHeight, &nbRectHeight1}, 30);

  bind(chkRectWidth, &TPanelValues::chkRectWidth, "chkRectWidthChange");
  bind(chkRectHeight, &TPanelValues::chkRectHeight, "chkRectHeightChange");
  // Enter only evaluates the text here; unlike on the ellipse page, no apply step changes the
  // selection.
  bind(nbRectWidth1, &TPanelValues::nbRectWidth1, "nbRectWidth1Change");
  bind(nbRectHeight1, &TPanelValues::nbRectHeight1, "nbRectHeight1Change");
  ticksOnTyping(nbRectWidth1, chkRectWidth);
  ticksOnTyping(nbRectHeight1, chkRectHeight);
}

void TRibbonPages::buildArcPage(QWidget *page) {
  QHBoxLayout *layout = row(page);
  rbArc_R = radio(page, "rbArc_R");
  nbRforArc1 = numberBox(page, "nbRforArc1", 0, 10000, 20, 2, true);
  rbArc_HalfMoonRatio = radio(page, "rbArc_HalfMoonRatio");
  // A ratio in per cent and no length, so it stays the same when the unit changes.
  nbArc_HalfMoonRatio = numberBox(page, "nbArc_HalfMoonRatio", 1, 10000, 100, 2, false);
  rbArc_3_points = radio(page, "rbArc_3_points");
  for (QWidget *w : std::initializer_list<QWidget *>{rbArc_R, nbRforArc1, unitLabel(page), gap(page),
                                                     rbArc_HalfMoonRatio, nbArc_HalfMoonRatio,
                                                     plainLabel(page, "%"), gap(page), rbArc_3_points})
    layout->addWidget(w);
  layout->addStretch(1);

  bind(rbArc_R, &TPanelValues::rbArc_R);
  bind(rbArc_HalfMoonRatio, &TPanelValues::rbArc_HalfMoonRatio);
  bind(rbArc_3_points, &TPanelValues::rbArc_3_points);
  bind(nbRforArc1, &TPanelValues::nbRforArc1, "nbRforArc1Change");
  bind(nbArc_HalfMoonRatio, &TPanelValues::nbArc_HalfMoonRatio, "nbArc_HalfMoonRatioChange");
}

void TRibbonPages::buildTextPage(QWidget *page) {
  // The window's text box and Cancel button come first in the page's row; the other
  // controls stand beside them in two rows.
  auto *controls = named(new QWidget(page), "pnlTextOptions");
  auto *grid = new QGridLayout(controls);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  nbFontSize = numberBox(controls, "nbFontSize", kTextFontSize.Min, kTextFontSize.Max, kTextFontSize.Default, 2, true);
  nbTextRotation = numberBox(controls, "nbTextRotation", -360, 360, 0, 2, false);
  cmbFontNames = named(new QComboBox(controls), "cmbFontNames");
  cmbFontNames->setMinimumContentsLength(16);
  cmbFontNames->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  btnEditFontList = named(new QPushButton(caption("actEditFontList"), controls), "btnEditFontList");
  // The button's name is not its phrase key, so the key is attached separately.
  btnEditFontList->setProperty(kPhraseKeyProperty, QStringLiteral("actEditFontList"));
  nbTextTracking = numberBox(controls, "nbTextTracking", 0.8, 100, 1, 2, false);
  nbTextTracking->setToolTip(caption("hintTextStretch"));
  nbTextTracking->setProperty(kHintKeyProperty, QStringLiteral("hintTextStretch"));
  nbTextRadius1 = numberBox(controls, "nbTextRadius1", 0, 10000, 0, 2, true);
  nbTextRadius1->setToolTip(caption("hintTextRadius"));
  nbTextRadius1->setProperty(kHintKeyProperty, QStringLiteral("hintTextRadius"));
  chkTextCCW = checkBox(controls, "chkTextCCW");
  chkTextFill = checkBox(controls, "chkTextFill");

  grid->addWidget(label(controls, "lblTextFontSize"), 0, 0);
  auto *size = new QHBoxLayout;
  size->addWidget(nbFontSize);
  size->addWidget(unitLabel(controls));
  grid->addLayout(size, 0, 1);
  grid->addWidget(label(controls, "lblTextRotation"), 0, 2);
  grid->addWidget(nbTextRotation, 0, 3);
  grid->addWidget(label(controls, "lblTextFont"), 0, 4);
  grid->addWidget(cmbFontNames, 0, 5);
  grid->addWidget(btnEditFontList, 0, 6);
  grid->addWidget(label(controls, "lblTextTracking"), 1, 0);
  grid->addWidget(nbTextTracking, 1, 1);
  grid->addWidget(label(controls, "lblTextRadius"), 1, 2);
  grid->addWidget(nbTextRadius1, 1, 3);
  auto *boxes = new QHBoxLayout;
  // Stands first because it belongs to the radius box, which ends just before this cell in column
  // 3.
  boxes->addWidget(unitLabel(controls));
  boxes->addSpacing(12);
  boxes->addWidget(chkTextCCW);
  boxes->addWidget(chkTextFill);
  boxes->addStretch(1);
  // Spans columns 4 to 6, the width that the font label, the list and its button take in the row
  // above.
  grid->addLayout(boxes, 1, 4, 1, 3);
  // This page already has a layout, so row() is not used: the controls are appended to the
  // existing one.
  if (auto *layout = qobject_cast<QBoxLayout *>(page->layout())) layout->addWidget(controls);

  // Every control of this page ends in the same step, which rebuilds the edited text from the
  // panel. That is why each one stores its field first.
  const auto rebuild = [this] { textControlChanged(); };
  bind(nbFontSize, &TPanelValues::TextFontSize, "nbFontSizeChange", rebuild);
  bind(nbTextRotation, &TPanelValues::nbTextRotation, "nbFontSizeChange", rebuild);
  // A rotation entered with Enter is an undo step of its own (and so reaches the
  // auto-save), not a change that waits for the next key release or press on the drawing.
  onEnter(nbTextRotation, "nbLineLength1KeyDown", [this] { flushPendingSnapshots(FEditor); });
  bind(nbTextTracking, &TPanelValues::nbTextTracking, "nbFontSizeChange", rebuild);
  bind(nbTextRadius1, &TPanelValues::nbTextRadius1, "nbFontSizeChange", rebuild);
  bind(chkTextCCW, &TPanelValues::chkTextCCW, "nbFontSizeChange", rebuild);
  bind(chkTextFill, &TPanelValues::chkTextFill, "nbFontSizeChange", rebuild);
  connect(cmbFontNames, &QComboBox::currentIndexChanged, this, [this](int index) {
    runGuarded("nbFontSizeChange", [&] {
      FEditor.panel().SelectedFontIndex = index;
      textControlChanged();
    });
  });
  FSyncs.push_back([this] {
    const TPanelValues &panel = FEditor.panel();
    // clear() sets the current index to -1. Without the blocker the handler above would store that
    // in SelectedFontIndex before the last line of this closure reads it, and the chosen font
    // would be lost.
    const QSignalBlocker block(cmbFontNames);
    QStringList shown;
    // The list is compared first and refilled only when the font names differ, not at every sync.
    for (int i = 0; i < cmbFontNames->count(); ++i) shown << cmbFontNames->itemText(i);
    if (shown != panel.FontNames) {
      cmbFontNames->clear();
      cmbFontNames->addItems(panel.FontNames);
    }
    // Comes after the refill, because an index can only be chosen once its entry exists.
    cmbFontNames->setCurrentIndex(panel.SelectedFontIndex);
  });
  connect(btnEditFontList, &QPushButton::clicked, this, &TRibbonPages::editFontListRequested);
}

void TRibbonPages::buildCenterLinePage(QWidget *page) {
  QHBoxLayout *layout = row(page);
  nbCenterLineLength1 = numberBox(page, "nbCenterLineLength1", 1, 1000, 40, 2, true);
  // A count without decimals, though the panel keeps it as a float like the other bound numbers.
  nbNumDividingCenter = numberBox(page, "nbNumDividingCenter", 1, 1000, 2, 0, false);
  chkDrawEdges = checkBox(page, "chkDrawEdges");
  for (QWidget *w : std::initializer_list<QWidget *>{label(page, "lblCenterLineLen"), nbCenterLineLength1,
                                                     unitLabel(page), gap(page),
                                                     label(page, "lblCenterLineDivisions"), nbNumDividingCenter,
                                                     gap(page), chkDrawEdges})
    layout->addWidget(w);
  layout->addStretch(1);

  bind(nbCenterLineLength1, &TPanelValues::nbCenterLineLength1, "nbCenterLineLength1Change");
  bind(nbNumDividingCenter, &TPanelValues::nbNumDividingCenter, "nbNumDividingCenterChange");
  bind(chkDrawEdges, &TPanelValues::chkDrawEdges, "chkDrawEdgesChange");
}

void TRibbonPages::buildDistMarkingPage(QWidget *page) {
  QHBoxLayout *layout = row(page);
  nbMarkingDistance1 = numberBox(page, "nbMarkingDistance1", 0, 1000, 3, 2, true);
  nbMarkLen1 = numberBox(page, "nbMarkLen1", 0, 1000, 3, 2, true);
  chkDrawFirstPos = checkBox(page, "chkDrawFirstPos");
  chkContinuousDistanceMarking = checkBox(page, "chkContinuousDistanceMarking");
  for (QWidget *w : std::initializer_list<QWidget *>{
           label(page, "lblMarkingPos1"), nbMarkingDistance1, label(page, "lblMarkingPos2"), gap(page),
           label(page, "lblMarkingLineLen"), nbMarkLen1, unitLabel(page), gap(page), chkDrawFirstPos,
           chkContinuousDistanceMarking})
    layout->addWidget(w);
  layout->addStretch(1);

  bind(nbMarkingDistance1, &TPanelValues::nbMarkingDistance1, "nbRChangeTracking");
  bind(nbMarkLen1, &TPanelValues::nbMarkLen1, "nbRChangeTracking");
  bind(chkDrawFirstPos, &TPanelValues::chkDrawFirstPos, "chkDrawFirstPosChange");
  bind(chkContinuousDistanceMarking, &TPanelValues::chkContinuousDistanceMarking,
       "chkContinuousDistanceMarkingChange");
}

void TRibbonPages::buildMentoriPage(QWidget *page) {
  QHBoxLayout *layout = row(page);
  nbR = numberBox(page, "nbR", 0, 1000, 5, 2, true);
  nbR->setSingleStep(0.5);
  for (QWidget *w : std::initializer_list<QWidget *>{label(page, "lblMentoriRadius"), nbR, unitLabel(page)})
    layout->addWidget(w);
  layout->addStretch(1);
  bind(nbR, &TPanelValues::nbR, "nbRChange");
}

void TRibbonPages::buildOffsetPage(QWidget *page) {
  QHBoxLayout *layout = row(page);
  nbOffsetDist1 = numberBox(page, "nbOffsetDist1", 0, 1000, 3, 2, true);
  nbOffsetDist1->setSingleStep(0.1);
  for (QWidget *w :
       std::initializer_list<QWidget *>{label(page, "lblOffsetWidth"), nbOffsetDist1, unitLabel(page)})
    layout->addWidget(w);
  layout->addStretch(1);
  // Passes the redraw itself, as binding a number box does not include one.
  bind(nbOffsetDist1, &TPanelValues::nbOffsetDist1, "nbOffsetDist1Change", [this] { FEditor.ui().refreshCanvas(); });
}

void TRibbonPages::buildTrimmingPage(QWidget *page) {
  QHBoxLayout *layout = row(page);
  chkTrim_NotchMode = checkBox(page, "chkTrim_NotchMode");
  // Starts from the panel's present depth, while the angle below starts from its setting's
  // default.
  nbNotchDepth1 = numberBox(page, "nbNotchDepth1", kNotchDepth.Min, kNotchDepth.Max, FEditor.panel().NotchDepth, 2, true);
  nbNotchAngle = numberBox(page, "nbNotchAngle", kNotchAngle.Min, kNotchAngle.Max, kNotchAngle.Default, 2, false);
  for (QWidget *w : std::initializer_list<QWidget *>{chkTrim_NotchMode, gap(page), label(page, "lblNotchDepth"),
                                                     nbNotchDepth1, unitLabel(page), gap(page),
                                                     label(page, "lblNotchAngle"), nbNotchAngle,
                                                     plainLabel(page, "\u00B0")})
    layout->addWidget(w);
  layout->addStretch(1);

  // The notch mode is tool state, not a panel value: choosing a tool clears it.
  connect(chkTrim_NotchMode, &QCheckBox::toggled, this, [this](bool on) {
    runGuarded("chkTrim_NotchModeChange", [&] {
      FEditor.tool().FIsNotchMode = on;
      FEditor.ui().refreshCanvas();
    });
  });
  // Shows the tool's flag again at every sync, so the tick goes when another tool is chosen.
  FSyncs.push_back([this] {
    const QSignalBlocker block(chkTrim_NotchMode);
    chkTrim_NotchMode->setChecked(FEditor.tool().FIsNotchMode);
  });
  bind(nbNotchDepth1, &TPanelValues::NotchDepth, "nbNotchDepth1Change");
  bind(nbNotchAngle, &TPanelValues::NotchAngle, "nbNotchAngleChange");
}

void TRibbonPages::buildDimensionPage(QWidget *page) {
  QHBoxLayout *layout = row(page);
  cmbDim_Pallet = named(new QComboBox(page), "cmbDim_Pallet");
  // The entries are numbered from 1 but indexed from 0: the one ending in 1 is DimPaletteIndex 0.
  // They are added before the signal is connected, so the first entry becoming current does not
  // overwrite the panel's choice.
  for (int i = 1; i <= kPaletteCount; ++i) cmbDim_Pallet->addItem(caption("cmbDim_PalletItem") + QString::number(i));
  nbDim_Gap1 = numberBox(page, "nbDim_Gap1", kDimensionGap.Min, kDimensionGap.Max, kDimensionGap.Default, 2, true);
  nbDMS_FontSize = numberBox(page, "nbDMS_FontSize", kDimensionFontSize.Min, kDimensionFontSize.Max,
                             kDimensionFontSize.Default, 2, true);
  nbDMS_Precision = numberBox(page, "nbDMS_Precision", kDimensionPrecision.Min, kDimensionPrecision.Max,
                              kDimensionPrecision.Default, 0, false);
  chkDms_SingleLine = checkBox(page, "chkDms_SingleLine");
  chkDms_TextInside = checkBox(page, "chkDms_TextInside");
  chkDms_ArrowOnly = checkBox(page, "chkDms_ArrowOnly");
  chkDms_TextReverse = checkBox(page, "chkDms_TextReverse");
  for (QWidget *w : std::initializer_list<QWidget *>{
           cmbDim_Pallet, gap(page), label(page, "lblDim_Gap"), nbDim_Gap1, unitLabel(page), gap(page),
           label(page, "lblDMS_FontSize"), nbDMS_FontSize, unitLabel(page), gap(page), label(page, "lblDMS_Precision"),
           nbDMS_Precision, gap(page), chkDms_SingleLine, chkDms_TextInside, chkDms_ArrowOnly, chkDms_TextReverse})
    layout->addWidget(w);
  layout->addStretch(1);

  connect(cmbDim_Pallet, &QComboBox::currentIndexChanged, this, [this](int index) {
    runGuarded("cmbDim_PalletChange", [&] {
      // Qt reports -1 when no entry is current; the panel then keeps its last palette.
      if (index >= 0) FEditor.panel().DimPaletteIndex = index;
      FEditor.ui().refreshCanvas();
    });
  });
  FSyncs.push_back([this] {
    const QSignalBlocker block(cmbDim_Pallet);
    cmbDim_Pallet->setCurrentIndex(FEditor.panel().DimPaletteIndex);
  });
  bind(nbDim_Gap1, &TPanelValues::DimGapMm, "nbDim_Gap1Change");
  bind(nbDMS_FontSize, &TPanelValues::DimFontSize, "nbDMS_FontSizeChange");
  // The precision is a whole number of decimals.
  connect(nbDMS_Precision, &TNumberBox::numberChanged, this, [this](double value) {
    runGuarded("nbDMS_PrecisionChange", [&] {
      // The panel holds the precision as an int, which bind cannot take, so this box has its own
      // handler and its own sync closure.
      FEditor.panel().DimPrecision = int(std::lround(value));
      FEditor.ui().refreshCanvas();
    });
  });
  onEnter(nbDMS_Precision, "nbLineLength1KeyDown");
  FSyncs.push_back([this] {
    // A box being edited is not overwritten by a sync, the same rule as in bind.
    if (nbDMS_Precision->hasFocus()) return;
    const QSignalBlocker block(nbDMS_Precision);
    nbDMS_Precision->setExactValue(FEditor.panel().DimPrecision);
  });
  bind(chkDms_SingleLine, &TPanelValues::chkDms_SingleLine, "chkDms_SingleLineChange");
  bind(chkDms_TextInside, &TPanelValues::chkDms_TextInside, "chkDms_TextInsideChange");
  bind(chkDms_ArrowOnly, &TPanelValues::chkDms_ArrowOnly, "chkDms_ArrowOnlyChange");
  bind(chkDms_TextReverse, &TPanelValues::chkDms_TextReverse, "chkDms_TextReverseClick");
  // Takes back what numberBox switched on for these three boxes, so a click places the cursor
  // instead of selecting the text.
  for (TNumberBox *box : {nbDim_Gap1, nbDMS_FontSize, nbDMS_Precision}) box->setSelectAllOnClick(false);
}

// ---------------------------------------------------------------------------------

QList<TNumberBox *> TRibbonPages::lengthBoxes() const {
  // Goes through the table and not through the boxes, so the result has the table's order whatever
  // order the pages were built in. Names without a box are skipped, and a length box missing from
  // the table is left out, so a new one needs an entry there.
  QList<TNumberBox *> ordered;
  for (const char *name : kLengthBoxOrder)
    for (TNumberBox *box : FLengthBoxes)
      if (box->objectName() == QLatin1String(name)) ordered << box;
  return ordered;
}

QList<TNumberBox *> TRibbonPages::numberBoxes() const { return FNumberBoxes; }

// These controls show the chosen image and the display state, not panel values, so none of them is
// bound or added to FSyncs: syncFromPanel does not refresh them, showTracingImages does.
void TRibbonPages::buildTracingImagePage(QWidget *page) {
  // Two rows, so that every box shows without scrolling beside the palette on a screen
  // 1366 px wide: the images and their opacity above, the chosen image's place below.
  const auto [first, second] = twoRibbonRows(page, 6);
  btnAddBackdrop = named(new QPushButton(caption("btnAddBackdrop"), page), "btnAddBackdrop");
  cmbBackdrop = named(new QComboBox(page), "cmbBackdrop");
  cmbBackdrop->setMinimumWidth(120);
  btnDeleteBackdrop = named(new QPushButton(caption("btnDeleteBackdrop"), page), "btnDeleteBackdrop");
  btnDeleteBackdrop->setEnabled(false);
  nbBackdropX1 = numberBox(page, "nbBackdropX1", -10000, 10000, 0, 2, true);
  nbBackdropY1 = numberBox(page, "nbBackdropY1", -10000, 10000, 0, 2, true);
  nbBackdropAngle = numberBox(page, "nbBackdropAngle", -360, 360, 0, 2, false);
  nbBackdropDpi = numberBox(page, "nbBackdropDpi", 1, 100000, 300, 2, false);
  nbBackdropX1->setSingleStep(0.1);
  nbBackdropY1->setSingleStep(0.1);
  nbBackdropAngle->setSingleStep(0.1);
  nbBackdropDpi->setSingleStep(10);
  // The typed values reach the image while they are typed, not only at Enter.
  for (TNumberBox *box : {nbBackdropX1, nbBackdropY1, nbBackdropAngle, nbBackdropDpi}) box->setKeyboardTracking(true);
  chkOpacity = checkBox(page, "chkOpacity");
  // This tick and the slider's start value are set before the signals are connected, so neither
  // reaches the editor.
  chkOpacity->setChecked(true);
  tbOpacity = named(new QSlider(Qt::Horizontal, page), "tbOpacity");
  tbOpacity->setRange(0, 100);
  tbOpacity->setValue(80);
  tbOpacity->setFixedWidth(100);
  for (QWidget *w : std::initializer_list<QWidget *>{btnAddBackdrop, cmbBackdrop, btnDeleteBackdrop, gap(page),
                                                     chkOpacity, tbOpacity})
    first->addWidget(w);
  first->addStretch(1);
  for (QWidget *w : std::initializer_list<QWidget *>{
           label(page, "lblTracePosX"), nbBackdropX1, nbBackdropY1, unitLabel(page), gap(page),
           label(page, "lblTraceRotation"), nbBackdropAngle, plainLabel(page, "\u00B0"), gap(page),
           plainLabel(page, "DPI:"), nbBackdropDpi})
    second->addWidget(w);
  second->addStretch(1);

  connect(btnAddBackdrop, &QPushButton::clicked, this,
          [this] { runGuarded("actAddBackdropExecute", [&] { actAddBackdropExecute(FEditor); }); });
  connect(btnDeleteBackdrop, &QPushButton::clicked, this,
          [this] { runGuarded("btnDeleteBackdropClick", [&] { btnDeleteBackdropClick(FEditor); }); });
  // activated is sent only for a choice by the user, so refilling the list or setting its index in
  // code does not count as choosing an image.
  connect(cmbBackdrop, &QComboBox::activated, this,
          [this](int row) { runGuarded("cmbBackdropChange", [&] { cmbBackdropChange(FEditor, row); }); });
  connect(chkOpacity, &QCheckBox::toggled, this,
          [this](bool on) { runGuarded("chkOpacityChange", [&] { setTracingImagesShown(FEditor, on); }); });
  connect(tbOpacity, &QSlider::valueChanged, this,
          [this](int value) { runGuarded("tbOpacityChange", [&] { setTracingImageOpacity(FEditor, value); }); });
  for (TNumberBox *box : {nbBackdropX1, nbBackdropY1, nbBackdropAngle, nbBackdropDpi}) {
    const auto apply = [this] {
      // Leaves out changes that are not edits: numbers written by showTracingImages or by the
      // correction below, and those rewritten by a unit conversion.
      if (FBackdropSelectionChanging || UnitConversionDepth > 0) return;
      runGuarded("nbBackdropX1Change", [&] {
        // All four texts go over together, whichever box changed. A position comes back only when
        // the image moved as a result, and the boxes then have to catch up.
        const std::optional<TPointF> moved = applyBackdropNumberBoxes(FEditor, tracingImageBoxTexts());
        if (moved) {
          // The new position after a resolution change about the pivot (the box shows a
          // position beyond its range at its limit; the image keeps its own).
          FBackdropSelectionChanging = true;
          // Setting X sends numberChanged at once, while Y still holds the old position. The flag
          // set above keeps that half-changed pair from being applied to the image.
          SetNumberBoxFromMm(moved->X, nbBackdropX1, FEditor.options().LengthFormatSettings);
          SetNumberBoxFromMm(moved->Y, nbBackdropY1, FEditor.options().LengthFormatSettings);
          FBackdropSelectionChanging = false;
        }
        // Runs after every change, moved or not, and after the correction, so that what is read is
        // what the boxes finally hold.
        readBackdropNumberBoxes(FEditor, tracingImageBoxTexts());
      });
    };
    connect(box, &TNumberBox::numberChanged, this, apply);
    onEnter(box, "nbLineLength1KeyDown");
  }
}

TTracingImageBoxTexts TRibbonPages::tracingImageBoxTexts() const {
  // A box showing its value gives the value it keeps, not its rounded text.
  const auto text = [](const TNumberBox *box) {
    // An image at 12.3456 may show 12.35. If only the angle is changed, sending the shown text
    // would shift the image by 0.0044; the kept value leaves it in place.
    return box->showsItsValue() ? QString::fromStdString(formatGeneral15(box->Value())) : box->Text();
  };
  // The order is fixed by the struct: X, Y, angle, resolution.
  return {text(nbBackdropX1), text(nbBackdropY1), text(nbBackdropAngle), text(nbBackdropDpi)};
}

// Fills the whole page from the editor's image list. Call it after images were added, removed or
// chosen, as no sync closure does this.
void TRibbonPages::showTracingImages() {
  // Does nothing while the page has not been built yet.
  if (cmbBackdrop == nullptr) return;
  const TTracingImageList &list = FEditor.tracingImages();
  // Stays on until all controls are filled, in addition to the blockers below, so the boxes' apply
  // step cannot write half-filled numbers to the image.
  FBackdropSelectionChanging = true;
  {
    const QSignalBlocker blockBox(cmbBackdrop);
    cmbBackdrop->clear();
    for (const auto &image : list.FBackdrops) {
      const QString path = image->FullPath;
      // Shows the file name alone, with either kind of slash as separator. In C:\pics/a.png the
      // slashes are at 2 and 7, so the name starts at 8. Without a slash both searches give -1 and
      // the whole text is shown.
      cmbBackdrop->addItem(path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1));
    }
    cmbBackdrop->setCurrentIndex(list.FChosen);
  }
  const TBackdrop *image = list.chosen();
  cmbBackdrop->setToolTip(image ? image->FullPath : QString());
  // Deleting depends on there being images at all, the number boxes on one being chosen.
  btnDeleteBackdrop->setEnabled(!list.FBackdrops.empty());
  for (TNumberBox *box : {nbBackdropX1, nbBackdropY1, nbBackdropAngle, nbBackdropDpi}) box->setEnabled(image != nullptr);
  // Without a chosen image the boxes keep their last numbers, but disabled.
  if (image != nullptr) {
    const QSignalBlocker bx(nbBackdropX1), by(nbBackdropY1), ba(nbBackdropAngle), bd(nbBackdropDpi);
    SetNumberBoxFromMm(image->LeftTop.X, nbBackdropX1, FEditor.options().LengthFormatSettings);
    SetNumberBoxFromMm(image->LeftTop.Y, nbBackdropY1, FEditor.options().LengthFormatSettings);
    nbBackdropAngle->setExactValue(image->Angle);
    nbBackdropDpi->setExactValue(image->Dpi());
  }
  {
    const QSignalBlocker bc(chkOpacity), bt(tbOpacity);
    chkOpacity->setChecked(list.FShown);
    // The alpha runs from 0 to 1 and the slider from 0 to 100, so 0.8 shows as 80. Rounding
    // absorbs the small error of the float product.
    tbOpacity->setValue(int(std::lround(FEditor.display().FBackdropAlpha * 100.0f)));
  }
  FBackdropSelectionChanging = false;
  // Comes after the blockers and the flag are released, as the same closing step that a typed
  // change ends with.
  if (image != nullptr) readBackdropNumberBoxes(FEditor, tracingImageBoxTexts());
}

// The closures run in the order the pages were built. Enabling comes last because the check boxes
// were set with signals blocked, so their handlers did not do it.
void TRibbonPages::syncFromPanel() {
  for (const auto &sync : FSyncs) sync();
  enableDependentBoxes();
}

void TRibbonPages::followUnit(const QList<TNumberBox *> &boxes, const TLengthFormatSettings &settings) {
  // FBoxUnit changes before the conversion because the boxes report their new numbers during it. A
  // box at 50.8 mm becomes 2 in and is stored as 2 times 25.4, again 50.8; with the old factor the
  // panel would get 2.
  if (settings.UnitMode != FBoxUnit) {
    // The boxes' values reach the panel in the new unit while they are converted.
    FBoxUnit = settings.UnitMode;
    ConvertNumberBoxesUnit(std::vector<INumberBox *>(boxes.begin(), boxes.end()), settings);
  }
  // Four decimals for inches and two for millimetres: 0.01 mm is about 0.0004 in, so dimensions
  // stay about equally fine. This is set on every call, also when the unit stayed the same.
  nbDMS_Precision->setExactValue(FBoxUnit == umIN ? 4 : 2);
  for (QLabel *l : FUnitLabels) l->setText(LengthUnitText(FBoxUnit));
}

}  // namespace quillon
