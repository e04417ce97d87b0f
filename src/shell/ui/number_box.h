#pragma once
// TNumberBox: the number box of the windows, a QDoubleSpinBox that shows and reads numbers
// in the C locale and serves the unit rules through INumberBox. Arithmetic may be typed
// into it ("100/3", "(40-2*3)/2"): Enter (for a box whose owner handles enterPressed) or
// leaving the box evaluates the text. The box keeps the value exactly as set or evaluated
// and shows it with its decimal digits: 100/3 shows "33.33" and Value() is 33.333...
// A length box that shows inches also reads a mixed number ("1 1/2") as its sum. A typed
// value beyond the range is held at the limit, and the status line of the main window
// that owns the box names the limit in the unit shown, until the next Enter in a length
// box. A value the program sets is kept as it is, also beyond the range (a 0.3 mm pitch
// in a box whose inch range starts at 1/64 in): the box then shows it with as many
// decimals as reading it back needs. The wheel steps the box only while the box has the
// focus (turnChoicesByWheelOnlyWithFocus).
//
// TGlobalEdit: the overlay editor through which the user types arithmetic into any hooked
// number box. A click on the box lays a text field over it; Return counts as Enter in the
// box with the field's text, leaving the field otherwise (a click elsewhere) evaluates its
// text and gives the result to the box, Escape leaves the box as it was. A text that is
// not a valid expression leaves the box's value and is reported: by the box's owner on
// Return, on the status line otherwise.
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QList>
#include <QPointer>

#include <functional>

#include "shell/length_units.h"

class QKeyEvent;

namespace quillon {

class TNumberBox : public QDoubleSpinBox, public INumberBox {
  Q_OBJECT
 public:
  explicit TNumberBox(QWidget *parent = nullptr, bool holdsLength = true);
  ~TNumberBox() override;

  void setHoldsLength(bool value) { FHoldsLength = value; }
  // The box's own text field.
  QLineEdit *editor() const { return lineEdit(); }

  // Sets the value exactly; the box shows it rounded to its digits. A value beyond the
  // range is kept too (the range stays the limit of typed values).
  void setExactValue(double value);
  // Evaluates the typed text as arithmetic and takes the result (takeTyped). The text
  // that shows the current value keeps the value as it is. Throws EExpressionError when
  // the text is not arithmetic; the box then keeps its value.
  void evaluateText();
  // The value of a text typed into the box (TExpressionParser; mixed numbers in a length
  // box that shows inches). Throws EExpressionError.
  double evaluate(const QString &text) const;
  // Takes a value the user typed: held at the range's limit when beyond it, which the
  // status line then names. Held at a limit the box already holds, the value is told again
  // (numberChanged), since the text typed past it was read as it was typed.
  void takeTyped(double value);
  // Enter in a length box: a held-at-limit message still on the status line gives way (the
  // line is cleared), so that what this Enter gives - a value taken, held or refused - is
  // not read as held. Enter in the box and Return in its overlay field call it first.
  void replaceHeldLimitMessage();
  // Whether the text is the shown form of the value (nothing else was typed).
  bool showsItsValue() const;
  // The value's text: with the box's digits, or, for a value kept beyond the range, with
  // the fewest more decimals that read back to it in single precision (in millimetres
  // for a length box).
  QString textFromValue(double value) const override;
  // A click into the box selects its whole text.
  void setSelectAllOnClick(bool on);
  // A box of the main window's ribbon or side panels: Enter (in the box or in the overlay
  // editor over it) takes what was typed and leaves the box, and so does Escape, which
  // puts the box's text back. The box then has no keyboard focus and shows no selected
  // text, so that the keys typed next and the wheel reach the drawing as if the box had
  // never been clicked. A box of a dialog keeps the focus for more typing.
  void setLeavesOnEnter(bool on) { FLeavesOnEnter = on; }
  bool leavesOnEnter() const { return FLeavesOnEnter; }
  // Enter as the box's owner receives it (the overlay editor's Return too); a box nobody
  // handles Enter for evaluates its text itself. Then a box that leaves on Enter leaves.
  void pressEnter();
  // Tab (next) or Shift+Tab in a box that leaves on Enter or takes the overlay editor,
  // itself or in the overlay editor over it: a text typed or changed since the box took the
  // focus (`changed`) is taken as Return takes it (pressEnter, without what Enter does
  // after that in a dialog: enterFromTab); a box only passed through is left as it was, its
  // value applied to nothing. In a box that leaves on Enter the next (or previous) box of
  // the same page (of the ribbon's or a side panel's pages) that leaves on Enter, shown
  // and enabled, is then opened for typing with its whole text selected; after the last
  // box comes the first again. A dialog's box gives the focus on in the window's order of
  // Tab (a number box taking it shows its whole text selected), unless its owner refused
  // the text: the box then keeps the focus, its text selected.
  void pressTab(bool next, bool changed);
  // Whether the Enter being handled (enterPressed) was pressed as Tab: the owner reads the
  // text, but does not close its dialog as Enter would.
  bool enterFromTab() const { return FEnterFromTab; }
  // Whether the box's own text was typed into or changed (stepped) since it took the focus.
  bool changedSinceFocus() const;
  // The box of the same page that Tab (next) or Shift+Tab opens; the box itself when it is
  // the page's only one.
  TNumberBox *neighbour(bool next) const;
  // Opens the box for typing with its whole text selected: the overlay editor over a hooked
  // box, else the box itself takes the focus.
  void openForTyping();

  // The control whose text names the box to the user (a label or a check box beside it);
  // by default the nearest label, check box or radio button laid out before the box on its
  // page, unless another number box stands between them.
  void setCaptionWidget(QWidget *widget) { FCaptionWidget = widget; }
  // The box's name as the user reads it beside the box, without its closing colon; empty
  // when the box has none.
  QString caption() const;
  // Evaluates the typed text (evaluateText); a text that is not arithmetic keeps the box's
  // value and is told (tellRefused). True when the text was taken.
  bool evaluateTextOrTell();
  // Tells the user that the typed text was refused: "<caption>: <message>" (the message
  // alone for a box without a caption) on the status line of the main window that owns
  // the box, and through `told`. The line is held until the user's next key or click, so
  // that the pointer's position over the drawing does not write over it at once; for a box
  // left without Return or Tab (`left`: a click or the pointer elsewhere) the next click
  // after the one that left it. A command (a tool change among them) ends it as it ends
  // every held message.
  void tellRefused(const QString &message, bool left = false);

  double Value() const override;
  void SetValue(double value) override;
  double Min() const override;
  double Max() const override;
  void SetRange(double min, double max) override;
  int DecimalDigits() const override;
  void SetDecimalDigits(int digits) override;
  double Increment() const override;
  void SetIncrement(double step) override;
  bool HoldsLength() const override { return FHoldsLength; }
  QString Text() const override;
  bool IsFocused() const override;
  QString Hint() const override;
  void SetHint(const QString &hint) override;
  TUnitMode LengthUnit() const override { return FLengthUnit; }
  void SetLengthUnit(TUnitMode unit) override { FLengthUnit = unit; }
  void BeginUpdate() override;
  void EndUpdate() override;

 signals:
  // Enter or Return in the box; the owner evaluates the text (evaluateText) and acts on it.
  // While nobody is connected, Enter works as in any spin box.
  void enterPressed();
  // The exact value changed (typed, stepped, set or converted), or a typed value was held
  // at the limit the box holds already.
  void numberChanged(double value);
  // The user changed the text by typing, into the box or into the overlay editor laid over
  // it; `text` is the text typed so far.
  void typed(const QString &text);
  // A message about what was typed into the box (a value held at a limit, a text refused),
  // as it goes to the status line; a window without the main window's status line in
  // sight (the print preview) shows it on its own.
  void told(const QString &text);

 protected:
  QValidator::State validate(QString &text, int &pos) const override;
  bool event(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

 private:
  // The value as the spin box keeps it: rounded to the box's decimals.
  double rounded(double value) const;
  // Enter pressed as Tab (enterFromTab).
  void pressEnterForTab();
  // Whether the text reads as a number (evaluate).
  bool reads(const QString &text) const;
  // Leaving after Enter or Escape (setLeavesOnEnter): a text not taken gives way to the
  // value's, the focus and the selection go.
  void leave();
  // The spin box's range reaches out to a value kept beyond the limits of typed values,
  // and returns to them once the value lies within them again.
  void reachOutTo(double value);

  bool FBeyondLimits = false;  // the spin box's range is wider than the limits below
  double FLimitMin = 0.0;
  double FLimitMax = 0.0;

  bool FHoldsLength;
  TUnitMode FLengthUnit = umMM;
  int FUpdateDepth = 0;
  double FExact = 0.0;
  bool FHasExact = false;
  bool FLeavesOnEnter = false;
  bool FEnterFromTab = false;
  QPointer<QObject> FSelectAllFilter;  // while a click selects the whole text
  // The text shown when the box took the focus, and whether it was typed into since.
  QString FTextAtFocus;
  bool FTypedSinceFocus = false;
  QPointer<QWidget> FCaptionWidget;
};

class TGlobalEdit {
 public:
  TGlobalEdit() = default;
  ~TGlobalEdit();
  TGlobalEdit(const TGlobalEdit &) = delete;
  TGlobalEdit &operator=(const TGlobalEdit &) = delete;

  // The box being edited (not owned) and the overlay field lying over it, or none.
  QDoubleSpinBox *NumberBox() const { return FNumberBox; }
  QLineEdit *Edit() const { return FEdit; }

  // Click on a hooked box: lays the field over it; on the next turn of the event loop the
  // field takes the focus with all its text selected.
  void NumberBoxOnClick(QObject *Sender);
  // Makes the overlay field for nb (finishing a field still open) and returns it. The
  // field accepts the characters of arithmetic the box accepts (digits, ".", ",", the
  // operators, parentheses, letters of functions and units), blanks only for the mixed
  // numbers of a length box that shows inches.
  QLineEdit *setNumberBox(QDoubleSpinBox *nb);
  // Keys of the field: Escape restores the box's text, marks the field cancelled and
  // leaves it; Return and Enter leave it and press Enter in the box with the field's text
  // (TNumberBox::pressEnter); over a TNumberBox, Tab and Shift+Tab do the same with a text
  // typed into the field (one only passed through is left as it was) and go on to the next
  // or previous box (TNumberBox::pressTab). True when the key was consumed.
  bool OnKeyDown(QObject *Sender, QKeyEvent *event);
  // Leaving the field: unless cancelled its text is evaluated and a valid result becomes
  // the box's value. The field is hidden and freed on the next turn of the event loop.
  void OnExit(QObject *Sender);
  // Leaves the open field as a click elsewhere does (its text applied); nothing when no
  // field is open.
  void Leave();

 private:
  void leaveField(QLineEdit *field);

  QPointer<QDoubleSpinBox> FNumberBox;
  QPointer<QLineEdit> FEdit;
  bool FInOnExit = false;
};

// The one overlay editor of the process.
TGlobalEdit &GlobalEdit();

// Enter in the box evaluates the arithmetic typed into it (an empty text is left as it is)
// and selects the whole text. A text that is not arithmetic keeps the box's value and is
// reported in an error box over `reportTo`, or passed over when `reportTo` is none.
// `after` runs when the text was taken (not after a failure), and not for Tab, which reads
// the text as Enter does (TNumberBox::pressTab).
void evaluateOnEnter(TNumberBox *box, QWidget *reportTo, std::function<void()> after = {});

// Gives every box of the list the overlay editor on click. Hooking a box again does nothing.
void HookNumberBoxes(const QList<QDoubleSpinBox *> &boxes);

// The wheel turns a choice - a combo box, a slider, a spin box (every number box among
// them) - only while the choice has the focus. Over a choice without the focus the wheel
// passes on to the widgets that hold it, so a scrolling column or panel scrolls and the
// choice keeps its value; nor does the wheel give a choice the focus. Scroll bars and every
// other widget (the drawing, the STL preview) take the wheel as before. One event filter on
// the application does it; the first call installs it, later calls do nothing.
void turnChoicesByWheelOnlyWithFocus();

}  // namespace quillon
