// Commands driven as a user drives them (pointer presses, moves and releases, the menu
// commands), then undone and redone: the document comes back byte for byte, and the
// intersection records are those a fresh reading of the saved document computes.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <tuple>
#include <vector>

#include "model/intersection.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "render/rulers.h"
#include "render/stitch_simulation.h"
#include "shell/clipboard.h"
#include "shell/options.h"
#include "shell/project_file.h"
#include "shell/selection.h"
#include "shell/throttle.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "stitching/stitch_simulation_commands.h"
#include "stitching/thread_catalogue.h"
#include "support/editor_fixture.h"
#include "shell/command_end.h"
#include "tools/paste.h"
#include "tools/pointer.h"
#include "tools/tool_change.h"

namespace quillon {
namespace {

// A record as a fresh reading would give it: its point to 0.01 mm, its two shapes by ID
// (lower first) and whether they cross.
using TRecordKey = std::tuple<long long, long long, int, int, bool>;

std::vector<TRecordKey> recordKeys(const TIntersections &records) {
  std::vector<TRecordKey> keys;
  for (const TIntersection *r : records) {
    const int a = r->FPath1 ? r->FPath1->ID() : -1, b = r->FPath2 ? r->FPath2->ID() : -1;
    keys.emplace_back(std::llround(double(r->FPoint.X) * 100.0), std::llround(double(r->FPoint.Y) * 100.0),
                      std::min(a, b), std::max(a, b), r->FIsCrossing);
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Scale 10 px/mm, the drawing origin at pixel (100, 100), no grid.
class CommandUndoTest : public test::EditorTest {
 protected:
  CommandUndoTest() {
    editor.view().FScale = 10.0f;
    editor.view().FOffset = {100.0f, 100.0f};
    editor.view().FBoxWidth = 1200.0f;
    editor.view().FBoxHeight = 900.0f;
    editor.display().FShowGrid = false;
  }

  TPointF px(TPointF real) const { return realToVirtual(editor.view(), real); }
  void moveTo(TPointF real) {
    const TPointF p = px(real);
    pointerMove(editor, 0, p.X, p.Y);
  }
  // A click with the pointer moved there first.
  void clickAt(TPointF real) {
    moveTo(real);
    const TPointF p = px(real);
    pointerDown(editor, TMouseButton::Left, 0, p.X, p.Y);
    pointerUp(editor, TMouseButton::Left, 0, p.X, p.Y);
  }
  // A drag with the left button in moves of about 2 px, as a real pointer moves.
  void dragMm(TPointF from, TPointF to) {
    moveTo(from);
    const TPointF a = px(from), b = px(to);
    const int steps = std::max(1, int(std::hypot(b.X - a.X, b.Y - a.Y) / 2.0f));
    pointerDown(editor, TMouseButton::Left, 0, a.X, a.Y);
    for (int i = 1; i <= steps; ++i) {
      const float f = float(i) / float(steps);
      pointerMove(editor, 0, a.X + (b.X - a.X) * f, a.Y + (b.Y - a.Y) * f);
    }
    pointerUp(editor, TMouseButton::Left, 0, b.X, b.Y);
  }

  // Starts over with the shapes that `build` adds, stored as the first state.
  void startWith(const std::function<void()> &build) {
    sbToolsClick(editor, TTool::Select);
    editor.doc().clear();
    clearRedoHistory(editor);
    clearUndoHistory(editor);
    build();
    editor.doc().recalcAllIntersections();
    commandFinished(editor);
  }

  QByteArray saved() const { return projectFileBytes(editor); }
  // The records a fresh reading of the saved document computes.
  std::vector<TRecordKey> freshRecords() const {
    const QByteArray bytes = saved();
    const auto content =
        readProjectContent(editor, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return recordKeys(content->Document->intersections());
  }
  std::vector<TRecordKey> records() const { return recordKeys(editor.doc().intersections()); }

  // The hole whose centre lies at p (0.01 mm), or none.
  TQN_Path *holeAt(TPointF p) {
    for (TQN_Path *h : holes())
      if (std::fabs(h->Center().X - p.X) < 0.01f && std::fabs(h->Center().Y - p.Y) < 0.01f) return h;
    return nullptr;
  }

  // The lead-in (0,20)-(20,20) and the 40 x 24 rectangle at (20,20).
  void leadInAndRectangle() {
    addLine({0, 20}, {20, 20});
    addLine({20, 20}, {60, 20});
    addLine({60, 20}, {60, 44});
    addLine({60, 44}, {20, 44});
    addLine({20, 44}, {20, 20});
  }
};

// Every command that adds shapes, some of them changing shapes already there (a loop
// pricked on from the hole a route ended with links that hole to its own first hole):
// undo and redo give the document back byte for byte, its records those of a fresh
// reading.
TEST_F(CommandUndoTest, CommandsThatAddShapesComeBackByteForByteAfterUndoAndRedo) {
  struct Case {
    const char *name;
    std::function<void()> build;
    std::function<void()> run;
  };
  const auto stitchTool = [this] {
    chooseTestIron(4.0f);
    editor.panel().PitchMode = TPitchMode::Fixed;
    editor.panel().FixedPitchLen = 4.0f;
    sbToolsClick(editor, TTool::Stitch);
  };
  const Case cases[] = {
      {"line tool", [] {},
       [this] {
         sbToolsClick(editor, TTool::Line);
         clickAt({5, 5});
         clickAt({35, 15});
       }},
      {"rectangle tool", [this] { addLine({0, 10}, {50, 10}); },
       [this] {
         sbToolsClick(editor, TTool::Rect);
         clickAt({5, 5});
         clickAt({35, 25});
       }},
      {"a loop pricked alone", [this] { leadInAndRectangle(); },
       [&] {
         stitchTool();
         clickAt({40, 44});
       }},
      {"a loop pricked on from a route", [this] { leadInAndRectangle(); },
       [&] {
         stitchTool();
         clickAt({0, 20});
         clickAt({20, 20});
         clickAt({40, 20});
       }},
      {"a loop pricked on from a route that came down to its corner",
       [this] {
         addLine({20, 0}, {20, 20});
         addLine({20, 20}, {60, 20});
         addLine({60, 20}, {60, 44});
         addLine({60, 44}, {20, 44});
         addLine({20, 44}, {20, 20});
       },
       [&] {
         stitchTool();
         clickAt({20, 0});
         clickAt({20, 20});
         clickAt({40, 20});
       }},
      {"a route pricked on from a loop",
       [this] {
         leadInAndRectangle();
         addLine({60, 20}, {80, 20});
       },
       [&] {
         stitchTool();
         clickAt({40, 44});
         sbToolsClick(editor, TTool::Stitch);
         clickAt({60, 20});
         clickAt({80, 20});
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    startWith(c.build);
    const int before = doc().Count();
    c.run();
    ASSERT_GT(doc().Count(), before);
    const QByteArray done = saved();
    EXPECT_EQ(records(), freshRecords());

    actUndoExecute(editor);
    EXPECT_NE(saved(), done);
    actRedoExecute(editor);
    EXPECT_EQ(saved(), done);
    EXPECT_EQ(records(), freshRecords());
  }

  // The loop's first hole stays linked to the hole the route ended with, and back.
  startWith([this] { leadInAndRectangle(); });
  stitchTool();
  clickAt({0, 20});
  clickAt({20, 20});
  clickAt({40, 20});
  for (int step = 0; step < 2; ++step) {
    TQN_Path *end = holeAt({20, 20});
    TQN_Path *next = holeAt({24, 20});
    ASSERT_TRUE(end && next);
    EXPECT_EQ(end->FNextStitchID, next->ID());
    EXPECT_EQ(next->FPrevStitchID, end->ID());
    actUndoExecute(editor);
    actRedoExecute(editor);
  }
}

// Paste hands the shapes to the drag; a click drops them where the pointer took them:
// they get their records, and the drop is an undo step of its own.
TEST_F(CommandUndoTest, PastedShapesDroppedWithAClickGetTheirRecordsAndAnUndoStep) {
  TCopyBuffer buffer;
  startWith([this] {
    addLine({0, 0}, {20, 20});
    addLine({0, 20}, {20, 0});
  });
  actSelectAllExecute(editor);
  actCopyToClipboardExecute(editor, buffer);
  ASSERT_EQ(records().size(), 1u);

  moveTo({10, 10});
  ASSERT_TRUE(actPasteFromClipboardExecute(editor, buffer, virtualToReal(editor.view(), editor.pointer().FLastMousePos)));
  ASSERT_EQ(doc().Count(), 4);
  const std::size_t pasted = undoStates();
  moveTo({15, 10});
  moveTo({20, 10});
  clickAt({20, 10});

  EXPECT_FALSE(editor.pointer().FIsShapeDragging);
  EXPECT_FALSE(editor.pointer().FIsPasted);
  EXPECT_EQ(doc()[2]->StartPt(), TPointF(10.0f, 0.0f));
  EXPECT_EQ(doc()[3]->StartPt(), TPointF(10.0f, 20.0f));
  // The originals cross at (10, 10) and the pasted pair at (20, 10); the first pasted
  // line crosses the second original at (15, 5), the second touches the first's end.
  EXPECT_EQ(records().size(), 4u);
  EXPECT_EQ(records(), freshRecords());
  EXPECT_EQ(undoStates(), pasted + 1);
  const QByteArray dropped = saved();

  actUndoExecute(editor);
  EXPECT_EQ(doc()[2]->StartPt(), TPointF(0.0f, 0.0f));
  actRedoExecute(editor);
  EXPECT_EQ(doc()[2]->StartPt(), TPointF(10.0f, 0.0f));
  EXPECT_EQ(saved(), dropped);
  EXPECT_EQ(records(), freshRecords());
}

// Dragging the corner two selected lines share: the records are those of a fresh reading,
// with no crossing left where one line met the other before it moved, and the measuring
// ruler's way along the lines is their length.
TEST_F(CommandUndoTest, DraggingASharedCornerLeavesTheRecordsOfAFreshReading) {
  struct Case {
    TPointF corner, to;
  };
  const Case cases[] = {
      // The first line, moved, crosses where the second was: (40, 8) and (40, 18.18).
      {{40, 0}, {50, 10}},
      {{40, 0}, {44, 20}},
      // It does not.
      {{40, 0}, {30, 12}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.to.X << ", " << c.to.Y);
    startWith([&] {
      addLine({0, 0}, c.corner);
      addLine(c.corner, {40, 30});
    });
    actSelectAllExecute(editor);
    const std::size_t before = undoStates();
    dragMm(c.corner, c.to);
    ASSERT_EQ(doc()[0]->EndPt(), c.to);
    ASSERT_EQ(doc()[1]->StartPt(), c.to);
    EXPECT_EQ(undoStates(), before + 1);
    EXPECT_EQ(records(), freshRecords());

    TRulerRoute route;
    route.follow(editor.doc(), {0, 0}, {40, 30});
    ASSERT_TRUE(route.ReachesEnd);
    const double length = std::hypot(double(c.to.X), double(c.to.Y)) + std::hypot(40.0 - c.to.X, 30.0 - c.to.Y);
    EXPECT_NEAR(route.Length, length, 1e-3);

    const QByteArray dragged = saved();
    actUndoExecute(editor);
    actRedoExecute(editor);
    EXPECT_EQ(saved(), dragged);
  }
}

// A line's end dragged onto its other end would leave a line of no length: the line keeps
// its ends, no undo step is taken and the status line says why.
TEST_F(CommandUndoTest, ALineEndDroppedOnItsOtherEndIsRefused) {
  struct Case {
    TPointF from, to;
  };
  const Case cases[] = {{{20, 0}, {0, 0}}, {{0, 0}, {20, 0}}};
  for (const Case &c : cases) {
    startWith([this] { addLine({0, 0}, {20, 0}); });
    actSelectAllExecute(editor);
    const QByteArray before = saved();
    const std::size_t states = undoStates();
    ui.statusTexts.clear();
    dragMm(c.from, c.to);
    EXPECT_EQ(doc()[0]->StartPt(), TPointF(0.0f, 0.0f));
    EXPECT_EQ(doc()[0]->EndPt(), TPointF(20.0f, 0.0f));
    EXPECT_EQ(saved(), before);
    EXPECT_EQ(undoStates(), states);
    ASSERT_FALSE(ui.statusTexts.isEmpty());
    EXPECT_EQ(ui.statusTexts.last(), editor.tr(QStringLiteral("edgeDragZeroLength")));
    EXPECT_FALSE(ui.statusTexts.last().isEmpty());
  }
  // A drag that leaves the line a length is taken.
  startWith([this] { addLine({0, 0}, {20, 0}); });
  actSelectAllExecute(editor);
  const std::size_t states = undoStates();
  dragMm({20, 0}, {2, 0});
  EXPECT_EQ(doc()[0]->EndPt(), TPointF(2.0f, 0.0f));
  EXPECT_EQ(undoStates(), states + 1);
}

// Holes a state stored before F6 holds unlinked are linked again after undo and redo while
// the simulation is on, so that it draws them: the threads cover pixels again.
TEST_F(CommandUndoTest, UnderTheSimulationHolesAreLinkedAgainAfterUndoAndRedo) {
  InitThreadCatalog();
  const auto threadPixels = [this] {
    QImage image(700, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    drawStitchSimulation(editor, p, editor.view(), QRectF(0, 0, image.width(), image.height()));
    p.end();
    int covered = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) covered += qAlpha(image.pixel(x, y)) > 0;
    return covered;
  };
  // Holes pricked along a line, stored without their links (as a file of an older
  // version stores them).
  startWith([this] { addLine({5, 10}, {45, 10}); });
  chooseTestIron(4.0f);
  editor.panel().PitchMode = TPitchMode::Fixed;
  sbToolsClick(editor, TTool::Stitch);
  clickAt({5, 10});
  clickAt({45, 10});
  sbToolsClick(editor, TTool::Select);
  ASSERT_GE(holes().size(), 8u);
  for (TQN_Path *h : holes()) h->FPrevStitchID = h->FNextStitchID = -1;
  editor.doc().changedInPlace();
  commandFinished(editor);
  ASSERT_EQ(threadPixels(), 0);
  // A further step, stored with the holes unlinked.
  sbToolsClick(editor, TTool::Line);
  clickAt({5, 30});
  clickAt({45, 30});
  sbToolsClick(editor, TTool::Select);
  ASSERT_EQ(doc().Count(), int(holes().size()) + 2);

  actShowHideStitchingSimulatorExecute(editor);
  ASSERT_TRUE(editor.options().ShowStitchPattern);
  const int linked = threadPixels();
  ASSERT_GT(linked, 0);
  const QByteArray withLinks = saved();

  for (bool back : {true, false, true}) {
    SCOPED_TRACE(back ? "undo" : "redo");
    if (back)
      actUndoExecute(editor);
    else
      actRedoExecute(editor);
    for (TQN_Path *h : holes()) EXPECT_TRUE(h->FPrevStitchID >= 0 || h->FNextStitchID >= 0) << h->ID();
    EXPECT_EQ(threadPixels(), linked);
  }
  actRedoExecute(editor);
  EXPECT_EQ(saved(), withLinks);
  actUndoExecute(editor);

  // With the simulation off, undo leaves the stored links as they were.
  editor.keyThrottle().forgetKeys();
  actShowHideStitchingSimulatorExecute(editor);
  actRedoExecute(editor);
  actUndoExecute(editor);
  for (TQN_Path *h : holes()) EXPECT_EQ(h->FNextStitchID, -1);
}

}  // namespace
}  // namespace quillon
