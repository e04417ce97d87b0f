/*
 * Fills a tab page with controls and keeps them in step with the editor's Mandala state. A signal
 * from a control goes through change(), which runs the edit inside the guarded call and then calls
 * sync() to copy the editor's state back into the controls. While sync() writes, FSyncing is set,
 * so the signals its own writes raise are dropped instead of starting another edit. The guide
 * template, the multiplier and the relative check box travel one way: readGuides() hands them to
 * the editor and sync() leaves them alone.
 */
#include "construct/ui/radial_repeat_panel.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "construct/radial_repeat.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/guarded_call.h"
#include "shell/ui/language_ui.h"
#include "shell/ui/number_box.h"

namespace quillon {

namespace {

// The phrase of a key, or the English text when the dictionary has none.
QString phrase(const TEditor &editor, const char *key, const char *english) {
  const QString p = editor.tr(QString::fromLatin1(key));
  return p.isEmpty() ? QString::fromLatin1(english) : p;
}

// Returns the pointer it was given, with its own type, so that creating, naming and storing a
// control fit in one expression.
template <class W>
W *named(W *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

// sync() follows once guarded() has returned, so a control whose value the command did not take
// over goes back to what the editor holds.
template <class Body>
void TRadialRepeatPanel::change(const char *what, Body &&body) {
  if (FSyncing) return;
  guarded(FEditor.ui(), what, std::forward<Body>(body));
  sync();
}

// The page is the parent of this object as well as of the controls, so Qt deletes them together.
// The editor is held by reference and has to outlive the panel. Starting values are set before the
// connections are made: a handler running earlier would reach controls that are still null.
TRadialRepeatPanel::TRadialRepeatPanel(TEditor &editor, QWidget *page) : QObject(page), FEditor(editor) {
  auto *column = new QVBoxLayout(page);
  column->setContentsMargins(4, 4, 4, 4);
  auto *form = new QFormLayout();
  column->addLayout(form);

  swMandalaMode = named(new QCheckBox(page), "swMandalaMode");
  form->addRow(keyedLabel(phrase(editor, "lblMandalaMode", "Mandala Mode:"), QStringLiteral("lblMandalaMode"), page), swMandalaMode);
  nbMandala_NumSections = named(new TNumberBox(page, false), "nbMandala_NumSections");
  nbMandala_NumSections->setDecimals(0);
  nbMandala_NumSections->setRange(2, 36);
  nbMandala_NumSections->setValue(6);
  form->addRow(keyedLabel(phrase(editor, "lblMandala_Num_Sections", "Number of sections:"), QStringLiteral("lblMandala_Num_Sections"), page), nbMandala_NumSections);
  nbMandala_Rotation = named(new TNumberBox(page, false), "nbMandala_Rotation");
  nbMandala_Rotation->setRange(-180.0, 180.0);
  nbMandala_Rotation->setDecimals(1);
  form->addRow(keyedLabel(phrase(editor, "lblMandala_rotation", "Angle:"), QStringLiteral("lblMandala_rotation"), page), nbMandala_Rotation);
  edMandala_circle_template = named(new QLineEdit(QStringLiteral("5 10 10 15 20 30"), page), "edMandala_circle_template");
  form->addRow(keyedLabel(phrase(editor, "lblMandala_circle_template", "Circle Guide:"), QStringLiteral("lblMandala_circle_template"), page), edMandala_circle_template);
  nbMandala_circle_factor = named(new TNumberBox(page, false), "nbMandala_circle_factor");
  nbMandala_circle_factor->setRange(0.1, 1000.0);
  nbMandala_circle_factor->setSingleStep(0.1);
  nbMandala_circle_factor->setValue(1.0);
  form->addRow(keyedLabel(phrase(editor, "lblMandala_Circle_factor", "Multiplier:"), QStringLiteral("lblMandala_Circle_factor"), page), nbMandala_circle_factor);

  chkMandala_RelativeDiameter = named(
      new QCheckBox(phrase(editor, "chkMandala_RelativeDiameter", "Relative Diameter"), page), "chkMandala_RelativeDiameter");
  btnSetNewMandalaCenter = named(
      new QPushButton(phrase(editor, "btnSetNewMandalaCenter", "Change Mandala center"), page), "btnSetNewMandalaCenter");
  chkMandala_NoIntersectionCalc =
      named(new QCheckBox(phrase(editor, "chkMandala_NoIntersectionCalc", "Skip Intersection Calculation"), page),
            "chkMandala_NoIntersectionCalc");
  btnMandala_ClearIntersections =
      named(new QPushButton(phrase(editor, "btnMandala_ClearIntersections", "Clear Intersections"), page),
            "btnMandala_ClearIntersections");
  btnMandala_CalcIntersections =
      named(new QPushButton(phrase(editor, "btnMandala_CalcIntersections", "Recalc Intersections"), page),
            "btnMandala_CalcIntersections");
  // The casts give the braced list one element type; a mix of check box and button pointers would
  // not compile here.
  for (QWidget *w : {static_cast<QWidget *>(chkMandala_RelativeDiameter), static_cast<QWidget *>(btnSetNewMandalaCenter),
                     static_cast<QWidget *>(chkMandala_NoIntersectionCalc),
                     static_cast<QWidget *>(btnMandala_ClearIntersections),
                     static_cast<QWidget *>(btnMandala_CalcIntersections)})
    column->addWidget(w);
  column->addStretch(1);

  // The mode changes first and the guides are read after it, in the same guarded body. The sync()
  // that follows sets the switch from IsRadialRepeatMode, so it drops back if the command left the
  // mode as it was.
  connect(swMandalaMode, &QCheckBox::toggled, this, [this](bool on) {
    change("chkMandalaModeChange", [&] {
      chkMandalaModeChange(FEditor, on);
      readGuides();
    });
  });
  // Typed arithmetic on Enter ("360/7"), which then leaves the box to the drawing; a click
  // selects the whole text.
  for (TNumberBox *box : {nbMandala_NumSections, nbMandala_Rotation, nbMandala_circle_factor}) {
    box->setSelectAllOnClick(true);
    box->setLeavesOnEnter(true);
    // box is captured by value, because the loop variable is gone by the time Enter is pressed.
    connect(box, &TNumberBox::enterPressed, this,
            [this, box] { change("nbLineLength1KeyDown", [&] { box->evaluateTextOrTell(); }); });
  }
  // A whole number of sections.
  connect(nbMandala_NumSections, &TNumberBox::numberChanged, this, [this](double n) {
    // lround rounds halves away from zero: 6.4 is stored as 6 and 6.5 as 7. sync() then puts the
    // whole number back into the box.
    change("nbMandala_NumSectionsChange", [&] {
      FEditor.display().Mandala.NumSections = float(std::lround(n));
      FEditor.ui().refreshCanvas();
    });
  });
  connect(nbMandala_Rotation, &TNumberBox::numberChanged, this, [this](double a) {
    change("nbMandala_RotationChange", [&] {
      FEditor.display().Mandala.Rotation = float(a);
      FEditor.ui().refreshCanvas();
    });
  });
  // textChanged comes with each keystroke, so half-typed text such as "5 1" on the way to "5 10"
  // also reaches the guide command.
  connect(edMandala_circle_template, &QLineEdit::textChanged, this,
          [this] { change("edMandala_circle_templateChange", [&] { readGuides(); }); });
  connect(nbMandala_circle_factor, &TNumberBox::numberChanged, this,
          [this] { change("edMandala_circle_templateChange", [&] { readGuides(); }); });
  connect(chkMandala_RelativeDiameter, &QCheckBox::toggled, this,
          [this] { change("edMandala_circle_templateChange", [&] { readGuides(); }); });
  // Only the flag is stored; unlike the section count and the angle, this change asks for no
  // canvas refresh.
  connect(chkMandala_NoIntersectionCalc, &QCheckBox::toggled, this, [this](bool on) {
    change("chkMandala_NoIntersectionCalcChange", [&] { FEditor.display().Mandala.SkipIntersections = on; });
  });
  connect(btnSetNewMandalaCenter, &QPushButton::clicked, this,
          [this] { change("btnSetNewMandalaCenterClick", [&] { btnSetNewMandalaCenterClick(FEditor); }); });
  connect(btnMandala_ClearIntersections, &QPushButton::clicked, this,
          [this] { change("btnMandala_ClearIntersectionsClick", [&] { btnMandala_ClearIntersectionsClick(FEditor); }); });
  connect(btnMandala_CalcIntersections, &QPushButton::clicked, this,
          [this] { change("btnMandala_CalcIntersectionsClick", [&] { btnMandala_CalcIntersectionsClick(FEditor); }); });

  // The editor starts with the panel's values.
  FEditor.display().Mandala.NumSections = float(nbMandala_NumSections->Value());
  // The section count has to be written before sync(), or the box's 6 would give way to the count
  // the editor held. The mode, the angle and the skip flag are not sent: for those the editor's
  // values win.
  readGuides();
  sync();
}

// canvas must not be null. After a second call the filter stays on the first canvas too, but
// eventFilter() passes over its events because they no longer match FCanvas.
void TRadialRepeatPanel::watchCanvas(QWidget *canvas) {
  FCanvas = canvas;
  canvas->installEventFilter(this);
}

void TRadialRepeatPanel::releaseTemplateFocus() {
  if (edMandala_circle_template->hasFocus()) edMandala_circle_template->clearFocus();
}

// The filter only looks on: it returns the base class's answer, so the canvas still gets its moves
// and presses. Without mouse tracking on the canvas, Qt sends moves only while a button is held.
bool TRadialRepeatPanel::eventFilter(QObject *watched, QEvent *event) {
  if (watched == FCanvas && edMandala_circle_template->hasFocus()) {
    if (event->type() == QEvent::MouseMove)
      change("edMandala_circle_templateChange", [&] { readGuides(); });
    else if (event->type() == QEvent::MouseButtonPress)
      releaseTemplateFocus();
  }
  return QObject::eventFilter(watched, event);
}

// The three inputs are sent together whichever of them changed, so the guides are not built from a
// mix of old and new values.
void TRadialRepeatPanel::readGuides() {
  edMandala_circle_templateChange(FEditor, edMandala_circle_template->text(), float(nbMandala_circle_factor->Value()),
                                  chkMandala_RelativeDiameter->isChecked());
}

// Nothing between the two writes of FSyncing may return early: the flag would stay set and
// change() would ignore the controls from then on.
void TRadialRepeatPanel::sync() {
  FSyncing = true;
  const TDisplayState &d = FEditor.display();
  swMandalaMode->setChecked(d.IsRadialRepeatMode);
  const float n = d.Mandala.NumSections;
  // lround has no usable result for NaN or infinity, so such a count shows as 6, the box's
  // starting value. A finite 7.6 shows as 8; the editor's own number is not altered here.
  nbMandala_NumSections->setExactValue(std::isfinite(n) ? double(std::lround(n)) : 6.0);
  nbMandala_Rotation->setExactValue(d.Mandala.Rotation);
  chkMandala_NoIntersectionCalc->setChecked(d.Mandala.SkipIntersections);
  FSyncing = false;
}

}  // namespace quillon
