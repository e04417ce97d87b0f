// Rounded corners between lines, extend-or-trim, and the rounding of every corner of a
// selection of lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "automation/mcp_routes.h"
#include "edit/corner_rounding.h"
#include "model/point_helpers.h"
#include "shell/command_end.h"
#include "shell/options.h"
#include "shell/project_file.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "support/editor_fixture.h"
#include "support/near_points.h"
#include "tools/pointer.h"
#include "tools/tool_change.h"

namespace quillon {
namespace {

using test::EditorTest;

int countKind(const TShapeList &list, TShapeKind kind) {
  int n = 0;
  for (const TQN_Path *s : list) n += s->isKind(kind) ? 1 : 0;
  return n;
}

TQN_Path *firstOfKind(const TShapeList &list, TShapeKind kind) {
  for (TQN_Path *s : list)
    if (s->isKind(kind)) return s;
  return nullptr;
}

TEST_F(EditorTest, AnLCornerRoundedWithRadiusFive) {
  TQN_Path *h = addLine({0, 0}, {20, 0}, 0, 2);
  TQN_Path *v = addLine({20, 0}, {20, 20}, 0, 5);  // the vertical leg's line type
  for (TQN_Path *s : {h, v}) {
    editor.beginEdit().computeRecords(s);
    s->SetSelected(true);
  }
  editor.panel().nbR = 5.0f;
  const std::size_t before = undoStates();
  applyMentori(editor);
  EXPECT_EQ(h->EndPt(), TPointF(15, 0));
  EXPECT_EQ(v->StartPt(), TPointF(20, 5));
  const TQN_Path *arc = firstOfKind(doc(), TShapeKind::Arc);
  ASSERT_NE(arc, nullptr);
  EXPECT_FLOAT_EQ(arc->Width(), 5.0f);
  EXPECT_NEAR(std::fabs(arc->SweepAngle()), 90.0f, 1e-3f);
  EXPECT_NEAR(arc->Center().X, 15.0f, 1e-4f);
  EXPECT_NEAR(arc->Center().Y, 5.0f, 1e-4f);
  EXPECT_EQ(arc->FPalletIndex, 5);
  EXPECT_EQ(undoStates(), before + 1);
  EXPECT_FALSE(h->FSelected);
}

TEST_F(EditorTest, CornerRoundingEdgeCases) {
  // A leg as long as the radius collapses and goes.
  TQN_Path *h = addLine({0, 0}, {5, 0});
  TQN_Path *v = addLine({5, 0}, {5, 20});
  for (TQN_Path *s : {h, v}) s->SetSelected(true);
  editor.panel().nbR = 5.0f;
  applyMentori(editor);
  EXPECT_FALSE(editor.doc().contains(h));
  EXPECT_EQ(countKind(doc(), TShapeKind::Arc), 1);

  // Parallel lines: the message, nothing else.
  editor.doc().clear();
  TQN_Path *a = addLine({0, 0}, {10, 0});
  TQN_Path *b = addLine({0, 5}, {10, 5});
  for (TQN_Path *s : {a, b}) s->SetSelected(true);
  applyMentori(editor);
  ASSERT_FALSE(ui.boxKeys.isEmpty());
  EXPECT_EQ(ui.boxKeys.back(), QStringLiteral("CantMentori"));
  EXPECT_EQ(countKind(doc(), TShapeKind::Arc), 0);

  // Grouped lines are never rounded.
  editor.doc().clear();
  TQN_Path *g1 = addLine({0, 0}, {10, 0});
  TQN_Path *g2 = addLine({10, 0}, {10, 10});
  for (TQN_Path *s : {g1, g2}) {
    s->FGroupID = 3;
    s->SetSelected(true);
  }
  applyMentori(editor);
  EXPECT_EQ(countKind(doc(), TShapeKind::Arc), 0);
}

TEST_F(EditorTest, CollinearSelectedLinesMergeWithoutLosingEitherPointer) {
  // Two selected pieces of one straight line: the first absorbs the second; no corner.
  TQN_Path *a = addLine({0, 0}, {10, 0});
  TQN_Path *b = addLine({10, 0}, {20, 0});
  for (TQN_Path *s : {a, b}) {
    editor.beginEdit().computeRecords(s);
    s->SetSelected(true);
  }
  applyMentori(editor);
  ASSERT_EQ(doc().Count(), 1);
  EXPECT_EQ(doc()[0]->StartPt(), TPointF(0, 0));
  EXPECT_EQ(doc()[0]->EndPt(), TPointF(20, 0));
}

// A card holder on one layer: a 100 x 70 back panel and a 100 x 45 pocket whose bottom
// line lies on the back panel's and whose sides lie on the panel's sides. Rounding the
// pocket's two bottom corners, by the corner tool or by the automation route and in either
// order, cuts only the pocket's lines: a line that overlaps another is no line to merge.
TEST_F(EditorTest, RoundingAPocketOnItsBackPanelKeepsEveryLine) {
  struct Way {
    const char *name;
    bool http;
    bool leftFirst;
  };
  const Way ways[] = {{"tool, left first", false, true},
                      {"tool, right first", false, false},
                      {"http, left first", true, true},
                      {"http, right first", true, false}};
  constexpr float r = 5.0f;
  editor.panel().nbR = r;
  const auto outline = [&] {
    double length = 0.0;
    for (const TQN_Path *s : doc()) {
      if (s->isKind(TShapeKind::Line)) length += calcDistance(s->StartPt(), s->EndPt());
      if (s->isKind(TShapeKind::Arc)) length += s->Width() * std::fabs(s->SweepAngle()) * std::numbers::pi / 180.0;
    }
    return length;
  };
  for (const Way &way : ways) {
    SCOPED_TRACE(way.name);
    editor.doc().clear();
    // Each rectangle drawn round from its top left corner; y grows downwards.
    const auto rectangle = [&](float top) {
      const TPointF c[] = {{0, top}, {100, top}, {100, 70}, {0, 70}};
      std::vector<TQN_Path *> sides;
      for (int i = 0; i < 4; ++i) sides.push_back(addLine(c[i], c[(i + 1) % 4]));
      return sides;
    };
    const std::vector<TQN_Path *> back = rectangle(0), pocket = rectangle(25);
    for (TQN_Path *s : doc()) editor.beginEdit().computeRecords(s);
    const double before = outline();
    ASSERT_NEAR(before, 340.0 + 290.0, 1e-3);

    TQN_Path *bottom = pocket[2];
    for (TQN_Path *side : way.leftFirst ? std::vector{pocket[3], pocket[1]} : std::vector{pocket[1], pocket[3]}) {
      if (way.http) {
        const TMcpReply reply = routeRequest(
            editor, {"POST", "/shapes/chamfer",
                     R"({"lineId1":)" + std::to_string(bottom->ID()) + R"(,"lineId2":)" + std::to_string(side->ID()) +
                         R"(,"radiusMm":5})"});
        EXPECT_EQ(reply.Body.rfind(R"({"ok":true,"arcId":)", 0), 0u) << reply.Body;
      } else {
        deselectAll(editor);
        bottom->SetSelected(true);
        side->SetSelected(true);
        ASSERT_TRUE(roundSelectedCorners(editor));
      }
    }
    for (const TQN_Path *s : back) ASSERT_TRUE(editor.doc().contains(s));
    for (const TQN_Path *s : pocket) ASSERT_TRUE(editor.doc().contains(s));
    EXPECT_EQ(countKind(doc(), TShapeKind::Line), 8);
    EXPECT_EQ(countKind(doc(), TShapeKind::Arc), 2);
    // The back panel is untouched; the pocket's bottom and sides lose the radius at each
    // rounded corner, and a quarter circle replaces the two cuts.
    EXPECT_EQ(back[2]->StartPt(), TPointF(100, 70));
    EXPECT_EQ(back[2]->EndPt(), TPointF(0, 70));
    EXPECT_NEAR(calcDistance(bottom->StartPt(), bottom->EndPt()), 100.0f - 2.0f * r, 1e-3f);
    EXPECT_NEAR(outline(), before - 2.0 * (2.0 * r - std::numbers::pi * r / 2.0), 1e-3);
  }
}

TEST_F(EditorTest, FourRectangleSidesRoundAsOneUndoStep) {
  // Drawn in order: top, right, bottom, left, each ending where the next begins.
  const TPointF corners[] = {{0, 0}, {40, 0}, {40, 30}, {0, 30}};
  std::vector<TQN_Path *> sides;
  for (int i = 0; i < 4; ++i) sides.push_back(addLine(corners[i], corners[(i + 1) % 4]));
  for (TQN_Path *s : sides) editor.beginEdit().computeRecords(s);
  commandFinished(editor);
  for (TQN_Path *s : sides) s->SetSelected(true);
  editor.panel().nbR = 5.0f;
  const std::size_t before = undoStates();

  ASSERT_TRUE(roundSelectedCorners(editor));
  EXPECT_EQ(undoStates(), before + 1);
  ASSERT_EQ(countKind(doc(), TShapeKind::Line), 4);
  ASSERT_EQ(countKind(doc(), TShapeKind::Arc), 4);
  // Every side is cut back 5 mm at both ends, and every arc is a quarter of radius 5
  // about a point 5 mm inside its corner.
  for (TQN_Path *s : sides) {
    ASSERT_TRUE(editor.doc().contains(s));
    const float full = s == sides[0] || s == sides[2] ? 40.0f : 30.0f;
    EXPECT_NEAR(calcDistance(s->StartPt(), s->EndPt()), full - 10.0f, 1e-3f);
  }
  std::vector<TPointF> centres;
  for (TQN_Path *s : doc()) {
    if (!s->isKind(TShapeKind::Arc)) continue;
    EXPECT_FLOAT_EQ(s->Width(), 5.0f);
    EXPECT_NEAR(std::fabs(s->SweepAngle()), 90.0f, 1e-3f);
    centres.push_back(s->Center());
  }
  for (TPointF inner : {TPointF(5, 5), TPointF(35, 5), TPointF(35, 25), TPointF(5, 25)}) {
    int found = 0;
    for (TPointF c : centres) found += calcDistance(c, inner) < 1e-3f ? 1 : 0;
    EXPECT_EQ(found, 1) << inner.X << "," << inner.Y;
  }

  // The one step takes the whole rounding back.
  actUndoExecute(editor);
  ASSERT_EQ(doc().Count(), 4);
  EXPECT_EQ(countKind(doc(), TShapeKind::Arc), 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(doc()[i]->StartPt(), corners[i]);
    EXPECT_EQ(doc()[i]->EndPt(), corners[(i + 1) % 4]);
  }
}

TEST_F(EditorTest, CanRoundCornerTable) {
  struct Case {
    TPointF A0, A1, B0, B1;
    bool Expected;
  };
  const Case cases[] = {
      {{0, 0}, {10, 0}, {10, 0}, {10, 10}, true},
      {{0, 0}, {10.001f, 5}, {10.004f, 5}, {20, 20}, true},  // equal after rounding to 0.01
      {{0, 0}, {10, 0}, {10, 0}, {20, 0}, false},            // collinear
      {{0, 0}, {10, 0}, {10, 1}, {10, 10}, false},           // apart
  };
  for (const Case &c : cases) {
    TQN_Path *a = addLine(c.A0, c.A1);
    TQN_Path *b = addLine(c.B0, c.B1);
    EXPECT_EQ(canRoundCorner(*a, *b), c.Expected);
  }
}

TEST_F(EditorTest, ExtendOrTrimMovesTheNearerEnds) {
  TQN_Path *a = addLine({0, 0}, {8, 0});
  TQN_Path *b = addLine({10, -5}, {10, -1});
  for (TQN_Path *s : {a, b}) s->SetSelected(true);
  const std::size_t before = undoStates();
  actExtendOrTrimLinesExecute(editor);
  EXPECT_EQ(a->EndPt(), TPointF(10, 0));
  EXPECT_EQ(b->EndPt(), TPointF(10, 0));
  EXPECT_EQ(undoStates(), before + 1);
  // They meet now: nothing more happens.
  actExtendOrTrimLinesExecute(editor);
  EXPECT_EQ(undoStates(), before + 1);
}

// A slot rounded fully at its ends with the corner tool's range selection: the radius is
// half the slot's narrow size, so the two roundings at each end cut its short side to
// nothing. That side leaves the drawing; no line of no length stays to be saved and then
// dropped by the next opening, so the document opened again holds the very shapes that
// were saved. In millimetres and at odd eighths of an inch (where a cut end lies on a half
// of the 0.01 mm grid), the slot lying and standing, drawn from either corner.
TEST_F(EditorTest, ASlotRoundedFullyAtItsEndsKeepsNoLineOfNoLength) {
  constexpr double kInch = 25.4;
  struct Slot {
    const char *name;
    bool inches;
    double left, top, width, height;  // mm; the radius is half the smaller size
  };
  const Slot cases[] = {
      {"1 3/4 x 1/4 in at (1/8, 1/2) in", true, 0.125 * kInch, 0.5 * kInch, 1.75 * kInch, 0.25 * kInch},
      {"1 3/4 x 1/4 in at (5/8, 1 1/8) in", true, 0.625 * kInch, 1.125 * kInch, 1.75 * kInch, 0.25 * kInch},
      {"1 3/4 x 1/4 in at (1 1/8, 1 3/8) in", true, 1.125 * kInch, 1.375 * kInch, 1.75 * kInch, 0.25 * kInch},
      {"2 1/8 x 3/8 in at (7/8, 1 1/8) in", true, 0.875 * kInch, 1.125 * kInch, 2.125 * kInch, 0.375 * kInch},
      {"45 x 6 mm at (12, 20) mm", false, 12.0, 20.0, 45.0, 6.0},
      {"40 x 7 mm at (10.5, 15.5) mm", false, 10.5, 15.5, 40.0, 7.0},
      {"44.45 x 6.35 mm at (3.175, 12.7) mm", false, 3.175, 12.7, 44.45, 6.35},
      {"1/4 x 1 3/4 in at (1/2, 1/8) in", true, 0.5 * kInch, 0.125 * kInch, 0.25 * kInch, 1.75 * kInch},
      {"6 x 45 mm at (20, 12) mm", false, 20.0, 12.0, 6.0, 45.0},
  };
  editor.view().FScale = 10.0f;
  editor.view().FOffset = {0.0f, 0.0f};
  editor.view().FBoxWidth = 1000.0f;
  editor.view().FBoxHeight = 800.0f;
  editor.display().FShowGrid = false;
  const auto px = [&](double x, double y) { return realToVirtual(editor.view(), {float(x), float(y)}); };
  const auto click = [&](TPointF p) {
    pointerMove(editor, 0, p.X, p.Y);
    pointerDown(editor, TMouseButton::Left, 0, p.X, p.Y);
    pointerUp(editor, TMouseButton::Left, 0, p.X, p.Y);
  };
  const auto drag = [&](TPointF from, TPointF to) {
    const int steps = std::max(1, int(std::hypot(to.X - from.X, to.Y - from.Y) / 2.0f));
    pointerDown(editor, TMouseButton::Left, 0, from.X, from.Y);
    for (int i = 1; i <= steps; ++i) {
      const float f = float(i) / float(steps);
      pointerMove(editor, 0, from.X + (to.X - from.X) * f, from.Y + (to.Y - from.Y) * f);
    }
    pointerUp(editor, TMouseButton::Left, 0, to.X, to.Y);
  };
  for (const Slot &s : cases)
    for (const bool fromTopLeft : {true, false}) {
      SCOPED_TRACE(testing::Message() << s.name << (fromTopLeft ? ", drawn from top-left" : ", drawn from bottom-right"));
      editor.doc().clear();
      editor.changeOptions().SetUnitMode(s.inches ? umIN : umMM);
      const double r = std::min(s.width, s.height) / 2.0, straight = std::max(s.width, s.height) - 2.0 * r;
      // The centres of the two end circles.
      const bool wide = s.width > s.height;
      const TPointF ends[] = {{float(s.left + r), float(s.top + r)},
                              {float(wide ? s.left + s.width - r : s.left + r), float(wide ? s.top + r : s.top + s.height - r)}};
      sbToolsClick(editor, TTool::Rect);
      const TPointF tl = px(s.left, s.top), br = px(s.left + s.width, s.top + s.height);
      click(fromTopLeft ? tl : br);
      click(fromTopLeft ? br : tl);
      ASSERT_EQ(doc().Count(), 4);
      sbToolsClick(editor, TTool::Mentori);
      editor.panel().nbR = float(r);
      drag(px(s.left - 5.0, s.top - 5.0), px(s.left + s.width + 5.0, s.top + s.height + 5.0));

      // The two long sides, cut back by the radius at both ends, and four quarter circles,
      // two about each end circle's centre.
      int lines = 0, arcs = 0, atEnds[2] = {0, 0};
      for (const TQN_Path *shape : doc()) {
        if (shape->isKind(TShapeKind::Line)) {
          ++lines;
          const float length = calcDistance(shape->StartPt(), shape->EndPt());
          EXPECT_FALSE(isSamePoint(shape->StartPt(), shape->EndPt(), 0.0f))
              << "a line of " << length << " mm at (" << shape->StartPt().X << ", " << shape->StartPt().Y << ")";
          EXPECT_NEAR(length, straight, 1e-3);
        }
        if (shape->isKind(TShapeKind::Arc)) {
          ++arcs;
          EXPECT_NEAR(shape->Width(), r, 1e-4);
          EXPECT_NEAR(std::fabs(shape->SweepAngle()), 90.0, 1e-2);
          for (int e = 0; e < 2; ++e) atEnds[e] += calcDistance(shape->Center(), ends[e]) < 1e-3f ? 1 : 0;
        }
      }
      EXPECT_EQ(lines, 2);
      EXPECT_EQ(arcs, 4);
      EXPECT_EQ(atEnds[0], 2);
      EXPECT_EQ(atEnds[1], 2);

      // Saved and opened again: the same shapes, end for end.
      const QByteArray bytes = projectFileBytes(editor);
      const std::unique_ptr<TProjectContent> opened =
          readProjectContent(editor, std::string_view(bytes.constData(), std::size_t(bytes.size())));
      ASSERT_TRUE(opened);
      const TShapeList &reread = opened->Document->PathList();
      EXPECT_EQ(reread.Count(), doc().Count());
      if (reread.Count() != doc().Count()) continue;
      for (int i = 0; i < doc().Count(); ++i) {
        EXPECT_EQ(reread[i]->FShapeType, doc()[i]->FShapeType) << i;
        EXPECT_TRUE(test::pointNear(reread[i]->StartPt(), doc()[i]->StartPt())) << i;
        EXPECT_TRUE(test::pointNear(reread[i]->EndPt(), doc()[i]->EndPt())) << i;
      }
    }
}

}  // namespace
}  // namespace quillon
