#include "shell/ui/number_box.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <QSignalBlocker>
#include <QValidator>

#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/expression_parser.h"
#include "shell/guarded_call.h"
#include "shell/ui/dialog_texts.h"
#include "tools/status_info.h"

namespace quillon {

namespace {

const char *const kHookedProperty = "quillonNumberBoxHooked";
const char *const kCancelledProperty = "quillonOverlayCancelled";
const char *const kFinishedProperty = "quillonOverlayFinished";

// Watches the text field of a hooked box for the click that opens the overlay.
class TNumberBoxClickFilter : public QObject {
 public:
  explicit TNumberBoxClickFilter(QDoubleSpinBox *box) : QObject(box), FBox(box) {}

  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && FBox->isEnabled())
      GlobalEdit().NumberBoxOnClick(FBox);
    return QObject::eventFilter(watched, event);
  }

 private:
  QDoubleSpinBox *FBox;
};

// Routes the overlay field's keys and focus loss to the overlay editor.
class TOverlayFieldFilter : public QObject {
 public:
  explicit TOverlayFieldFilter(QLineEdit *field) : QObject(field) {}

  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::KeyPress) {
      if (GlobalEdit().OnKeyDown(watched, static_cast<QKeyEvent *>(event))) return true;
    } else if (event->type() == QEvent::FocusOut) {
      // A context menu of the field takes the focus only for a moment.
      if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) GlobalEdit().OnExit(watched);
    }
    return QObject::eventFilter(watched, event);
  }
};

// Selects the whole text of a box on a click into it, after the click has placed the cursor.
class TSelectAllOnClick : public QObject {
 public:
  explicit TSelectAllOnClick(QDoubleSpinBox *box) : QObject(box), FBox(box) {}

  bool eventFilter(QObject *watched, QEvent *event) override {
    // On the release: the press and the release each place the cursor, which would undo
    // a selection made at the press.
    if (event->type() == QEvent::MouseButtonRelease)
      QTimer::singleShot(0, FBox, [box = FBox] { box->selectAll(); });
    return QObject::eventFilter(watched, event);
  }

 private:
  QDoubleSpinBox *FBox;
};

// The choices the wheel turns only while they have the focus: combo boxes, sliders and spin
// boxes. Scroll bars keep the wheel: they scroll the columns.
bool isWheelChoice(const QObject *o) {
  return qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSpinBox *>(o) ||
         (qobject_cast<const QAbstractSlider *>(o) && !qobject_cast<const QScrollBar *>(o));
}

// A choice that takes the focus from the wheel (Qt::WheelFocus, the default of combo boxes
// and spin boxes) takes it from clicks and Tab only: the toolkit gives the focus before the
// wheel event arrives, so the filter below would find the choice focused.
void keepFocusFromWheel(QWidget *w) {
  if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
}

// Watches the whole application: lets the wheel through to a choice only while the choice
// has the focus; otherwise the wheel event is left unaccepted, and the toolkit offers it to
// the choice's parents in turn. Every choice is given its focus rule as it is polished.
class TChoiceWheelFilter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Polish) {
      if (isWheelChoice(watched)) keepFocusFromWheel(static_cast<QWidget *>(watched));
      return false;
    }
    if (event->type() != QEvent::Wheel || !isWheelChoice(watched)) return false;
    const auto *choice = static_cast<const QWidget *>(watched);
    const QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == choice || choice->isAncestorOf(focus))) return false;
    event->ignore();
    return true;
  }
};

// The characters arithmetic may be typed with: digits, the operators, parentheses, blanks
// and the letters of SQRT, SQR and units.
bool isArithmeticText(const QString &text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) {
    return c.isDigit() || c.isLetter() || c.isSpace() || QStringLiteral(".,+-*/^()").contains(c);
  });
}

// The overlay field takes what the box itself takes: arithmetic, with blanks only where a
// mixed number of inches ("1 1/2") may be typed (elsewhere the reading drops blanks, and
// "1 1/2" would be read as 11/2).
class TArithmeticValidator : public QValidator {
 public:
  TArithmeticValidator(bool blanks, QObject *parent) : QValidator(parent), FBlanks(blanks) {}

  State validate(QString &text, int &) const override {
    const bool blank = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
    return isArithmeticText(text) && (FBlanks || !blank) ? Acceptable : Invalid;
  }

 private:
  bool FBlanks;
};

// A message held on the status line until the user's next key press or mouse press. A
// message caused by the pointer (`byPointer`) ends only at a press after a release: the
// press of the click that caused it (the focus leaves a box at the press, or at the move
// over the drawing just before it) does not end it. One filter on the application watches
// for them; a newer message held this way replaces the older, and one that something else
// took the line from is left alone.
class THoldUntilNextInput : public QObject {
 public:
  static void hold(TEditorUi &ui, const QString &text, bool byPointer) {
    static QPointer<THoldUntilNextInput> current;
    delete current.data();
    ui.holdStatusText(text, std::chrono::steady_clock::time_point::max());
    auto *owner = dynamic_cast<QObject *>(&ui);
    if (!qApp || !owner) return;
    current = new THoldUntilNextInput(ui, text, owner);
    current->FReleased = !byPointer;
    qApp->installEventFilter(current);
  }

  bool eventFilter(QObject *watched, QEvent *event) override {
    switch (event->type()) {
      case QEvent::MouseButtonRelease: FReleased = true; break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (FReleased) end();
        break;
      case QEvent::KeyPress: end(); break;
      default: break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  THoldUntilNextInput(TEditorUi &ui, const QString &text, QObject *owner) : QObject(owner), FUi(ui), FText(text) {}

  void end() {
    if (FUi.holdsStatusText() && FUi.statusText() == FText) FUi.endHeldStatusText();
    qApp->removeEventFilter(this);
    deleteLater();
  }

  TEditorUi &FUi;  // the main window that owns this filter
  QString FText;
  bool FReleased = false;
};

// The text of the last held-at-limit message, which the next Enter in a length box
// replaces.
QString &heldLimitMessage() {
  static QString text;
  return text;
}

// Tab (1), Shift+Tab (-1) or another key (0); Tab with Ctrl or Alt is no Tab.
int tabDirection(const QKeyEvent *event) {
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return 0;
  if (event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier)))
    return -1;
  return event->key() == Qt::Key_Tab ? 1 : 0;
}

// The text of a control that names a box, as the user reads it: without the mnemonic's "&"
// and without the closing colon.
QString captionText(const QWidget *w) {
  QString text;
  if (const auto *label = qobject_cast<const QLabel *>(w))
    text = label->text();
  else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
    text = button->text();
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  text = text.trimmed();
  while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A))) text.chop(1);
  return text.trimmed();
}

// The widgets of a layout and of the layouts within it, in the layout's order.
void widgetsInOrder(const QLayout *layout, QList<QWidget *> &widgets) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem *item = layout->itemAt(i);
    if (QWidget *w = item->widget())
      widgets << w;
    else if (const QLayout *inner = item->layout())
      widgetsInOrder(inner, widgets);
  }
}

bool isCaptionControl(const QWidget *w) {
  return qobject_cast<const QLabel *>(w) || qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w);
}

}  // namespace

// TNumberBox

TNumberBox::TNumberBox(QWidget *parent, bool holdsLength) : QDoubleSpinBox(parent), FHoldsLength(holdsLength) {
  setLocale(QLocale::c());
  setGroupSeparatorShown(false);
  turnChoicesByWheelOnlyWithFocus();
  connect(lineEdit(), &QLineEdit::textEdited, this, &TNumberBox::typed);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { FTypedSinceFocus = true; });
  // A stepped or typed value that the exact one no longer rounds to replaces it.
  connect(this, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    if (FHasExact && rounded(FExact) == v) return;
    FHasExact = false;
    if (FBeyondLimits) reachOutTo(v);
    emit numberChanged(v);
  });
}

TNumberBox::~TNumberBox() = default;

double TNumberBox::rounded(double v) const {
  // The rounding the spin box applies to every value it is given.
  return QString::number(v, 'f', decimals()).toDouble();
}

void TNumberBox::reachOutTo(double v) {
  const double lo = Min();
  const double hi = Max();
  const QSignalBlocker block(this);  // the value is set after the range
  if (v < lo || v > hi) {
    FLimitMin = lo;
    FLimitMax = hi;
    FBeyondLimits = true;
    setRange(std::min(lo, v), std::max(hi, v));
  } else if (FBeyondLimits) {
    FBeyondLimits = false;
    setRange(FLimitMin, FLimitMax);
  }
}

void TNumberBox::setExactValue(double v) {
  const double exact = std::isfinite(v) ? v : std::clamp(v, Min(), Max());
  const bool changed = !FHasExact ? exact != value() : exact != FExact;
  reachOutTo(exact);
  FExact = exact;
  FHasExact = true;
  setValue(exact);  // shows it; the spin box keeps the rounded value
  if (changed) emit numberChanged(exact);
}

QString TNumberBox::textFromValue(double v) const {
  if (!FBeyondLimits || !FHasExact || rounded(FExact) != v) return QDoubleSpinBox::textFromValue(v);
  const bool inches = FHoldsLength && FLengthUnit == umIN;
  const auto stored = [inches](double x) { return static_cast<float>(inches ? InchToMm(x) : x); };
  QString text;
  for (int digits = std::max(decimals(), 0); digits <= 17; ++digits) {
    text = locale().toString(FExact, 'f', digits);
    if (stored(locale().toDouble(text)) == stored(FExact)) break;
  }
  return text;
}

bool TNumberBox::showsItsValue() const { return cleanText() == textFromValue(value()); }

void TNumberBox::evaluateText() {
  if (showsItsValue()) return;
  takeTyped(evaluate(cleanText()));
}

double TNumberBox::evaluate(const QString &text) const {
  TExpressionParser parser(QLatin1Char('.'), 2);
  parser.SetMixedNumbers(FHoldsLength && FLengthUnit == umIN);
  return parser.ParseExpressionToFloat(text);
}

void TNumberBox::takeTyped(double v) {
  const double limit = std::clamp(v, Min(), Max());
  const bool keeps = Value() == limit;
  setExactValue(limit);
  if (limit == v) return;
  // The text typed past the limit was read while it was typed (typed): a box that already
  // held the limit tells the value again, so that those readers take the limit too.
  if (keeps) emit numberChanged(limit);
  QString text = textFromValue(limit);
  if (FHoldsLength) text += QLatin1Char(' ') + LengthUnitText(FLengthUnit);
  const QString message = phrase(this, "msgHeldAtLimit").arg(text);
  if (TEditor *editor = editorOf(this)) {
    heldLimitMessage() = message;
    showHeldMessage(*editor, message);
  }
  emit told(message);
}

void TNumberBox::replaceHeldLimitMessage() {
  if (!FHoldsLength) return;
  TEditor *editor = editorOf(this);
  if (!editor || heldLimitMessage().isEmpty() || editor->ui().statusText() != heldLimitMessage()) return;
  endHeldMessage(*editor);
  editor->ui().setStatusText(QString());
}

void TNumberBox::setSelectAllOnClick(bool on) {
  if (on && !FSelectAllFilter) {
    FSelectAllFilter = new TSelectAllOnClick(this);
    lineEdit()->installEventFilter(FSelectAllFilter);
  } else if (!on && FSelectAllFilter) {
    delete FSelectAllFilter.data();
  }
}

QValidator::State TNumberBox::validate(QString &text, int &pos) const {
  const QString typed = text;
  const int typedPos = pos;
  const QValidator::State state = QDoubleSpinBox::validate(text, pos);
  // The spin box drops the blank after a number ("1 " becomes "1"), which a mixed number
  // of inches ("1 1/2") needs: such a box keeps what was typed.
  if (text != typed && FHoldsLength && FLengthUnit == umIN && isArithmeticText(typed)) {
    text = typed;
    pos = typedPos;
    return QValidator::Intermediate;
  }
  if (state != QValidator::Invalid) return state;
  // Arithmetic is evaluated by Enter or on leaving the box.
  return isArithmeticText(text) ? QValidator::Intermediate : QValidator::Invalid;
}

bool TNumberBox::event(QEvent *event) {
  // Tab would pass the focus on along the window's chain (to a check box, and the keys
  // typed next to the drawing): a box of the ribbon or the side panels opens the next box.
  // A dialog's box that takes the overlay editor reads its text as Enter does first.
  if ((FLeavesOnEnter || property(kHookedProperty).toBool()) && event->type() == QEvent::KeyPress) {
    const int direction = tabDirection(static_cast<QKeyEvent *>(event));
    if (direction != 0) {
      event->accept();
      pressTab(direction > 0, changedSinceFocus());
      return true;
    }
  }
  return QDoubleSpinBox::event(event);
}

void TNumberBox::pressTab(bool next, bool changed) {
  const QPointer<TNumberBox> self(this);
  if (!FLeavesOnEnter) {
    // A dialog's box has the focus while its owner reads the text, so that a message box
    // telling of a refused text gives it back to the box.
    if (!hasFocus()) setFocus(Qt::OtherFocusReason);
    if (changed) {
      // A text the owner refuses (the value's text is shown again) keeps the box, its
      // text selected for typing again.
      const bool readable = reads(cleanText());
      pressEnterForTab();
      if (!self) return;
      if (!readable) {
        selectAll();
        return;
      }
    }
    // Qt's order of Tab: a number box taking the focus so selects its whole text.
    if (self) focusNextPrevChild(next);
    return;
  }
  if (changed) {
    pressEnterForTab();
  } else {
    // Passing through is no request to apply the value: the box is left untouched.
    leave();
  }
  if (!self) return;
  if (TNumberBox *box = neighbour(next)) box->openForTyping();
}

void TNumberBox::pressEnterForTab() {
  const QPointer<TNumberBox> self(this);
  replaceHeldLimitMessage();
  FEnterFromTab = true;
  pressEnter();
  if (self) FEnterFromTab = false;
}

bool TNumberBox::reads(const QString &text) const {
  try {
    evaluate(text);
    return true;
  } catch (const EExpressionError &) {
    return false;
  }
}

bool TNumberBox::changedSinceFocus() const { return FTypedSinceFocus || lineEdit()->text() != FTextAtFocus; }

TNumberBox *TNumberBox::neighbour(bool next) const {
  // The page: the box's ancestor that is a page of a tab widget or of a stack of pages
  // (the box may sit in a group of controls on it), else the box's parent.
  QWidget *page = parentWidget();
  for (QWidget *w = parentWidget(); w && w->parentWidget(); w = w->parentWidget())
    if (qobject_cast<QStackedWidget *>(w->parentWidget())) {
      page = w;
      break;
    }
  if (!page) return const_cast<TNumberBox *>(this);
  QList<TNumberBox *> boxes;
  for (TNumberBox *box : page->findChildren<TNumberBox *>())
    if (box == this || (box->leavesOnEnter() && box->isVisible() && box->isEnabled())) boxes << box;
  const qsizetype n = boxes.size();
  const qsizetype at = boxes.indexOf(this);
  if (at < 0) return const_cast<TNumberBox *>(this);
  return boxes[(at + (next ? 1 : n - 1)) % n];
}

void TNumberBox::openForTyping() {
  if (property(kHookedProperty).toBool()) {
    QLineEdit *field = GlobalEdit().setNumberBox(this);
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
  } else {
    setFocus(Qt::TabFocusReason);
    selectAll();
  }
}

QString TNumberBox::caption() const {
  if (FCaptionWidget) return captionText(FCaptionWidget);
  // The nearest label, check box or radio button laid out before the box, with no other
  // number box between them.
  QList<QWidget *> laidOut;
  if (parentWidget() && parentWidget()->layout()) widgetsInOrder(parentWidget()->layout(), laidOut);
  for (qsizetype i = laidOut.indexOf(const_cast<TNumberBox *>(this)) - 1; i >= 0; --i) {
    if (qobject_cast<TNumberBox *>(laidOut[i])) break;
    if (isCaptionControl(laidOut[i])) return captionText(laidOut[i]);
  }
  return QString();
}

bool TNumberBox::evaluateTextOrTell() {
  try {
    evaluateText();
    return true;
  } catch (const EExpressionError &e) {
    tellRefused(QString::fromUtf8(e.what()));
    return false;
  }
}

void TNumberBox::tellRefused(const QString &message, bool left) {
  const QString name = caption();
  const QString text = name.isEmpty() ? message : name + QStringLiteral(": ") + message;
  if (TEditorUi *ui = editorUiOf(this)) {
    // A refusal takes the line even from a held message: it is what the user must see.
    ui->endHeldStatusText();
    THoldUntilNextInput::hold(*ui, text, left);
  }
  emit told(text);
}

void TNumberBox::keyPressEvent(QKeyEvent *event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter) replaceHeldLimitMessage();
  if (enter && isSignalConnected(QMetaMethod::fromSignal(&TNumberBox::enterPressed))) {
    event->accept();
    pressEnter();
    return;
  }
  if (event->key() == Qt::Key_Escape && FLeavesOnEnter) {
    // The typing is dropped and the box left; Escape then goes on to the window as before.
    leave();
    event->ignore();
    return;
  }
  QDoubleSpinBox::keyPressEvent(event);
}

void TNumberBox::pressEnter() {
  const QPointer<TNumberBox> self(this);
  if (isSignalConnected(QMetaMethod::fromSignal(&TNumberBox::enterPressed))) {
    emit enterPressed();
  } else {
    try {
      evaluateText();
    } catch (const EExpressionError &) {
      // Nobody to tell: the box keeps its value and shows it again.
      lineEdit()->setText(prefix() + textFromValue(value()) + suffix());
    }
  }
  if (self && FLeavesOnEnter) leave();
}

void TNumberBox::leave() {
  // A text the owner refused (or Escape dropped) shows the value kept again, and those
  // who read the text as it was typed read the box's own text.
  const bool restore = !showsItsValue();
  if (restore) lineEdit()->setText(prefix() + textFromValue(value()) + suffix());
  lineEdit()->deselect();
  if (hasFocus()) clearFocus();
  if (restore) emit typed(cleanText());
}

void TNumberBox::focusInEvent(QFocusEvent *event) {
  // A focus given to the box starts a new count of what was typed; one that only comes
  // back after a popup menu or from another window goes on with the count.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
    FTextAtFocus = lineEdit()->text();
    FTypedSinceFocus = false;
  }
  QDoubleSpinBox::focusInEvent(event);
}

void TNumberBox::focusOutEvent(QFocusEvent *event) {
  // Leaving the box evaluates what was typed; text that is not arithmetic is dropped.
  try {
    evaluateText();
  } catch (const EExpressionError &e) {
    // The spin box would read a leading number out of the text ("2" of "2*-3"): the text
    // goes back to the value kept. A box of the ribbon or the side panels says why on the
    // status line, as Return in it does, and so does a box that takes the overlay editor,
    // as the overlay editor left by a click does; not when a window coming over the box
    // (a message box telling of it) takes the focus.
    lineEdit()->setText(prefix() + textFromValue(value()) + suffix());
    const bool byWindow = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (FLeavesOnEnter || (property(kHookedProperty).toBool() && !byWindow))
      tellRefused(QString::fromUtf8(e.what()), true);
  }
  QDoubleSpinBox::focusOutEvent(event);
}

double TNumberBox::Value() const { return FHasExact && rounded(FExact) == value() ? FExact : value(); }
void TNumberBox::SetValue(double v) { setExactValue(v); }
double TNumberBox::Min() const { return FBeyondLimits ? FLimitMin : minimum(); }
double TNumberBox::Max() const { return FBeyondLimits ? FLimitMax : maximum(); }
void TNumberBox::SetRange(double min, double max) {
  FBeyondLimits = false;
  setRange(min, max);
}
int TNumberBox::DecimalDigits() const { return decimals(); }
void TNumberBox::SetDecimalDigits(int digits) { setDecimals(digits); }
double TNumberBox::Increment() const { return singleStep(); }
void TNumberBox::SetIncrement(double step) { setSingleStep(step); }
QString TNumberBox::Text() const { return cleanText(); }
bool TNumberBox::IsFocused() const { return hasFocus() || lineEdit()->hasFocus(); }
QString TNumberBox::Hint() const { return toolTip(); }
void TNumberBox::SetHint(const QString &hint) { setToolTip(hint); }

void TNumberBox::BeginUpdate() {
  if (FUpdateDepth++ == 0) setUpdatesEnabled(false);
}

void TNumberBox::EndUpdate() {
  if (FUpdateDepth > 0 && --FUpdateDepth == 0) setUpdatesEnabled(true);
}

void evaluateOnEnter(TNumberBox *box, QWidget *reportTo, std::function<void()> after) {
  QObject::connect(box, &TNumberBox::enterPressed, box, [box, target = QPointer<QWidget>(reportTo), after] {
    try {
      if (!box->cleanText().trimmed().isEmpty()) box->evaluateText();
      box->selectAll();
    } catch (const EExpressionError &e) {
      if (target) QMessageBox::critical(target, target->windowTitle(), QString::fromStdString(e.what()));
      return;
    }
    if (after && !box->enterFromTab()) after();
  });
}

// TGlobalEdit

TGlobalEdit::~TGlobalEdit() {
  // Widgets can only be freed while the application object exists.
  if (FEdit && QCoreApplication::instance()) delete FEdit.data();
}

void TGlobalEdit::NumberBoxOnClick(QObject *Sender) {
  auto *box = qobject_cast<QDoubleSpinBox *>(Sender);
  if (!box) return;
  setNumberBox(box);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        if (QLineEdit *field = GlobalEdit().Edit()) {
          field->setFocus(Qt::MouseFocusReason);
          field->selectAll();
        }
      },
      Qt::QueuedConnection);
}

QLineEdit *TGlobalEdit::setNumberBox(QDoubleSpinBox *nb) {
  if (FEdit) OnExit(FEdit);  // a field still open is finished as if left
  FNumberBox = nb;
  if (!nb) return nullptr;

  QWidget *parent = nb->parentWidget();
  auto *field = new QLineEdit(parent ? parent : nb);
  field->setGeometry(parent ? nb->geometry() : nb->rect());
  field->setFont(nb->font());
  field->setAlignment(nb->alignment());
  auto *numberBox = qobject_cast<TNumberBox *>(nb);
  const bool mixedNumbers = numberBox && numberBox->HoldsLength() && numberBox->LengthUnit() == umIN;
  field->setValidator(new TArithmeticValidator(mixedNumbers, field));
  field->setText(nb->cleanText());
  field->installEventFilter(new TOverlayFieldFilter(field));
  // Typing into the field counts as typing into the box (it ticks the box's check box).
  if (numberBox)
    QObject::connect(field, &QLineEdit::textEdited, numberBox, &TNumberBox::typed);
  field->show();
  field->raise();
  FEdit = field;
  return field;
}

bool TGlobalEdit::OnKeyDown(QObject *Sender, QKeyEvent *event) {
  Q_UNUSED(Sender);
  QLineEdit *field = FEdit;
  if (!field) return false;
  switch (event->key()) {
    case Qt::Key_Escape: {
      const bool edited = field->isModified();
      if (FNumberBox) field->setText(FNumberBox->cleanText());
      field->setProperty(kCancelledProperty, true);
      QPointer<TNumberBox> box = qobject_cast<TNumberBox *>(FNumberBox.data());
      leaveField(field);
      // Those who read the text as it was typed read the box's own text again.
      if (box && edited) emit box->typed(box->cleanText());
      return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      QPointer<TNumberBox> box = qobject_cast<TNumberBox *>(FNumberBox.data());
      if (!box) {
        leaveField(field);  // a plain spin box takes the field's value as it is left
        return true;
      }
      // Return counts as Enter in the box with the field's text typed into it: the box's
      // owner evaluates it and tells of a text it refuses as for a text typed into the
      // box itself. A box of the ribbon or the side panels is left after that, so that
      // the keys typed next reach the drawing; a dialog's box takes the focus with its
      // whole text selected.
      box->replaceHeldLimitMessage();
      const QString text = field->text();
      field->setProperty(kCancelledProperty, true);  // the box reads the text itself
      leaveField(field);
      if (!box) return true;
      if (text != box->cleanText()) box->editor()->setText(text);
      if (!box->leavesOnEnter() && box->isVisible() && box->isEnabled()) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
      }
      box->pressEnter();
      return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      // Return, then the next box opens (TNumberBox::pressTab).
      const int direction = tabDirection(event);
      QPointer<TNumberBox> box = qobject_cast<TNumberBox *>(FNumberBox.data());
      if (direction == 0 || !box) return false;
      const QString text = field->text();
      // Typed into since the field opened (even the same text again), or holding another.
      const bool changed = field->isModified() || text != box->cleanText();
      field->setProperty(kCancelledProperty, true);  // the box reads the text itself
      leaveField(field);
      if (!box) return true;
      if (text != box->cleanText()) box->editor()->setText(text);
      box->pressTab(direction > 0, changed);
      return true;
    }
    default:
      return false;
  }
}

void TGlobalEdit::Leave() {
  if (QLineEdit *field = FEdit) leaveField(field);
}

void TGlobalEdit::leaveField(QLineEdit *field) {
  field->clearFocus();
  // Without the focus (an inactive window) clearing it sends no focus-out.
  if (!field->property(kFinishedProperty).toBool()) OnExit(field);
}

void TGlobalEdit::OnExit(QObject *Sender) {
  if (FInOnExit) return;
  auto *field = qobject_cast<QLineEdit *>(Sender);
  if (!field || field->property(kFinishedProperty).toBool()) return;
  struct Guard {
    bool &flag;
    explicit Guard(bool &f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(FInOnExit);
  field->setProperty(kFinishedProperty, true);
  if (!field->property(kCancelledProperty).toBool()) {
    try {
      if (QDoubleSpinBox *box = FNumberBox) {
        auto *numberBox = qobject_cast<TNumberBox *>(box);
        if (!numberBox)
          box->setValue(TExpressionParser(QLatin1Char('.'), 2).ParseExpressionToFloat(field->text()));
        else if (field->text() != numberBox->cleanText())  // the box's own text is nothing typed
          numberBox->takeTyped(numberBox->evaluate(field->text()));
        if (box->isHidden() && box->parentWidget()) box->show();
      }
    } catch (const EExpressionError &e) {
      // A text that is not an expression leaves the box as it was, and those who read the
      // text as it was typed read the box's own text again. The status line says why.
      if (auto *numberBox = qobject_cast<TNumberBox *>(FNumberBox.data())) {
        emit numberBox->typed(numberBox->cleanText());
        numberBox->tellRefused(QString::fromUtf8(e.what()), true);
      }
    }
  }
  // The click that opened the field may have selected the box's text under it: a box left
  // without the focus shows none.
  if (QDoubleSpinBox *box = FNumberBox; box && !box->hasFocus())
    if (auto *text = box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly)) text->deselect();
  field->hide();
  if (FEdit == field) FEdit = nullptr;
  field->deleteLater();
}

TGlobalEdit &GlobalEdit() {
  static TGlobalEdit instance;
  return instance;
}

void HookNumberBoxes(const QList<QDoubleSpinBox *> &boxes) {
  for (QDoubleSpinBox *box : boxes) {
    if (!box || box->property(kHookedProperty).toBool()) continue;
    auto *text = box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    if (!text) continue;
    box->setProperty(kHookedProperty, true);
    text->installEventFilter(new TNumberBoxClickFilter(box));
  }
}

void turnChoicesByWheelOnlyWithFocus() {
  static QPointer<QObject> filter;
  if (filter || !qApp) return;
  filter = new TChoiceWheelFilter(qApp);
  qApp->installEventFilter(filter);
  // Choices polished before the filter came: given their focus rule now.
  for (QWidget *w : QApplication::allWidgets())
    if (isWheelChoice(w)) keepFocusFromWheel(w);
}

}  // namespace quillon
