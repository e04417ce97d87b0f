// Which holes lie on which paths: end points, the outline within 0.05 mm, hidden layers.
#include "stitching/hole_queries.h"

#include <gtest/gtest.h>

#include "model/shape.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

// Lines and holes are put into the fixture's document, then the tests check what a query returns
// and what it leaves behind: the FTemp_HasStichingHole mark on a path, or the hole count in the
// status text.
class HoleQueries : public test::EditorTest {};

TEST_F(HoleQueries, AnEndPointEndsTheSearchAndMarksOnlyThatPath) {
  TQN_Path *first = addLine({0, 0}, {10, 0});
  TQN_Path *second = addLine({10, 0}, {10, 10});
  TQN_Path *hole = addHole({10, 0});
  // The hole is the end of first and the start of second, so both would match; the earlier in the
  // list wins.
  EXPECT_TRUE(isHoleOnPaths({first, second}, *hole, kHoleOnPathTolerance));
  EXPECT_TRUE(first->FTemp_HasStichingHole);
  EXPECT_FALSE(second->FTemp_HasStichingHole);
}

TEST_F(HoleQueries, OutlineDistanceDecidesWithinTolerance) {
  struct Case {
    const char *name;
    float offset;
    bool on;
  };
  for (const Case &c : {Case{"on the line", 0.0f, true}, Case{"0.04 mm off", 0.04f, true},
                        Case{"0.06 mm off", 0.06f, false}, Case{"1 mm off", 1.0f, false}}) {
    SCOPED_TRACE(c.name);
    // The document is not cleared between cases, so only the new, still unmarked line is passed.
    TQN_Path *line = addLine({0, 0}, {20, 0});
    // x = 7.3 is far from both ends, which leaves the decision to the outline distance.
    TQN_Path *hole = addHole({7.3f, c.offset});
    EXPECT_EQ(isHoleOnPaths({line}, *hole, kHoleOnPathTolerance), c.on);
    EXPECT_EQ(line->FTemp_HasStichingHole, c.on);
  }
}

TEST_F(HoleQueries, EveryPathCarryingTheHoleIsMarked) {
  TQN_Path *a = addLine({0, 0}, {20, 0});
  TQN_Path *b = addLine({5, -5}, {5, 5});
  TQN_Path *far = addLine({0, 10}, {20, 10});
  // An end point of neither line, so the search goes on after a match.
  TQN_Path *hole = addHole({5, 0});
  EXPECT_TRUE(isHoleOnPaths({a, far, b}, *hole, kHoleOnPathTolerance));
  EXPECT_TRUE(a->FTemp_HasStichingHole);
  EXPECT_TRUE(b->FTemp_HasStichingHole);
  EXPECT_FALSE(far->FTemp_HasStichingHole);
}

TEST_F(HoleQueries, HolesOnHiddenLayersAreNotFoundAndTheCountIsShown) {
  doc().addLayer(1, QStringLiteral("hidden"), false);
  TQN_Path *line = addLine({0, 0}, {40, 0});
  std::vector<TQN_Path *> shown;
  for (int i = 1; i <= 3; ++i) shown.push_back(addHole({float(i) * 4.0f, 0}));
  // On the line, so only the hidden layer keeps it out; allStitchingHoles still counts it: 3 + 1 +
  // 1 = 5.
  addHole({20, 0}, 1);
  addHole({20, 3});  // off the line
  EXPECT_EQ(allStitchingHoles(doc()).size(), 5u);
  EXPECT_EQ(getHolesOnPaths(editor, {line}), shown);
  EXPECT_EQ(editor.statusInfo().texts().NumOfStitches, QStringLiteral("# of selected holes:3  "));
  // An empty path list still rewrites the count, from 3 to 0.
  EXPECT_TRUE(getHolesOnPaths(editor, {}).empty());
  EXPECT_EQ(editor.statusInfo().texts().NumOfStitches, QStringLiteral("# of selected holes:0  "));
}

}  // namespace
}  // namespace quillon
