/*
 * Drives the expression field that opens over a number box when it is clicked, and the unit and
 * locale rules of the box itself. GlobalEdit() is shared by the tests and serves one box at a
 * time: a click or setNumberBox lays a line edit over the box, and Return, Enter, focus loss or a
 * click on another box evaluates its text into the box, while Escape drops it. The closed field is
 * hidden at once but freed by a deferred delete, so tests flush that event before checking that it
 * is gone. Input is sent straight to the widgets as events.
 */
#include "shell/ui/number_box.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include "shell/length_units.h"
#include "shell/options.h"

namespace quillon {
namespace {

// A window with two hooked length boxes (0 to 1000 mm).
class NumberBoxOverlay : public ::testing::Test {
 protected:
  // Both boxes start at 5 with two decimals, which is the "5.00" and the fallback value 5 that the
  // tests expect.
  void SetUp() override {
    window.resize(300, 120);
    first = new TNumberBox(&window);
    second = new TNumberBox(&window);
    for (TNumberBox *box : {first, second}) {
      box->setRange(0, 1000);
      box->setDecimals(2);
      box->setValue(5);
    }
    first->setGeometry(10, 20, 120, 24);
    second->setGeometry(10, 60, 120, 24);
    window.show();
    HookNumberBoxes({first, second});
  }

  // GlobalEdit() outlives the fixture, so an open field is closed and freed here while its window
  // still exists; otherwise the next test would start with a leftover edit.
  void TearDown() override {
    if (QLineEdit *field = GlobalEdit().Edit()) GlobalEdit().OnExit(field);
    flushDeletes();
  }

  // processEvents alone does not run deferred deletes posted outside an event loop, so they are
  // sent explicitly.
  static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  static void press(QWidget *target, Qt::Key key, const QString &text = QString()) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &event);
  }

  // The events go to the line edit inside the box, because that child, not the spin box around it,
  // receives a real click there.
  static void click(TNumberBox *box) {
    const QPointF at(5, 5);
    QMouseEvent down(QEvent::MouseButtonPress, at, box->editor()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(box->editor(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, box->editor()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(box->editor(), &up);
  }

  // Only direct children of the window count: the boxes' own line edits lie one level deeper and
  // would otherwise be included.
  int visibleOverlays() const {
    int count = 0;
    for (QLineEdit *e : window.findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
      if (e->isVisible()) ++count;
    return count;
  }

  QWidget window;
  TNumberBox *first = nullptr;
  TNumberBox *second = nullptr;
};

TEST_F(NumberBoxOverlay, ClickLaysFieldOverTheBox) {
  click(first);
  QLineEdit *field = GlobalEdit().Edit();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(GlobalEdit().NumberBox(), first);
  EXPECT_EQ(field->parentWidget(), &window);
  EXPECT_EQ(field->geometry(), first->geometry());
  EXPECT_TRUE(field->isVisible());
  EXPECT_EQ(field->text().toStdString(), "5.00");
  QCoreApplication::processEvents();  // the queued step selects the whole text
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(field->selectedText().toStdString(), "5.00");
  // Hooking again adds no second click handler: one field only.
  HookNumberBoxes({first});
  GlobalEdit().OnExit(field);
  click(first);
  EXPECT_EQ(visibleOverlays(), 1);
}

TEST_F(NumberBoxOverlay, LeavingTheFieldAppliesTheExpression) {
  struct Case {
    const char *typed;
    Qt::Key key;
    double expected;
  };
  // Results pass through the box's range and decimals: 2000 is clamped to 1000 and 1/3 becomes
  // 0.33. Text that cannot be evaluated leaves the 5. So does "2*-3", which shows it is refused,
  // since -6 would be clamped to 0; a leading minus is accepted, as "-3+4" gives 1.
  const Case cases[] = {
      {"10+2.5", Qt::Key_Return, 12.5},  {"10+2.5", Qt::Key_Enter, 12.5}, {"10+2.5", Qt::Key_Escape, 5},
      {"(40-2*3)/2", Qt::Key_Return, 17}, {"2*-3", Qt::Key_Return, 5},    {"1/0", Qt::Key_Return, 5},
      {"", Qt::Key_Return, 5},            {"1.2.3", Qt::Key_Return, 5},   {"-3+4", Qt::Key_Return, 1},
      {"2000", Qt::Key_Return, 1000},     {"1/3", Qt::Key_Return, 0.33},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    first->setValue(5);
    GlobalEdit().NumberBoxOnClick(first);
    // The guarded pointer shows when the field dies. It must survive the key press, as it is still
    // handling that event when it closes.
    QPointer<QLineEdit> field = GlobalEdit().Edit();
    ASSERT_FALSE(field.isNull());
    QCoreApplication::processEvents();  // the field takes the focus
    ASSERT_TRUE(field->hasFocus());
    field->setText(QString::fromLatin1(c.typed));
    press(field, c.key);
    EXPECT_DOUBLE_EQ(first->value(), c.expected);
    EXPECT_EQ(GlobalEdit().Edit(), nullptr);  // the field is closed in every case
    ASSERT_FALSE(field.isNull());
    EXPECT_FALSE(field->isVisible());
    EXPECT_FALSE(field->hasFocus());
    flushDeletes();
    EXPECT_TRUE(field.isNull());  // and freed later
  }
}

TEST_F(NumberBoxOverlay, EscapeRestoresTheBoxText) {
  first->setValue(7.25);
  QLineEdit *field = GlobalEdit().setNumberBox(first);
  // 99 lies within the range, so applying it by mistake would show in the value.
  field->setText(QStringLiteral("99"));
  QPointer<QLineEdit> guard = field;
  press(field, Qt::Key_Escape);
  ASSERT_FALSE(guard.isNull());
  EXPECT_EQ(field->text().toStdString(), "7.25");
  EXPECT_DOUBLE_EQ(first->value(), 7.25);
}

TEST_F(NumberBoxOverlay, FocusLossCommitsAndAnotherClickFinishesTheField) {
  QLineEdit *field = GlobalEdit().setNumberBox(first);
  field->setText(QStringLiteral("3*4"));
  // Sending the event by hand makes the commit independent of whether the window is really active.
  QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(field, &out);
  EXPECT_DOUBLE_EQ(first->value(), 12);
  EXPECT_EQ(GlobalEdit().Edit(), nullptr);

  GlobalEdit().NumberBoxOnClick(first);
  GlobalEdit().Edit()->setText(QStringLiteral("7*3"));
  click(second);  // a click on another box ends the first edit
  EXPECT_DOUBLE_EQ(first->value(), 21);
  EXPECT_EQ(GlobalEdit().NumberBox(), second);
  ASSERT_NE(GlobalEdit().Edit(), nullptr);
  EXPECT_EQ(GlobalEdit().Edit()->geometry(), second->geometry());
  EXPECT_EQ(visibleOverlays(), 1);
}

// The field takes the characters the box itself takes: digits, the operators, brackets,
// the decimal point and comma, letters (of SQRT and units); blanks only in a length box
// that shows inches; nothing else.
TEST_F(NumberBoxOverlay, AcceptsOnlyArithmeticCharacters) {
  // The filter works on single characters, so the result need not be a valid expression. Of this
  // sequence ; $ = and % are dropped in both units, and the blank after the 2 stays only in
  // inches.
  const std::pair<Qt::Key, const char *> keys[] = {
      {Qt::Key_ParenLeft, "("}, {Qt::Key_1, "1"},         {Qt::Key_Plus, "+"},        {Qt::Key_AsciiCircum, "^"},
      {Qt::Key_2, "2"},         {Qt::Key_Space, " "},     {Qt::Key_Asterisk, "*"},    {Qt::Key_Comma, ","},
      {Qt::Key_Period, "."},    {Qt::Key_5, "5"},         {Qt::Key_ParenRight, ")"},  {Qt::Key_Slash, "/"},
      {Qt::Key_Minus, "-"},     {Qt::Key_3, "3"},         {Qt::Key_Semicolon, ";"},   {Qt::Key_Dollar, "$"},
      {Qt::Key_Equal, "="},     {Qt::Key_M, "m"},         {Qt::Key_Percent, "%"},
  };
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inches" : "mm");
    first->SetLengthUnit(inches ? umIN : umMM);
    QLineEdit *field = GlobalEdit().setNumberBox(first);
    field->clear();
    for (const auto &[key, text] : keys) press(field, key, QString::fromLatin1(text));
    EXPECT_EQ(field->text().toStdString(), inches ? "(1+^2 *,.5)/-3m" : "(1+^2*,.5)/-3m");
    // Escape closes the field without evaluating the text, so the next round opens a fresh one.
    press(field, Qt::Key_Escape);
    flushDeletes();
  }
  first->SetLengthUnit(umMM);
}

TEST(NumberBox, ServesTheUnitRules) {
  QWidget window;
  auto *box = new TNumberBox(&window);
  box->setRange(0, 1000);
  box->setDecimals(2);
  box->setSingleStep(1);
  box->setValue(10);
  // Starts at -1 so that a conversion that emits no valueChanged cannot pass for depth 0 or 1.
  int depthDuringChange = -1;
  QObject::connect(box, &QDoubleSpinBox::valueChanged, [&] { depthDuringChange = UnitConversionDepth; });

  TQN_Options options;
  options.SetUnitMode(umIN);
  ConvertNumberBoxesUnit({box}, options.LengthFormatSettings);
  EXPECT_EQ(depthDuringChange, 1);
  EXPECT_EQ(box->decimals(), 6);
  // 1000 / 25.4 rounded to six decimals.
  EXPECT_DOUBLE_EQ(box->maximum(), 39.370079);
  EXPECT_DOUBLE_EQ(box->singleStep(), 0.0625);
  // 10 mm is 0.3937 in, or 12.6 thirty-seconds, and lands on 13/32 = 0.40625.
  EXPECT_DOUBLE_EQ(box->value(), 0.40625);
  EXPECT_EQ(box->cleanText().toStdString(), "0.406250");
  EXPECT_TRUE(box->updatesEnabled());

  ShowBothUnitsHint(*box, options.LengthFormatSettings);
  // The millimetres come from the rounded inches: 0.40625 * 25.4 = 10.32.
  EXPECT_EQ(box->toolTip().toStdString(), "13/32 in (0.406250) (10.32 mm)");

  options.SetUnitMode(umMM);
  ConvertNumberBoxesUnit({box}, options.LengthFormatSettings);
  EXPECT_EQ(box->decimals(), 2);
  EXPECT_DOUBLE_EQ(box->minimum(), 0);
  EXPECT_DOUBLE_EQ(box->maximum(), 1000);
  EXPECT_DOUBLE_EQ(box->singleStep(), 1);
  // Exactly 10 again, not the 10.32 that converting the shown inches back would give, so a round
  // trip through inches loses nothing.
  EXPECT_DOUBLE_EQ(box->value(), 10);
  EXPECT_DOUBLE_EQ(GetNumberBoxMm(*box, umMM), 10);
  EXPECT_EQ(UnitConversionDepth, 0);
}

TEST(NumberBox, ShowsNumbersInTheCLocale) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // A widget takes the default locale when it is constructed, so the box must be created between
  // the two setDefault calls. The default is process-wide and is restored at once to keep other
  // tests unaffected.
  TNumberBox box;
  QLocale::setDefault(before);
  box.setRange(0, 100000);
  box.setDecimals(2);
  box.setValue(1234.5);
  EXPECT_EQ(box.Text().toStdString(), "1234.50");
}

}  // namespace
}  // namespace quillon
