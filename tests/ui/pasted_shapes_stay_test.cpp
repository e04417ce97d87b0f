// Pasted shapes follow the pointer until a click drops them; a command that places them by
// keys, the wheel or typed values (Escape, a flip, a nudge with Ctrl and an arrow, the
// rotation and scaling keys, Ctrl with the wheel, Move or Copy, a typed rotation) leaves them
// where it put them: a later wheel notch only zooms and a later click on an empty spot only
// selects. A tool's letter leaves them where they are too, and the next clicks do that
// tool's work. A rectangle drawn with the rectangle tool is selected, copied (Ctrl+C) and
// pasted (Ctrl+V) with real keys; each command runs as a user runs it.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/draw_palette.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/command_end.h"
#include "shell/undo.h"
#include "shell/ui/move_or_copy_dialog.h"
#include "support/focus_wait.h"
#include "support/next_modal.h"
#include "support/typing_window_fixture.h"
#include "support/user_wheel.h"

namespace quillon::test {

namespace pasted_shapes_stay_test {

// The two ends of a shape.
struct TEnds {
  TPointF Start, End;
};

// Where a command puts a point of the pasted shapes that the pointer holds at `at`.
using TPlacement = std::function<TPointF(TPointF p, TPointF at)>;

}  // namespace pasted_shapes_stay_test

class PastedShapesStay;

namespace pasted_shapes_stay_test {

struct TAfterPaste {
  const char *Name;
  bool Inches;
  // The command, with the pasted shapes following the pointer at `at` (millimetres).
  std::function<void(PastedShapesStay &, TPointF at)> Command;
  TPlacement Placement;
};

}  // namespace pasted_shapes_stay_test

using pasted_shapes_stay_test::TAfterPaste;
using pasted_shapes_stay_test::TEnds;
using pasted_shapes_stay_test::TPlacement;

class PastedShapesStay : public TypingWindowFixture, public ::testing::WithParamInterface<TAfterPaste> {
 public:
  // What the commands of the table do, as a user does it.
  using TypingWindowFixture::pressKey;
  using TypingWindowFixture::typeIntoOverlay;
  using MainWindowFixture::clickAt;
  // A wheel notch with `modifiers` over the drawing at a point in millimetres.
  void wheelAt(TPointF mm, int delta, Qt::KeyboardModifiers modifiers) {
    userWheel(window->pbox, at(mm).toPoint(), delta, modifiers);
  }
  void triggerMenuCommand(const char *name) { window->findAction(QString::fromLatin1(name))->trigger(); }

 protected:
  std::vector<TEnds> ends(std::size_t from) {
    std::vector<TEnds> result;
    const TShapeList &doc = editor().doc().PathList();
    for (int i = int(from); i < doc.Count(); ++i) result.push_back({doc[i]->StartPt(), doc[i]->EndPt()});
    return result;
  }
};

namespace pasted_shapes_stay_test {

void expectNear(TPointF actual, TPointF expected, const std::string &what) {
  EXPECT_NEAR(actual.X, expected.X, 1e-3) << what;
  EXPECT_NEAR(actual.Y, expected.Y, 1e-3) << what;
}

// Move or Copy by the distance typed into its two boxes (each clicked into and typed into
// as a user does), closed with a click on OK.
std::function<void(PastedShapesStay &, TPointF)> moveOrCopy(const char *x, const char *y) {
  return [x, y](PastedShapesStay &t, TPointF) {
    const bool worked = workNextModal<TfrmMoveOrCopy>(
        [&t] { t.pressKey(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); },
        [&t, x, y](TfrmMoveOrCopy &dialog) {
          t.typeIntoOverlay(dialog.nbDistanceX, QString::fromLatin1(x));
          t.typeIntoOverlay(dialog.nbDistanceY, QString::fromLatin1(y));
          QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    ASSERT_TRUE(worked);
  };
}

TPlacement movedBy(TPointF d) {
  return [d](TPointF p, TPointF) { return p + d; };
}

// Turned clockwise on the screen (y grows downward) by `degrees` about the point where the
// pointer holds the shapes, the middle of their frame.
TPlacement turnedBy(double degrees) {
  return [degrees](TPointF p, TPointF at) {
    const double a = degrees * 3.14159265358979323846 / 180.0, dx = p.X - at.X, dy = p.Y - at.Y;
    return TPointF(float(at.X + dx * std::cos(a) - dy * std::sin(a)), float(at.Y + dx * std::sin(a) + dy * std::cos(a)));
  };
}

// Scaled by `ratio` about the middle of their frame.
TPlacement scaledBy(double ratio) {
  return [ratio](TPointF p, TPointF at) {
    return TPointF(float(at.X + (p.X - at.X) * ratio), float(at.Y + (p.Y - at.Y) * ratio));
  };
}

std::vector<TAfterPaste> cases() {
  std::vector<TAfterPaste> rows;
  for (const bool inches : {false, true}) {
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m) {
      return [k, m](PastedShapesStay &t, TPointF) { t.pressKey(k, m); };
    };
    rows.push_back({"Escape", inches, key(Qt::Key_Escape, Qt::NoModifier), movedBy({0, 0})});
    // The flips turn the shapes about the middle of their frame, where the pointer holds them.
    rows.push_back({"FlipHorizontally", inches, key(Qt::Key_I, Qt::ControlModifier),
                    [](TPointF p, TPointF at) { return TPointF(2 * at.X - p.X, p.Y); }});
    rows.push_back({"FlipVertically", inches, key(Qt::Key_J, Qt::ControlModifier),
                    [](TPointF p, TPointF at) { return TPointF(p.X, 2 * at.Y - p.Y); }});
    // Half a turn typed into "Specify rotation angle".
    rows.push_back({"TypedRotation", inches,
                    [](PastedShapesStay &t, TPointF) {
                      const bool worked = workNextModal<QInputDialog>(
                          [&t] { t.triggerMenuCommand("actSpecifyRotationAngle"); },
                          [](QInputDialog &dialog) {
                            // Typed into the dialog's text box once it has the keyboard.
                            auto *box = qobject_cast<QLineEdit *>(waitForFocusInside(dialog));
                            ASSERT_NE(box, nullptr) << "the angle box never took the keyboard focus";
                            QTest::keyClicks(box, QStringLiteral("180"));
                            QTest::keyClick(box, Qt::Key_Return);
                          });
                      ASSERT_TRUE(worked);
                    },
                    [](TPointF p, TPointF at) { return TPointF(2 * at.X - p.X, 2 * at.Y - p.Y); }});
    // The nudges: 1 mm with Ctrl, 0.1 mm with Ctrl and Shift, whatever the unit shown.
    rows.push_back({"NudgeRight", inches, key(Qt::Key_Right, Qt::ControlModifier), movedBy({1, 0})});
    rows.push_back({"NudgeUpBySmallStep", inches, key(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier),
                    movedBy({0, -0.1f})});
    // "}" turns by 5 degrees clockwise, "[" by 1 degree back; Ctrl+"]" scales by 1 %.
    rows.push_back({"TurnFiveDegrees", inches, key(Qt::Key_BraceRight, Qt::ShiftModifier), turnedBy(5)});
    rows.push_back({"TurnOneDegreeBack", inches, key(Qt::Key_BracketLeft, Qt::NoModifier), turnedBy(-1)});
    rows.push_back({"ScaleUp", inches, key(Qt::Key_BracketRight, Qt::ControlModifier), scaledBy(1.01)});
    // Ctrl with a wheel notch away from the user turns by 1 degree counter-clockwise.
    rows.push_back({"CtrlWheel", inches,
                    [](PastedShapesStay &t, TPointF at) { t.wheelAt(at, 120, Qt::ControlModifier); },
                    turnedBy(-1)});
  }
  // Move or Copy without its copy tick: the pasted shapes go by the typed distance.
  rows.push_back({"MoveOrCopy", false, moveOrCopy("-40/2", "7.5"), movedBy({-40.0f / 2, 7.5f})});
  rows.push_back({"MoveOrCopy", true, moveOrCopy("-1 1/2", "1/8"), movedBy({-1.5f * 25.4f, 25.4f / 8})});
  // A click drops the pasted shapes where the pointer holds them.
  rows.push_back({"ClickDrops", false,
                  [](PastedShapesStay &t, TPointF at) { t.clickAt(at); },
                  movedBy({0, 0})});
  return rows;
}

}  // namespace pasted_shapes_stay_test

using pasted_shapes_stay_test::cases;
using pasted_shapes_stay_test::expectNear;

TEST_P(PastedShapesStay, WhereTheCommandLeftThemAfterAWheelNotchAndAClick) {
  const TAfterPaste &c = GetParam();
  if (c.Inches) chooseUnit(true);
  // A rectangle from (5, 5) to (20, 15), selected, copied.
  chooseTool(TTool::Rect);
  clickDrawing({5, 5});
  clickDrawing({20, 15});
  const std::size_t drawn = std::size_t(editor().doc().PathList().Count());
  ASSERT_GT(drawn, 0u);
  const std::vector<TEnds> originals = ends(0);
  float left = originals[0].Start.X, right = left, top = originals[0].Start.Y, bottom = top;
  for (const TEnds &e : originals)
    for (const TPointF p : {e.Start, e.End}) {
      left = std::min(left, p.X);
      right = std::max(right, p.X);
      top = std::min(top, p.Y);
      bottom = std::max(bottom, p.Y);
    }
  const TPointF middle((left + right) / 2, (top + bottom) / 2);
  moveTo({30, 40});
  pressKey(Qt::Key_A, Qt::ControlModifier);
  pressKey(Qt::Key_C, Qt::ControlModifier);

  // Pasted at the pointer, then carried along by it.
  moveTo({40, 12});
  pressKey(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(std::size_t(editor().doc().PathList().Count()), 2 * drawn);
  const TPointF held(60, 30);
  moveTo(held);
  c.Command(*this, held);

  // Where the command put the copy of each original end.
  std::vector<TEnds> expected;
  for (const TEnds &e : originals)
    expected.push_back({c.Placement(e.Start - middle + held, held), c.Placement(e.End - middle + held, held)});
  const auto expectPlaced = [&](const std::string &when) {
    const std::vector<TEnds> pasted = ends(drawn);
    ASSERT_EQ(pasted.size(), expected.size()) << when;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      expectNear(pasted[i].Start, expected[i].Start, when + ", start of shape " + std::to_string(i));
      expectNear(pasted[i].End, expected[i].End, when + ", end of shape " + std::to_string(i));
    }
  };
  expectPlaced("after the command");

  // A wheel notch over the drawing zooms in; a click on an empty spot deselects.
  const float scale = editor().view().FScale;
  ASSERT_GT(window->pbox->width(), 700);
  ASSERT_GT(window->pbox->height(), 500);
  userWheel(window->pbox, at({45, 45}).toPoint(), 120);
  EXPECT_GT(editor().view().FScale, scale);
  expectPlaced("after the wheel");
  clickAt({20, 45});
  expectPlaced("after the click");
  EXPECT_EQ(ends(0).size(), 2 * drawn);
  for (const TQN_Path *s : editor().doc().PathList()) EXPECT_FALSE(s->FSelected);

  // The last stored state holds the shapes as they are: undo and the file see them there.
  const TUndoState &state = editor().FUndoStore.FUndoList.back();
  ASSERT_EQ(state.Shapes.size(), 2 * drawn);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    expectNear(state.Shapes[drawn + i]->StartPt(), expected[i].Start, "stored start of shape " + std::to_string(i));
    expectNear(state.Shapes[drawn + i]->EndPt(), expected[i].End, "stored end of shape " + std::to_string(i));
  }
}

INSTANTIATE_TEST_SUITE_P(AfterPaste, PastedShapesStay, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<TAfterPaste> &info) {
                           return std::string(info.param.Name) + (info.param.Inches ? "Inches" : "Millimetres");
                         });

}  // namespace quillon::test

namespace quillon::test {

// After a paste, a tool's letter: the pasted shapes stay where the pointer held them, and
// the next two clicks draw a line with the line tool, in millimetres and in inches.
class PastedShapesThenTool : public TypingWindowFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(PastedShapesThenTool, StayAndTheNextClicksDrawALine) {
  if (GetParam()) chooseUnit(true);
  chooseTool(TTool::Rect);
  clickDrawing({5, 5});
  clickDrawing({20, 15});
  const int drawn = editor().doc().PathList().Count();
  ASSERT_GT(drawn, 0);
  moveTo({30, 40});
  pressKey(Qt::Key_A, Qt::ControlModifier);
  pressKey(Qt::Key_C, Qt::ControlModifier);
  moveTo({40, 12});
  pressKey(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(editor().doc().PathList().Count(), 2 * drawn);
  moveTo({60, 30});
  const auto pastedEnds = [&] {
    std::vector<TPointF> points;
    const TShapeList &doc = editor().doc().PathList();
    for (int i = drawn; i < 2 * drawn; ++i) points.insert(points.end(), {doc[i]->StartPt(), doc[i]->EndPt()});
    return points;
  };
  const std::vector<TPointF> held = pastedEnds();

  pressKey(Qt::Key_L);
  EXPECT_EQ(editor().tool().FTool, TTool::Line);
  const std::size_t steps = editor().FUndoStore.FUndoList.size();
  // The pointer goes on, and two clicks draw a line from (70, 50) to (90, 55).
  moveTo({80, 60});
  clickAt({70, 50});
  clickAt({90, 55});
  pressKey(Qt::Key_Escape);

  const std::vector<TPointF> after = pastedEnds();
  ASSERT_EQ(after.size(), held.size());
  for (std::size_t i = 0; i < held.size(); ++i) {
    EXPECT_NEAR(after[i].X, held[i].X, 1e-3) << "pasted point " << i;
    EXPECT_NEAR(after[i].Y, held[i].Y, 1e-3) << "pasted point " << i;
  }
  const TShapeList &doc = editor().doc().PathList();
  ASSERT_EQ(doc.Count(), 2 * drawn + 1);
  const TQN_Path *line = doc[doc.Count() - 1];
  EXPECT_TRUE(line->isKind(TShapeKind::Line));
  EXPECT_NEAR(line->StartPt().X, 70, 1e-3);
  EXPECT_NEAR(line->StartPt().Y, 50, 1e-3);
  EXPECT_NEAR(line->EndPt().X, 90, 1e-3);
  EXPECT_NEAR(line->EndPt().Y, 55, 1e-3);
  // The pasted shapes' place and the line are steps of their own: undo takes the line away
  // and leaves the pasted shapes where they stayed.
  EXPECT_GT(editor().FUndoStore.FUndoList.size(), steps);
  pressKey(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor().doc().PathList().Count(), 2 * drawn);
  const std::vector<TPointF> undone = pastedEnds();
  for (std::size_t i = 0; i < held.size() && i < undone.size(); ++i) {
    EXPECT_NEAR(undone[i].X, held[i].X, 1e-3) << "pasted point " << i << " after undo";
    EXPECT_NEAR(undone[i].Y, held[i].Y, 1e-3) << "pasted point " << i << " after undo";
  }
}

INSTANTIATE_TEST_SUITE_P(Units, PastedShapesThenTool, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return std::string(info.param ? "Inches" : "Millimetres");
                         });

}  // namespace quillon::test

namespace quillon::test {

// After a paste that follows the pointer, a key that takes the pasted shapes away or out of
// the selection (Delete, Backspace, undo, a line type's digit) ends the paste: the next
// click on a shape selects it, and a range drawn round a shape selects it, as with no paste;
// neither records an undo step, so the next undo still changes the drawing. Real keys and
// clicks; the pointer first follows the paste over the drawing.
namespace paste_then_key_test {

struct TKeyThenPointer {
  const char *Name;
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
  bool RangeDrag;  // else a click on the shape
};

}  // namespace paste_then_key_test

using paste_then_key_test::TKeyThenPointer;

class PasteEndedByAKey : public TypingWindowFixture, public ::testing::WithParamInterface<TKeyThenPointer> {
 protected:
  // Every shape as its kind, ends and line type, in order.
  std::vector<std::string> drawing() {
    std::vector<std::string> shapes;
    for (const TQN_Path *s : editor().doc().PathList())
      shapes.push_back(std::string(shapeKindName(s->FShapeType)) + " " + std::to_string(s->StartPt().X) + "," +
                       std::to_string(s->StartPt().Y) + " " + std::to_string(s->EndPt().X) + "," +
                       std::to_string(s->EndPt().Y) + " #" + std::to_string(s->FPalletIndex));
    return shapes;
  }
  static QPoint px(TPointF mm) { return QPoint(int(mm.X * 10), int(mm.Y * 10)); }
};

TEST_P(PasteEndedByAKey, TheNextClickOrRangeSelectsAsWithNoPaste) {
  const TKeyThenPointer &c = GetParam();
  chooseTool(TTool::Select);
  editor().display().FShowGrid = false;
  addLine({10, 10}, {40, 10});
  addLine({10, 30}, {40, 30});
  commandFinished(editor());
  // The upper line clicked, copied and pasted with the pointer at (60, 40) mm.
  QTest::mouseClick(window->pbox, Qt::LeftButton, Qt::NoModifier, px({25, 10}));
  settle();
  ASSERT_TRUE(editor().doc().PathList()[0]->FSelected);
  pressKey(Qt::Key_C, Qt::ControlModifier);
  QTest::mouseMove(window->pbox, px({60, 40}));
  settle();
  pressKey(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(editor().doc().PathList().Count(), 3);
  QTest::mouseMove(window->pbox, px({62, 44}));
  settle();
  ASSERT_TRUE(editor().pointer().FIsShapeDragging && editor().pointer().FIsPasted);

  // The key ends the paste: nothing follows the pointer any more.
  pressKey(c.Key, c.Modifiers);
  EXPECT_FALSE(editor().pointer().FIsShapeDragging);
  const std::size_t steps = undoSteps();
  const std::vector<std::string> before = drawing();

  // The lower line, clicked or ringed by a range drawn from an empty spot.
  if (c.RangeDrag) {
    QTest::mousePress(window->pbox, Qt::LeftButton, Qt::NoModifier, px({5, 24}));
    for (const TPointF p : {TPointF{15, 28}, TPointF{30, 33}, TPointF{45, 36}}) {
      QTest::mouseMove(window->pbox, px(p));
      settle();
    }
    QTest::mouseRelease(window->pbox, Qt::LeftButton, Qt::NoModifier, px({45, 36}));
  } else {
    QTest::mouseMove(window->pbox, px({26, 31}));
    settle();
    QTest::mouseClick(window->pbox, Qt::LeftButton, Qt::NoModifier, px({25, 30}));
  }
  settle();
  std::vector<TPointF> selected;
  for (const TQN_Path *s : editor().doc().PathList())
    if (s->FSelected) selected.push_back(s->StartPt());
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_NEAR(selected[0].X, 10, 1e-3);
  EXPECT_NEAR(selected[0].Y, 30, 1e-3);
  EXPECT_FALSE(editor().pointer().FIsShapeDragging);
  // Selecting changed nothing of the drawing and took no step: the next undo changes it.
  EXPECT_EQ(drawing(), before);
  EXPECT_EQ(undoSteps(), steps);
  pressKey(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_NE(drawing(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PasteEndedByAKey,
    ::testing::Values(TKeyThenPointer{"DeleteClick", Qt::Key_Delete, Qt::NoModifier, false},
                      TKeyThenPointer{"DeleteRange", Qt::Key_Delete, Qt::NoModifier, true},
                      TKeyThenPointer{"BackspaceClick", Qt::Key_Backspace, Qt::NoModifier, false},
                      TKeyThenPointer{"UndoClick", Qt::Key_Z, Qt::ControlModifier, false},
                      TKeyThenPointer{"UndoRange", Qt::Key_Z, Qt::ControlModifier, true},
                      TKeyThenPointer{"DigitClick", Qt::Key_2, Qt::NoModifier, false},
                      TKeyThenPointer{"DigitRange", Qt::Key_2, Qt::NoModifier, true}),
    [](const ::testing::TestParamInfo<TKeyThenPointer> &info) { return std::string(info.param.Name); });

}  // namespace quillon::test

namespace quillon::test {

// While a paste follows the pointer, a command that changes the selection (Ctrl+A, Ctrl+D)
// or asks a question ("*", Clear All, answered No or Yes) first places the pasted copy where
// it is, as Escape does: the pointer then carries nothing away, the original line stays
// where it was drawn, a click on it selects it, and the stored state holds the copy where
// it was placed. Real keys and clicks.
namespace paste_then_command_test {

struct TCommandDuringPaste {
  const char *Name;
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
  QMessageBox::StandardButton Answer;  // the button clicked in the question; NoButton: none asked
};

}  // namespace paste_then_command_test

using paste_then_command_test::TCommandDuringPaste;

// The select tool without the grid, and a shape copied and pasted with real keys.
class PasteFollowsFixture : public TypingWindowFixture {
 protected:
  void SetUp() override {
    TypingWindowFixture::SetUp();
    chooseTool(TTool::Select);
    editor().display().FShowGrid = false;
  }
  // The shape at `on` clicked, copied (Ctrl+C) and pasted (Ctrl+V) with the pointer at
  // `pasteAt`, then carried on to `carryTo`: the pasted copy, the drawing's last shape, as it
  // follows the pointer; none when nothing was pasted or the copy did not follow.
  const TQN_Path *copyPasteAndCarry(TPointF on, TPointF pasteAt, TPointF carryTo) {
    const int drawn = editor().doc().PathList().Count();
    clickAt(on);
    pressKey(Qt::Key_C, Qt::ControlModifier);
    moveTo(pasteAt);
    pressKey(Qt::Key_V, Qt::ControlModifier);
    if (editor().doc().PathList().Count() != drawn + 1) return nullptr;
    const TQN_Path *copy = editor().doc().PathList()[drawn];
    const TPointF pasted = copy->StartPt();
    moveTo(carryTo);
    const bool follows = editor().pointer().FIsShapeDragging && editor().pointer().FIsPasted;
    return follows && calcDistance(copy->StartPt(), pasted) > 1.0f ? copy : nullptr;
  }
};

class PastePlacedBeforeACommand : public PasteFollowsFixture,
                                  public ::testing::WithParamInterface<TCommandDuringPaste> {
 protected:
  static void expectLine(const TQN_Path &s, TPointF start, TPointF end, const std::string &what) {
    EXPECT_NEAR(s.StartPt().X, start.X, 1e-3) << what;
    EXPECT_NEAR(s.StartPt().Y, start.Y, 1e-3) << what;
    EXPECT_NEAR(s.EndPt().X, end.X, 1e-3) << what;
    EXPECT_NEAR(s.EndPt().Y, end.Y, 1e-3) << what;
  }
};

TEST_P(PastePlacedBeforeACommand, TheOriginalStaysAndTheCopyStaysWhereItWasPlaced) {
  const TCommandDuringPaste &c = GetParam();
  const TPointF start(20, 20), end(60, 20);
  addLine(start, end);
  commandFinished(editor());
  // Pasted at (60, 50), then carried to (70, 62) by the pointer.
  const TQN_Path *copy = copyPasteAndCarry({40, 20}, {60, 50}, {70, 62});
  ASSERT_NE(copy, nullptr) << "no pasted copy follows the pointer";
  const TPointF heldStart = copy->StartPt(), heldEnd = copy->EndPt();

  if (c.Answer == QMessageBox::NoButton) {
    pressKey(c.Key, c.Modifiers);
  } else {
    const bool asked = workNextModal<QMessageBox>([&] { pressKey(c.Key, c.Modifiers); },
                                                  [&c](QMessageBox &box) {
                                                    QAbstractButton *button = box.button(c.Answer);
                                                    ASSERT_NE(button, nullptr);
                                                    QTest::mouseClick(button, Qt::LeftButton);
                                                  });
    ASSERT_TRUE(asked) << "no question was asked";
    // The window is active again once the question has closed, as it is for a user.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  EXPECT_FALSE(editor().pointer().FIsShapeDragging) << "the paste still follows the pointer";

  // The pointer goes on over the drawing to the original line, and a click there.
  moveTo({80, 80});
  moveTo({41, 21});
  clickAt({40, 20});
  EXPECT_FALSE(editor().pointer().FIsShapeDragging);

  if (c.Answer == QMessageBox::Yes) {
    // Cleared; undo brings back the drawing as the question found it.
    EXPECT_EQ(editor().doc().PathList().Count(), 0);
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(editor().doc().PathList().Count(), 2);
    expectLine(*editor().doc().PathList()[0], start, end, "the original after undo");
    expectLine(*editor().doc().PathList()[1], heldStart, heldEnd, "the copy after undo");
    return;
  }
  const TShapeList &doc = editor().doc().PathList();
  ASSERT_EQ(doc.Count(), 2);
  expectLine(*doc[0], start, end, "the original");
  expectLine(*doc[1], heldStart, heldEnd, "the copy");
  EXPECT_TRUE(doc[0]->FSelected) << "the click did not select the original";
  EXPECT_FALSE(doc[1]->FSelected);
  // The last stored state holds the copy where it was placed: undo and the file see it there.
  const TUndoState &state = editor().FUndoStore.FUndoList.back();
  ASSERT_EQ(state.Shapes.size(), 2u);
  expectLine(*state.Shapes[0], start, end, "the stored original");
  expectLine(*state.Shapes[1], heldStart, heldEnd, "the stored copy");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PastePlacedBeforeACommand,
    ::testing::Values(TCommandDuringPaste{"SelectAll", Qt::Key_A, Qt::ControlModifier, QMessageBox::NoButton},
                      TCommandDuringPaste{"DeselectAll", Qt::Key_D, Qt::ControlModifier, QMessageBox::NoButton},
                      TCommandDuringPaste{"ClearAllAnsweredNo", Qt::Key_Asterisk, Qt::NoModifier, QMessageBox::No},
                      TCommandDuringPaste{"ClearAllAnsweredYes", Qt::Key_Asterisk, Qt::NoModifier, QMessageBox::Yes}),
    [](const ::testing::TestParamInfo<TCommandDuringPaste> &info) { return std::string(info.param.Name); });

// While a paste follows the pointer, Ctrl with the digit of the copy's line type hides that
// line type, which takes the copy out of the selection: the key ends the paste, and the
// next click on a shape of another line type selects it without a step of its own.
class PasteEndedByHidingItsLineType : public PasteFollowsFixture {};

TEST_F(PasteEndedByHidingItsLineType, TheKeyEndsThePasteAndTheNextClickSelects) {
  addLine({10, 10}, {40, 10});
  // A line of line type #02 below it.
  auto other = std::make_unique<TQN_Path>(1, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid,
                                          editor().doc().PathList().getNextID());
  other->drawLinePath({10, 30}, {40, 30});
  TQN_Path *lower = editor().doc().add(std::move(other), 0);
  commandFinished(editor());
  const TQN_Path *pasted = copyPasteAndCarry({25, 10}, {60, 40}, {62, 44});
  ASSERT_NE(pasted, nullptr) << "no pasted copy follows the pointer";
  const TQN_Path &copy = *pasted;
  ASSERT_EQ(copy.FPalletIndex, 0);
  const TPointF heldStart = copy.StartPt();

  pressKey(Qt::Key_1, Qt::ControlModifier);
  ASSERT_FALSE(editor().pen().FPalletList[0]->FIsVisible) << "Ctrl+1 did not hide line type #01";
  EXPECT_FALSE(copy.FSelected);
  EXPECT_FALSE(editor().pointer().FIsShapeDragging) << "the paste still follows the pointer";
  const std::size_t steps = undoSteps();

  moveTo({26, 31});
  clickAt({25, 30});
  EXPECT_TRUE(lower->FSelected) << "the click did not select the line of line type #02";
  EXPECT_FALSE(editor().pointer().FIsShapeDragging);
  EXPECT_EQ(undoSteps(), steps);
  EXPECT_NEAR(copy.StartPt().X, heldStart.X, 1e-3);
  EXPECT_NEAR(copy.StartPt().Y, heldStart.Y, 1e-3);
}

}  // namespace quillon::test
