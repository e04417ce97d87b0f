// The key table of the main window, key by key: each key is pressed over the drawing box of
// a new window, after the case's setup, and the case checks the key's effect.
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "edit/path_objects.h"
#include "model/draw_palette.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "stitching/sewing_order.h"
#include "tools/tool_change.h"

namespace quillon {

// Drives a newly built main window with one key per test and compares the editor's state before
// and after. keyCases() builds the table, mostly through small factories for kinds of effect such
// as flipping a flag, choosing a tool or scaling a line. Each case's setup prepares the drawing,
// records what it needs and returns a check that holds those values. The test body runs the setup,
// sends press and release to the drawing box under a watch for modal windows, compares the
// window's name, then runs the check. The setup has to come before the key, since the check
// compares against what it recorded.
void writeAnsweredSettings();

namespace {

// Declared ahead because the two types need each other: TKeyCase names KeyWindow in its setup's
// signature, and KeyWindow takes TKeyCase as its parameter type.
class KeyWindow;
// A case's check, made by its setup (which can hold what it set up and the state before).
using TKeyCheck = std::function<void()>;

// An aggregate filled by position, so the order of the fields matters to each initializer below. A
// case that opens no window leaves off the last two fields; the empty Opens then stands for "no
// modal window expected".
struct TKeyCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores, as GoogleTest demands.
  std::string Name;
  // Qt::Key_unknown in the cases that identify the key by its text alone.
  Qt::Key Code;
  QString Text;  // what the key types
  Qt::KeyboardModifiers Modifiers;
  // The returned check may hold pointers to shapes, which the document owns. Cases whose key
  // removes or joins shapes count the shapes or read the list again instead of keeping such
  // pointers.
  std::function<TKeyCheck(KeyWindow &)> Setup;
  // A key that opens a modal window: its name, and how the case answers it (any other
  // window that opens is closed unanswered, and the case fails).
  QString Opens = {};
  // Called while the window is still open, so it has to close the window itself.
  std::function<void(QWidget *)> Answer = {};
};

// GoogleTest makes a new fixture object for each case, so shapes and undo states do not carry over
// from one key to the next. The members are public because the setups and checks are lambdas
// outside the class.
class KeyWindow : public ::testing::TestWithParam<TKeyCase> {
 public:
  void SetUp() override {
    writeAnsweredSettings();
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("8")});
    window->show();
    settle();
  }
  // Runs after the test body, so the shape pointers and the fixture reference held by a check are
  // still valid when the check is called.
  void TearDown() override {
    window->hide();
    window.reset();
  }
  // Several rounds, since handling one round's events can post further ones. It does not wait for
  // timers that are not yet due.
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  TEditor &editor() { return window->editor(); }

  // Selected by default, as many of the keys act on the selection. The line goes straight into the
  // document without commandFinished, so cases that count undo states read the count after this
  // call. The document owns the line; the returned pointer is only borrowed.
  TQN_Path *addLine(TPointF a, TPointF b, bool selected = true) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
    s->drawLinePath(a, b);
    TQN_Path *line = editor().doc().add(std::move(s), 0);
    line->SetSelected(selected);
    return line;
  }
  // A stitching hole at c, unselected.
  TQN_Path *addHole(TPointF c) {
    auto s = std::make_unique<TQN_Path>(kStitchingHolePaletteIndex, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid,
                                        editor().doc().PathList().getNextID());
    s->drawDotPath(c, 0.5f);
    // Set after drawDotPath, so the shape ends as a hole whatever kind the drawing call gave it.
    // Start point and centre are both put on c for the same reason.
    s->FShapeType = TShapeKind::Hole;
    s->setStartPt(c);
    s->setCenter(c);
    return editor().doc().add(std::move(s), 0);
  }
  // Selection and support display are set independently, so the two J cases can tell a key that
  // acts on every curve from one that acts on the selected curve only.
  TQN_Path *addBezier(bool selected, bool supportShown) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
    s->drawBezierPath({0, 0}, {5, 5}, {10, 5}, {15, 0});
    TQN_Path *bezier = editor().doc().add(std::move(s), 0);
    bezier->SetSelected(selected);
    bezier->FShowBezierOffsetSupport = supportShown;
    return bezier;
  }
  int shapeCount() { return editor().doc().PathList().Count(); }
  // The cases compare this with an earlier reading, so it does not matter how many states a new
  // window starts with.
  std::size_t undoStates() { return editor().FUndoStore.FUndoList.size(); }

  // The modal window the key opens: its object name, after `answer` closed it.
  QString modalDuring(const std::function<void()> &press, const std::function<void(QWidget *)> &answer) {
    QString name;
    // Queued before the key is pressed, because a modal window can keep press() from returning
    // until it is closed; the timer then fires inside that window's event loop. With no window it
    // fires in pressKey's settle() and leaves the name empty. It captures locals by reference, so
    // it must fire before this function returns. It fires once, so a case can answer one window,
    // not a chain of them.
    QTimer::singleShot(0, [&] {
      if (QWidget *modal = QApplication::activeModalWidget()) {
        // An unnamed window would look like no window at all, as both give an empty string. The
        // class name stands in, which is why the message box case expects "QMessageBox".
        if (modal->objectName().isEmpty()) modal->setObjectName(QString::fromLatin1(modal->metaObject()->className()));
        // Read before the answer, since closing the window may also destroy it.
        name = modal->objectName();
        answer(modal);
      }
    });
    press();
    return name;
  }
  // The key pressed and released over the drawing box; the box passes it to the window.
  void pressKey() {
    const TKeyCase &c = GetParam();
    // Built by hand and sent directly, so code, text and modifiers arrive exactly as the case
    // lists them, whatever the keyboard layout, even with Qt::Key_unknown.
    QKeyEvent down(QEvent::KeyPress, c.Code, c.Modifiers, c.Text);
    QApplication::sendEvent(window->pbox, &down);
    // The scaling and turning cases expect their undo step only at the release, so the press alone
    // would not be enough.
    QKeyEvent up(QEvent::KeyRelease, c.Code, c.Modifiers, c.Text);
    QApplication::sendEvent(window->pbox, &up);
    settle();
  }

  std::unique_ptr<TfrmQuil> window;
};

// The direction of a line in degrees, y growing downward (clockwise on the screen is
// a growing angle).
double angleOf(const TQN_Path *line) {
  // The coordinates are widened to double before subtracting. A level line of 10 mm turned by 1
  // degree has its end about 0.175 lower than its start and 9.998 to the right, which gives +1.
  // The result lies between -180 and 180, far from the wrap for the turns of up to 5 degrees
  // tested here.
  return std::atan2(double(line->EndPt().Y) - line->StartPt().Y, double(line->EndPt().X) - line->StartPt().X) * 180.0 /
         std::numbers::pi;
}
double lengthOf(const TQN_Path *line) { return calcDistance(line->StartPt(), line->EndPt()); }

TEST_P(KeyWindow, KeyHasItsEffect) {
  const TKeyCase &c = GetParam();
  const TKeyCheck check = c.Setup(*this);
  // Events left over from the setup are handled now, so they are not mixed up with the effect of
  // the key.
  settle();
  // The answer is used only for the window the case names. Any other one is closed through its
  // "reject" slot, called by name because the window is known only as a QWidget; otherwise it
  // would stay open and could block the run.
  const QString opened = modalDuring([this] { pressKey(); }, [&c](QWidget *modal) {
    if (c.Answer && modal->objectName() == c.Opens)
      c.Answer(modal);
    else
      QMetaObject::invokeMethod(modal, "reject");
  });
  // An EXPECT, so the check still runs and reports the key's effect when the wrong window opened.
  EXPECT_EQ(opened, c.Opens);
  check();
}

// A key that switches a flag of the editor: the flag is the other way round after it.
TKeyCase flips(std::string name, Qt::Key code, QString text, std::function<bool(TEditor &)> flag,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier, std::function<void(KeyWindow &)> before = {}) {
  // `before` runs first, as it may itself change the flag; only then is the old value read. The
  // check needs no fixed starting value, only the opposite of what was read.
  return {std::move(name), code, std::move(text), modifiers, [flag, before](KeyWindow &w) -> TKeyCheck {
            if (before) before(w);
            const bool was = flag(w.editor());
            return [&w, flag, was] { EXPECT_EQ(flag(w.editor()), !was); };
          }};
}

// A key that chooses a tool (from another tool).
TKeyCase choosesTool(Qt::Key code, const char *text, TTool tool) {
  // Signs are not allowed in a test name, so they are written as their character code: "!" gives
  // ToolKey_Sign33 and "#" gives ToolKey_Sign35, while "v" gives ToolKey_v.
  const std::string key = QChar::fromLatin1(text[0]).isLetter() ? std::string(text) : "Sign" + std::to_string(int(text[0]));
  return {"ToolKey_" + key, code, QString::fromLatin1(text), Qt::NoModifier,
          [tool](KeyWindow &w) -> TKeyCheck {
            // Starts from a different tool, or the check would pass even if the key did nothing:
            // Arc when Line is expected, Line for all the others.
            sbToolsClick(w.editor(), tool == TTool::Line ? TTool::Arc : TTool::Line);
            return [&w, tool] {
              EXPECT_EQ(w.editor().tool().FTool, tool);
              EXPECT_TRUE(w.window->toolButton(tool)->isChecked());
            };
          }};
}

// A key that moves the selected line (0,0)-(10,0) by `dx` millimetres.
TKeyCase movesBy(std::string name, Qt::KeyboardModifiers modifiers, float dx) {
  return {std::move(name), Qt::Key_Right, {}, modifiers, [dx](KeyWindow &w) -> TKeyCheck {
            TQN_Path *line = w.addLine({0, 0}, {10, 0});
            return [line, dx] {
              EXPECT_NEAR(line->StartPt().X, dx, 1e-5);
              EXPECT_NEAR(line->EndPt().X, 10.0f + dx, 1e-5);
              EXPECT_FLOAT_EQ(line->StartPt().Y, 0.0f);
            };
          }};
}

// A key that scales the selected line of 10 mm about its middle by `ratio`, as one undo
// step taken at the key's release.
TKeyCase scalesBy(std::string name, Qt::Key code, QString text, Qt::KeyboardModifiers modifiers, double ratio) {
  // With a ratio of 1.05 the line grows to 10.5 mm and runs from -0.25 to 10.25, so its middle
  // stays at 5. Exactly one more undo state is expected for press and release together; a step at
  // each of them would give two.
  return {std::move(name), code, std::move(text), modifiers, [ratio](KeyWindow &w) -> TKeyCheck {
            TQN_Path *line = w.addLine({0, 0}, {10, 0});
            const std::size_t states = w.undoStates();
            return [&w, line, ratio, states] {
              EXPECT_NEAR(lengthOf(line), 10.0 * ratio, 1e-4);
              EXPECT_NEAR((line->StartPt().X + line->EndPt().X) / 2.0, 5.0, 1e-4);
              EXPECT_EQ(w.undoStates(), states + 1);
            };
          }};
}

// A key that turns the selected line by `degrees`, clockwise on the screen when positive,
// as one undo step taken at the key's release.
TKeyCase turnsBy(std::string name, Qt::Key code, QString text, double degrees) {
  // The line starts level, at angle 0, so its angle afterwards is the turn itself. The length
  // check makes sure that the bracket key without Ctrl does not scale as well.
  return {std::move(name), code, std::move(text), Qt::NoModifier, [degrees](KeyWindow &w) -> TKeyCheck {
            TQN_Path *line = w.addLine({0, 0}, {10, 0});
            const std::size_t states = w.undoStates();
            return [&w, line, degrees, states] {
              EXPECT_NEAR(angleOf(line), degrees, 1e-3);
              EXPECT_NEAR(lengthOf(line), 10.0, 1e-4);
              EXPECT_EQ(w.undoStates(), states + 1);
            };
          }};
}

// A key of the dimension tool that flips one of its boxes.
TKeyCase dimensionBox(const char *text, bool TPanelValues::*box) {
  // The tool is chosen first because the same letters do other things elsewhere: r and w choose
  // tools, s and i switch the ruler and the intersection marks. For "s" the setup turns the
  // single-line box on before flips() reads it, so that case expects it to go off.
  return flips(std::string("DimensionToolKey_") + text, Qt::Key_unknown, QString::fromLatin1(text),
               [box](TEditor &e) { return e.panel().*box; }, Qt::NoModifier, [](KeyWindow &w) {
                 sbToolsClick(w.editor(), TTool::DimensionLine);
                 w.editor().panel().chkDms_SingleLine = true;  // "Inside" needs it
               });
}

// A key whose command is still to come: the drawing, the view and the tool stay as they
// were, and no window opens.
TKeyCase stillToCome(const char *text) {
  return {std::string("StillToCome_") + text, Qt::Key_unknown, QString::fromLatin1(text), Qt::NoModifier,
          [](KeyWindow &w) -> TKeyCheck {
            // One selected line, so that a command acting on the selection would show up in the
            // shape count or the undo states.
            w.addLine({0, 0}, {10, 0});
            const bool grid = w.editor().display().FShowGrid, ruler = w.editor().display().FShowRuler;
            const TPointF offset = w.editor().view().FOffset;
            const std::size_t states = w.undoStates();
            return [&w, grid, ruler, offset, states] {
              EXPECT_EQ(w.shapeCount(), 1);
              EXPECT_EQ(w.undoStates(), states);
              EXPECT_EQ(w.editor().tool().FTool, TTool::Select);
              EXPECT_EQ(w.editor().display().FShowGrid, grid);
              EXPECT_EQ(w.editor().display().FShowRuler, ruler);
              EXPECT_EQ(w.editor().view().FOffset, offset);
            };
          }};
}

// Called when GoogleTest registers the tests, before any fixture exists. Work that touches a
// window therefore belongs in a case's setup lambda, not in this function's body.
std::vector<TKeyCase> keyCases() {
  std::vector<TKeyCase> cases;
  const auto add = [&](TKeyCase c) { cases.push_back(std::move(c)); };

  // Arrows: pan by 50 pixels; with Ctrl the selection moves.
  add({"ArrowPans", Qt::Key_Right, {}, Qt::NoModifier, [](KeyWindow &w) -> TKeyCheck {
         const TPointF offset = w.editor().view().FOffset;
         return [&w, offset] {
           EXPECT_FLOAT_EQ(std::fabs(w.editor().view().FOffset.X - offset.X), 50.0f);
           EXPECT_FLOAT_EQ(w.editor().view().FOffset.Y, offset.Y);
         };
       }});
  add(movesBy("CtrlArrowMoves1mm", Qt::ControlModifier, 1.0f));
  add(movesBy("CtrlShiftArrowMovesATenth", Qt::ControlModifier | Qt::ShiftModifier, 0.1f));
  add(movesBy("CtrlAltArrowMovesAHundredth", Qt::ControlModifier | Qt::AltModifier, 0.01f));

  // Function keys.
  add(flips("F5DimensionLines", Qt::Key_F5, {}, [](TEditor &e) { return e.display().FShowDimensionShapes; }));
  add(flips("F6StitchSimulation", Qt::Key_F6, {}, [](TEditor &e) { return e.options().ShowStitchPattern; }));
  // F6 on a broken sewing order relinks the holes, as a view of the document: no undo
  // state, and the document stays unchanged.
  add({"F6RelinksABrokenSewingOrderWithoutAStep", Qt::Key_F6, {}, Qt::NoModifier, [](KeyWindow &w) -> TKeyCheck {
         // Off beforehand, so that F6 switches the simulation on.
         w.editor().changeOptions().ShowStitchPattern = false;
         w.addLine({0, 0}, {40, 0}, false);
         std::vector<TQN_Path *> holes;
         // The numbers are positions in steps of 4 mm, listed in sewing order: the chain runs 0,
         // 24, 8, 36, 16 and so on to 40 mm, jumping back and forth along the line instead of
         // going from neighbour to neighbour.
         for (int i : {0, 6, 2, 9, 4, 1, 8, 3, 7, 5, 10}) holes.push_back(w.addHole({4.0f * float(i), 0.0f}));
         // Links each hole to its successor in both directions: 11 holes give 10 links, and the
         // ends of the chain get no link outward. The condition adds 1 on the left because size()
         // is unsigned.
         for (std::size_t k = 0; k + 1 < holes.size(); ++k) {
           holes[k]->FNextStitchID = holes[k + 1]->ID();
           holes[k + 1]->FPrevStitchID = holes[k]->ID();
         }
         commandFinished(w.editor());
         // Cleared after commandFinished, so the setup's own edits are not taken for a change made
         // by F6.
         w.editor().setDocumentChanged(false);
         // Confirms the starting point; with an order that was never broken, the check below would
         // prove nothing.
         EXPECT_TRUE(isStitchOrderBroken(w.editor().doc().PathList()));
         const std::size_t states = w.undoStates();
         return [&w, states] {
           EXPECT_TRUE(w.editor().options().ShowStitchPattern);
           EXPECT_FALSE(isStitchOrderBroken(w.editor().doc().PathList()));
           EXPECT_EQ(w.undoStates(), states);
           EXPECT_FALSE(w.editor().doc().PathList().IsChanged);
         };
       }});
  add(flips("F7PrintAreas", Qt::Key_F7, {}, [](TEditor &e) { return e.display().FShowPrintAreas; }));
  // Both lines are selected and share the corner (10, 0). The count is asserted before the list is
  // indexed, so a wrong count ends the check there.
  add({"F9JoinsIntoAPathObject", Qt::Key_F9, {}, Qt::NoModifier, [](KeyWindow &w) -> TKeyCheck {
         w.addLine({0, 0}, {10, 0});
         w.addLine({10, 0}, {10, 10});
         return [&w] {
           ASSERT_EQ(w.shapeCount(), 1);
           EXPECT_TRUE(w.editor().doc().PathList()[0]->isKind(TShapeKind::Other));
         };
       }});
  // The two lines stay and the joined shape is added: 2 + 1 = 3.
  add({"F10JoinsACopy", Qt::Key_F10, {}, Qt::NoModifier, [](KeyWindow &w) -> TKeyCheck {
         w.addLine({0, 0}, {10, 0});
         w.addLine({10, 0}, {10, 10});
         return [&w] { EXPECT_EQ(w.shapeCount(), 3); };
       }});
  add({"F8SeparatesAPathObject", Qt::Key_F8, {}, Qt::NoModifier, [](KeyWindow &w) -> TKeyCheck {
         w.addLine({0, 0}, {10, 0});
         w.addLine({10, 0}, {10, 10});
         actConvertToPathExecute(w.editor());
         // Selects whatever the joining left in the list, so the case does not depend on the
         // selection that command leaves behind.
         for (TQN_Path *s : w.editor().doc().PathList()) s->SetSelected(true);
         return [&w] {
           ASSERT_EQ(w.shapeCount(), 2);
           for (const TQN_Path *s : w.editor().doc().PathList()) EXPECT_TRUE(s->isKind(TShapeKind::Line));
         };
       }});

  // The bracket keys: with Ctrl they scale (Shift: in bigger steps), else they turn.
  add(scalesBy("CtrlBracketRightScalesUp1", Qt::Key_BracketRight, QStringLiteral("]"), Qt::ControlModifier, 1.01));
  // With Shift held the key arrives as the brace, in code as well as in text, so the case lists
  // "}" and not "]".
  add(scalesBy("CtrlShiftBracketRightScalesUp5", Qt::Key_BraceRight, QStringLiteral("}"),
               Qt::ControlModifier | Qt::ShiftModifier, 1.05));
  add(scalesBy("CtrlBracketLeftScalesDown1", Qt::Key_BracketLeft, QStringLiteral("["), Qt::ControlModifier, 0.99));
  add(scalesBy("CtrlShiftBracketLeftScalesDown5", Qt::Key_BraceLeft, QStringLiteral("{"),
               Qt::ControlModifier | Qt::ShiftModifier, 0.95));
  add(turnsBy("BracketRightTurns1", Qt::Key_BracketRight, QStringLiteral("]"), 1.0));
  add(turnsBy("BracketLeftTurnsBack1", Qt::Key_BracketLeft, QStringLiteral("["), -1.0));
  add(turnsBy("BraceRightTurns5", Qt::Key_BraceRight, QStringLiteral("}"), 5.0));
  add(turnsBy("BraceLeftTurnsBack5", Qt::Key_BraceLeft, QStringLiteral("{"), -5.0));

  // "+" and "-" with the stitch simulation shown and nothing selected: the thread.
  for (const auto &[name, code, text, change] :
       {std::tuple{"PlusThickensTheThread", Qt::Key_Plus, "+", 1.0f},
        std::tuple{"MinusThinsTheThread", Qt::Key_Minus, "-", -1.0f}}) {
    // A plain variable for the lambda to capture, in place of the structured binding. The
    // thickness goes from 3 to 4 with plus and to 2 with minus.
    const float step = change;
    add({name, code, QString::fromLatin1(text), Qt::NoModifier, [step](KeyWindow &w) -> TKeyCheck {
           w.editor().changeOptions().ShowStitchPattern = true;
           w.editor().changeOptions().StitchThickness = 3.0f;
           return [&w, step] { EXPECT_FLOAT_EQ(w.editor().options().StitchThickness, 3.0f + step); };
         }});
  }
  add({"EqualsCyclesTheStitchDisplay", Qt::Key_Equal, QStringLiteral("="), Qt::NoModifier,
       [](KeyWindow &w) -> TKeyCheck {
         // Both kinds shown is the starting point; one press is expected to hide the even stitches
         // and keep the odd ones. Only this first step of the cycle is checked.
         w.editor().panel().chkShowEvenStitches = w.editor().panel().chkShowOddStitches = true;
         return [&w] {
           EXPECT_FALSE(w.editor().panel().chkShowEvenStitches);
           EXPECT_TRUE(w.editor().panel().chkShowOddStitches);
         };
       }});
  add(flips("GreaterPathDirections", Qt::Key_Greater, QStringLiteral(">"),
            [](TEditor &e) { return e.display().FShowPathDirections; }));
  // The same flag as for ">": either key switches it both ways.
  add(flips("LessPathDirections", Qt::Key_Less, QStringLiteral("<"),
            [](TEditor &e) { return e.display().FShowPathDirections; }));

  // The tools' hot keys.
  add(choosesTool(Qt::Key_Exclam, "!", TTool::Trimming));
  add(choosesTool(Qt::Key_NumberSign, "#", TTool::DimensionLine));
  for (const auto &[code, text, tool] :
       {std::tuple{Qt::Key_V, "v", TTool::Arc},        std::tuple{Qt::Key_L, "l", TTool::Line},
        std::tuple{Qt::Key_D, "d", TTool::Dot},        std::tuple{Qt::Key_E, "E", TTool::Circle},
        std::tuple{Qt::Key_B, "b", TTool::Bezier},     std::tuple{Qt::Key_T, "t", TTool::Text},
        std::tuple{Qt::Key_P, "p", TTool::Stitch},     std::tuple{Qt::Key_X, "x", TTool::Mentori},
        std::tuple{Qt::Key_O, "o", TTool::Offset},     std::tuple{Qt::Key_C, "c", TTool::CenterLine},
        std::tuple{Qt::Key_M, "m", TTool::DistMarkLine}, std::tuple{Qt::Key_A, "a", TTool::Select},
        std::tuple{Qt::Key_R, "r", TTool::Rect},       std::tuple{Qt::Key_W, "w", TTool::TracingImage},
        std::tuple{Qt::Key_U, "u", TTool::LeatherSimulator}})
    add(choosesTool(code, text, tool));

  // With the dimension tool R, W, S and I flip its boxes.
  add(dimensionBox("r", &TPanelValues::chkDms_TextReverse));
  add(dimensionBox("w", &TPanelValues::chkDms_ArrowOnly));
  add(dimensionBox("s", &TPanelValues::chkDms_SingleLine));
  add(dimensionBox("i", &TPanelValues::chkDms_TextInside));

  // The other letters.
  add(flips("SMeasuringRuler", Qt::Key_S, QStringLiteral("s"), [](TEditor &e) { return e.display().FShowRuler; }));
  add(flips("IIntersectionMarks", Qt::Key_I, QStringLiteral("i"),
            [](TEditor &e) { return e.display().FShow_intersections; }));
  add(flips("QRadialRepeat", Qt::Key_Q, QStringLiteral("q"), [](TEditor &e) { return e.display().IsRadialRepeatMode; }));
  add(flips("GGrid", Qt::Key_G, QStringLiteral("g"), [](TEditor &e) { return e.display().FShowGrid; }));
  add({"FFixesTheRuler", Qt::Key_F, QStringLiteral("f"), Qt::NoModifier, [](KeyWindow &w) -> TKeyCheck {
         w.editor().display().FShowRuler = true;
         return [&w] { EXPECT_TRUE(w.editor().tool().FRulerFixed); };
       }});
  add({"CapitalJHidesEverySupportLine", Qt::Key_J, QStringLiteral("J"), Qt::ShiftModifier,
       [](KeyWindow &w) -> TKeyCheck {
         TQN_Path *a = w.addBezier(false, true);
         TQN_Path *b = w.addBezier(true, true);
         return [a, b] {
           EXPECT_FALSE(a->FShowBezierOffsetSupport);
           EXPECT_FALSE(b->FShowBezierOffsetSupport);
         };
       }});
  add({"SmallJSwitchesTheSelectedBeziersSupport", Qt::Key_J, QStringLiteral("j"), Qt::NoModifier,
       [](KeyWindow &w) -> TKeyCheck {
         TQN_Path *selected = w.addBezier(true, false);
         TQN_Path *other = w.addBezier(false, false);
         return [selected, other] {
           EXPECT_TRUE(selected->FShowBezierOffsetSupport);
           EXPECT_FALSE(other->FShowBezierOffsetSupport);
         };
       }});
  // The lines would meet at (15, 0), beyond both of them: 5 mm past the end of the level line and
  // 2 mm past the end of the upright one. Both ends have to move there.
  add({"ZExtendsTwoLinesToTheirIntersection", Qt::Key_Z, QStringLiteral("z"), Qt::NoModifier,
       [](KeyWindow &w) -> TKeyCheck {
         TQN_Path *across = w.addLine({0, 0}, {10, 0});
         TQN_Path *down = w.addLine({15, -10}, {15, -2});
         return [across, down] {
           EXPECT_NEAR(across->EndPt().X, 15.0f, 1e-4);
           EXPECT_NEAR(across->EndPt().Y, 0.0f, 1e-4);
           EXPECT_NEAR(down->EndPt().X, 15.0f, 1e-4);
           EXPECT_NEAR(down->EndPt().Y, 0.0f, 1e-4);
         };
       }});
  // The cast in the answer holds because the test body calls it only when the window's name is
  // "QMessageBox", which modalDuring takes from the class of an unnamed window.
  add({"StarClearsAllAfterAsking", Qt::Key_Asterisk, QStringLiteral("*"), Qt::NoModifier,
       [](KeyWindow &w) -> TKeyCheck {
         w.addLine({0, 0}, {10, 0});
         return [&w] { EXPECT_EQ(w.shapeCount(), 0); };
       },
       QStringLiteral("QMessageBox"),
       [](QWidget *box) { static_cast<QMessageBox *>(box)->button(QMessageBox::Yes)->click(); }});
  // The answer rejects the dialog just as the test body would for an unexpected window, but naming
  // the window in the case makes its opening the expected result.
  add({"EnterOpensTheSizeOfTheSelectedLine", Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier,
       [](KeyWindow &w) -> TKeyCheck {
         TQN_Path *line = w.addLine({0, 0}, {10, 0});
         return [line] { EXPECT_FLOAT_EQ(line->EndPt().X, 10.0f); };  // the dialog was cancelled
       },
       QStringLiteral("frmChangeShapeSize"), [](QWidget *dialog) { QMetaObject::invokeMethod(dialog, "reject"); }});
  // The keys count from 1 and the palette indexes from 0, so key 3 gives index 2.
  add({"DigitChoosesTheLineType", Qt::Key_3, QStringLiteral("3"), Qt::NoModifier, [](KeyWindow &w) -> TKeyCheck {
         return [&w] { EXPECT_EQ(w.editor().pen().FSelectedPalette, 2); };
       }});
  for (const auto &[name, code] :
       {std::pair{"DeleteDeletesTheSelection", Qt::Key_Delete}, std::pair{"BackspaceDeletesTheSelection", Qt::Key_Backspace}})
    add({name, code, {}, Qt::NoModifier, [](KeyWindow &w) -> TKeyCheck {
           // One line is selected and one is not, so a count of 1 tells the deletion from both a
           // key that does nothing (2) and one that clears the drawing (0).
           w.addLine({0, 0}, {10, 0});
           w.addLine({0, 10}, {10, 10}, false);
           return [&w] { EXPECT_EQ(w.shapeCount(), 1); };
         }});
  add({"EscapeDeselects", Qt::Key_Escape, {}, Qt::NoModifier, [](KeyWindow &w) -> TKeyCheck {
         TQN_Path *line = w.addLine({0, 0}, {10, 0});
         return [line] { EXPECT_FALSE(line->FSelected); };
       }});
  add(stillToCome("h"));
  add(stillToCome("y"));
  return cases;
}

// The last argument names each test after its case instead of its index, so a failure shows which
// key it concerns.
INSTANTIATE_TEST_SUITE_P(MainWindow, KeyWindow, ::testing::ValuesIn(keyCases()),
                         [](const ::testing::TestParamInfo<TKeyCase> &info) { return info.param.Name; });

}  // namespace
}  // namespace quillon
