// The sewing order: holes ordered along their hosts and relinked, the vote between nearly
// equally near hosts, holes without host, the broken-order test, the repair before an undo
// state while the simulation is on view, the fix command and its automation route.
#include "shell/command_end.h"
#include "stitching/sewing_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "automation/mcp_routes.h"
#include "edit/move_shapes.h"
#include "exchange/repository_commands.h"
#include "model/document.h"
#include "model/shape.h"
#include "shell/deletion.h"
#include "shell/options.h"
#include "shell/project_file.h"
#include "shell/throttle.h"
#include "shell/tool_state.h"
#include "shell/undo.h"
#include "stitching/stitch_simulation_commands.h"
#include "support/editor_fixture.h"
#include "tools/document_commands.h"
#include "tools/tool_change.h"

namespace quillon {
namespace {

class SewingOrder : public test::EditorTest {
 public:
  // Open to the case tables' set-up functions.
  using test::EditorTest::addHole;
  using test::EditorTest::editor;

 protected:
  // The holes in the order their forward links visit them, from the first hole that has
  // no previous hole; stops at a hole seen before.
  std::vector<TQN_Path *> chainFrom(TQN_Path *head) const {
    std::vector<TQN_Path *> chain;
    for (TQN_Path *h = head; h && std::find(chain.begin(), chain.end(), h) == chain.end();) {
      chain.push_back(h);
      h = h->FNextStitchID == -1 ? nullptr : findShapeById(editor.doc().PathList(), h->FNextStitchID);
    }
    return chain;
  }
  // The heads of all chains (holes without a previous hole), in document order.
  std::vector<TQN_Path *> heads() const {
    std::vector<TQN_Path *> out;
    for (TQN_Path *h : holes())
      if (h->FPrevStitchID == -1) out.push_back(h);
    return out;
  }
  static std::vector<TPointF> centres(const std::vector<TQN_Path *> &chain) {
    std::vector<TPointF> out;
    for (const TQN_Path *h : chain) out.push_back(h->Center());
    return out;
  }
  // Holes at the points, in the permutation `order` of them (indices into `points`).
  std::vector<TQN_Path *> addHolesInOrder(const std::vector<TPointF> &points, const std::vector<int> &order) {
    std::vector<TQN_Path *> made;
    for (int i : order) made.push_back(addHole(points[static_cast<std::size_t>(i)]));
    return made;
  }

 public:
  void linkChain(const std::vector<TQN_Path *> &chain) {
    for (std::size_t i = 0; i < chain.size(); ++i) {
      chain[i]->FPrevStitchID = i > 0 ? chain[i - 1]->ID() : -1;
      chain[i]->FNextStitchID = i + 1 < chain.size() ? chain[i + 1]->ID() : -1;
    }
  }
  // `n` holes 4 mm apart along the x axis from the origin, not linked; with `idStep` the
  // IDs are 10, 10 + idStep, ...
  std::vector<TQN_Path *> row(int n, int idStep = 0) {
    std::vector<TQN_Path *> holes;
    for (int i = 0; i < n; ++i) {
      holes.push_back(addHole({4.0f * float(i), 0}));
      if (idStep > 0) holes.back()->updateId(10 + idStep * i);
    }
    return holes;
  }
  // row(n, idStep), linked in order.
  std::vector<TQN_Path *> linkedRow(int n, int idStep = 0) {
    std::vector<TQN_Path *> holes = row(n, idStep);
    linkChain(holes);
    return holes;
  }
};

void expectSamePoints(const std::vector<TPointF> &got, const std::vector<TPointF> &want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].X, want[i].X, 1e-4f) << "at " << i;
    EXPECT_NEAR(got[i].Y, want[i].Y, 1e-4f) << "at " << i;
  }
}

// A fixed shuffle of 11 positions.
const std::vector<int> kShuffled11 = {7, 2, 10, 0, 5, 9, 3, 1, 8, 6, 4};

TEST_F(SewingOrder, HolesOnOneLineRunFromItsStartToItsEnd) {
  struct Case {
    const char *name;
    TPointF from, to;
    bool descending;  // the holes run from x = 40 down to x = 0
  };
  for (const Case &c : {Case{"drawn left to right", {0, 0}, {40, 0}, false},
                        Case{"drawn right to left", {40, 0}, {0, 0}, true}}) {
    SCOPED_TRACE(c.name);
    editor.doc().clear();
    addLine(c.from, c.to);
    std::vector<TPointF> points;
    for (int i = 0; i <= 10; ++i) points.push_back({4.0f * float(i), 0.0f});
    const std::vector<TQN_Path *> given = addHolesInOrder(points, kShuffled11);
    EXPECT_EQ(reorderStitchesAlongShapes(editor.doc(), given), 11);

    ASSERT_EQ(heads().size(), 1u);
    std::vector<TPointF> want = points;
    if (c.descending) std::reverse(want.begin(), want.end());
    expectSamePoints(centres(chainFrom(heads().front())), want);
  }
}

TEST_F(SewingOrder, AClosedRectangleRunsRoundFromTheFirstHolesHostAndStaysOpen) {
  addLine({0, 0}, {40, 0});
  addLine({40, 0}, {40, 20});
  addLine({40, 20}, {0, 20});
  addLine({0, 20}, {0, 0});
  // Every 4 mm round the outline, corners once.
  std::vector<TPointF> bottom, right, top, left;
  for (int i = 0; i <= 10; ++i) bottom.push_back({4.0f * float(i), 0.0f});
  for (int i = 1; i <= 4; ++i) right.push_back({40.0f, 4.0f * float(i)});
  for (int i = 10; i >= 0; --i) top.push_back({4.0f * float(i), 20.0f});
  for (int i = 4; i >= 1; --i) left.push_back({0.0f, 4.0f * float(i)});
  // The first hole given lies on the top line; the others follow in a mixed order.
  std::vector<TQN_Path *> given{addHole({20, 20})};
  for (const auto *side : {&left, &bottom, &right, &top})
    for (TPointF p : *side)
      if (!(p.X == 20.0f && p.Y == 20.0f)) given.push_back(addHole(p));
  std::reverse(given.begin() + 1, given.end());
  EXPECT_EQ(reorderStitchesAlongShapes(editor.doc(), given), 30);

  // The corners go with the line more holes chose: both top corners with the top line,
  // both bottom corners with the bottom line. The walk starts on the top line (the first
  // hole's host), from its start, and goes round in the direction the lines are drawn.
  std::vector<TPointF> want = top;
  want.insert(want.end(), left.begin(), left.end());
  want.insert(want.end(), bottom.begin(), bottom.end());
  want.insert(want.end(), right.begin(), right.end());
  ASSERT_EQ(heads().size(), 1u);
  const std::vector<TQN_Path *> chain = chainFrom(heads().front());
  expectSamePoints(centres(chain), want);
  EXPECT_EQ(chain.back()->FNextStitchID, -1);  // 4 mm from the first hole, but not linked back
}

TEST_F(SewingOrder, SeamsFiftyMillimetresApartStayTwoChains) {
  addLine({0, 0}, {40, 0});
  addLine({0, 50}, {40, 50});
  std::vector<TQN_Path *> given;
  for (int i = 10; i >= 0; --i) {
    given.push_back(addHole({4.0f * float(i), 50.0f}));
    given.push_back(addHole({4.0f * float(i), 0.0f}));
  }
  reorderStitchesAlongShapes(editor.doc(), given);
  const std::vector<TQN_Path *> starts = heads();
  ASSERT_EQ(starts.size(), 2u);
  for (TQN_Path *head : starts) {
    const std::vector<TQN_Path *> chain = chainFrom(head);
    ASSERT_EQ(chain.size(), 11u);
    for (const TQN_Path *h : chain) EXPECT_EQ(h->Center().Y, head->Center().Y);
    EXPECT_EQ(head->Center().X, 0.0f);
  }
}

TEST_F(SewingOrder, HolesWithoutHostFollowByNearestNeighbour) {
  addLine({0, 0}, {40, 0});
  // Off the line by 0.65 mm and by 4.65 mm at its end: no host for either. They come
  // first in the list, yet follow the hosted holes, the nearer first.
  TQN_Path *far = addHole({40, 4.65f});
  TQN_Path *near = addHole({40, 0.65f});
  std::vector<TQN_Path *> given{far, near};
  for (int i = 0; i <= 10; ++i) given.push_back(addHole({4.0f * float(i), 0.0f}));

  const std::vector<THolePlace> places = findHoleHosts(doc(), given);
  EXPECT_EQ(places[0].Host, nullptr);
  EXPECT_EQ(places[1].Host, nullptr);
  EXPECT_NE(places[2].Host, nullptr);

  reorderStitchesAlongShapes(editor.doc(), given);
  ASSERT_EQ(heads().size(), 1u);
  const std::vector<TQN_Path *> chain = chainFrom(heads().front());
  ASSERT_EQ(chain.size(), 13u);
  EXPECT_EQ(chain[11], near);
  EXPECT_EQ(chain[12], far);

  // Without any host the first hole given starts the order.
  editor.doc().clear();
  TQN_Path *a = addHole({10, 0}), *b = addHole({0, 0}), *c = addHole({4, 0});
  reorderStitchesAlongShapes(editor.doc(), {a, b, c});
  EXPECT_EQ(chainFrom(a), (std::vector<TQN_Path *>{a, c, b}));
  EXPECT_EQ(a->FPrevStitchID, -1);
}

TEST_F(SewingOrder, AHoleBetweenTwoHostsGoesByVotesThenDistanceThenDocumentOrder) {
  struct Case {
    const char *name;
    TPointF hole;     // the hole whose host is asked
    int onFirst;      // other holes on the first line drawn
    int onSecond;     // and on the second
    bool swapOrder;   // the second line is drawn first
    int wantSecond;   // 1: the second line hosts the hole
  };
  // First line y = 0, second y = 0.15 (both from x = 0 to 40); or, for the junction
  // cases, two lines meeting end to end at (20, 0).
  const Case cases[] = {
      {"more holes chose the farther line", {30, 0.06f}, 0, 5, false, 1},
      {"equal votes: the nearer", {30, 0.06f}, 2, 3, false, 0},  // the hole itself votes for the first
      {"equal votes and distances: first drawn", {20, 0}, 1, 2, false, 0},
      {"equal votes and distances: first drawn, swapped", {20, 0}, 2, 1, true, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    editor.doc().clear();
    const bool junction = c.hole.Y == 0.0f;
    const auto drawFirst = [&] { return junction ? addLine({0, 0}, {20, 0}) : addLine({0, 0}, {40, 0}); };
    const auto drawSecond = [&] { return junction ? addLine({20, 0}, {40, 0}) : addLine({0, 0.15f}, {40, 0.15f}); };
    TQN_Path *first = nullptr, *second = nullptr;
    if (c.swapOrder) {
      second = drawSecond();
      first = drawFirst();
    } else {
      first = drawFirst();
      second = drawSecond();
    }
    std::vector<TQN_Path *> given{addHole(c.hole)};
    for (int i = 0; i < c.onFirst; ++i) given.push_back(addHole({2.0f + 4.0f * float(i), 0.0f}));
    const float secondY = junction ? 0.0f : 0.15f;
    for (int i = 0; i < c.onSecond; ++i) given.push_back(addHole({38.0f - 4.0f * float(i), secondY}));
    const std::vector<THolePlace> places = findHoleHosts(doc(), given);
    EXPECT_EQ(places[0].Host, c.wantSecond ? second : first);
  }
}

TEST_F(SewingOrder, MedianSpacingSamplesTheNearestNeighbourDistances) {
  EXPECT_EQ(medianHoleSpacing({}), 0.0f);
  EXPECT_EQ(medianHoleSpacing({addHole({0, 0})}), 0.0f);
  editor.doc().clear();
  // Nearest distances 4, 4, 4, 12 (the last is far off): the median is 4.
  std::vector<TQN_Path *> h{addHole({0, 0}), addHole({4, 0}), addHole({8, 0}), addHole({8, 12})};
  EXPECT_FLOAT_EQ(medianHoleSpacing(h), 4.0f);
  // 1000 scattered holes: every 6th is sampled (167 samples), each measured against all
  // the others.
  editor.doc().clear();
  std::vector<TQN_Path *> many;
  unsigned seed = 12345;
  const auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) % 100000) / 100.0f;  // 0 .. 1000 mm
  };
  for (int i = 0; i < 1000; ++i) {
    const float x = next();
    many.push_back(addHole({x, next()}));
  }
  std::vector<double> samples;
  for (std::size_t i = 0; i < many.size(); i += 6) {
    double best = 1e30;
    for (std::size_t k = 0; k < many.size(); ++k)
      if (k != i)
        best = std::min(best, std::hypot(double(many[i]->Center().X) - many[k]->Center().X,
                                         double(many[i]->Center().Y) - many[k]->Center().Y));
    samples.push_back(best);
  }
  ASSERT_EQ(samples.size(), 167u);
  std::sort(samples.begin(), samples.end());
  EXPECT_FLOAT_EQ(medianHoleSpacing(many), float(samples[83]));
}

TEST_F(SewingOrder, BrokenOrderCases) {
  struct Case {
    const char *name;
    // Builds the holes and their links; true when the order must be reported broken.
    bool (*setUp)(SewingOrder &t);
  };
  const Case cases[] = {
      {"two holes, one naming a missing hole",
       [](SewingOrder &t) {
         TQN_Path *a = t.addHole({0, 0});
         t.addHole({4, 0});
         a->FNextStitchID = 9999;
         return false;
       }},
      {"three holes, the outer two linked across the unlinked middle",
       [](SewingOrder &t) {
         TQN_Path *a = t.addHole({0, 0});
         t.addHole({4, 0});
         TQN_Path *c = t.addHole({8, 0});
         a->FNextStitchID = c->ID();
         c->FPrevStitchID = a->ID();
         return false;
       }},
      {"a chain in order",
       [](SewingOrder &t) {
         t.linkedRow(6);
         return false;
       }},
      {"a link names a deleted hole",
       [](SewingOrder &t) {
         t.editor.doc().remove(t.linkedRow(4)[3]);
         return true;
       }},
      {"a next hole more than three spacings away",
       [](SewingOrder &t) {
         std::vector<TQN_Path *> chain = t.row(4);
         chain.push_back(t.addHole({4.0f * 3 + 12.5f, 0}));
         t.linkChain(chain);
         return true;
       }},
      {"two unlinked holes within two spacings",
       [](SewingOrder &t) {
         t.linkedRow(4);
         t.addHole({0, 10});
         t.addHole({0, 18});
         return true;
       }},
      {"IDs far apart, linked in order",
       [](SewingOrder &t) {
         t.linkedRow(4, 500000);
         return false;
       }},
      {"IDs far apart, a link names a missing hole",
       [](SewingOrder &t) {
         t.linkedRow(4, 500000)[1]->FNextStitchID = 250000;
         return true;
       }},
      {"two unlinked holes farther apart",
       [](SewingOrder &t) {
         t.linkedRow(4);
         t.addHole({0, 10});
         t.addHole({0, 18.5f});
         return false;
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    editor.doc().clear();
    const bool broken = c.setUp(*this);
    EXPECT_EQ(isStitchOrderBroken(doc()), broken);
    EXPECT_EQ(ensureStitchOrder(editor.doc()), broken);
    EXPECT_FALSE(isStitchOrderBroken(doc()));
  }
}

TEST_F(SewingOrder, RepairDropsALinkToADeletedHoleAndRestoresAForwardLink) {
  TQN_Path *a = addHole({0, 0}), *b = addHole({4, 0}), *c = addHole({8, 0});
  linkChain({a, b, c});
  editor.doc().remove(c);
  a->FNextStitchID = -1;  // b still names a as its previous hole
  editor.doc().repairStitchLinks();
  EXPECT_EQ(b->FNextStitchID, -1);
  EXPECT_EQ(a->FNextStitchID, b->ID());
}

// Holes given out of order and linked wrongly, on one line.
class SewingOrderSnapshots : public SewingOrder {
 protected:
  void SetUp() override {
    addLine({0, 0}, {40, 0});
    std::vector<TPointF> points;
    for (int i = 0; i <= 10; ++i) points.push_back({4.0f * float(i), 0.0f});
    given = addHolesInOrder(points, kShuffled11);
    linkChain(given);  // far jumps: broken
    ASSERT_TRUE(isStitchOrderBroken(doc()));
  }
  std::vector<TQN_Path *> given;
};

TEST_F(SewingOrderSnapshots, AnUndoStateHoldsTheRepairedOrderWhileTheSimulationIsOnView) {
  struct Case {
    const char *name;
    void (*turnOn)(TEditor &e);
    bool repaired;
  };
  const Case cases[] = {
      {"simulation off", [](TEditor &) {}, false},
      {"simulation shown", [](TEditor &e) { e.changeOptions().ShowStitchPattern = true; }, true},
      {"leather simulator", [](TEditor &e) { e.tool().FTool = TTool::LeatherSimulator; }, true},
      {"a shape always shows it", [](TEditor &e) { e.doc().PathList().NumAlwaysShowStitchSimulator = 1; }, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    linkChain(given);
    editor.changeOptions().ShowStitchPattern = false;
    editor.tool().FTool = TTool::Select;
    doc().NumAlwaysShowStitchSimulator = 0;
    c.turnOn(editor);
    commandFinished(editor);
    EXPECT_EQ(isStitchOrderBroken(doc()), !c.repaired);
    // The stored state is the document as it now stands: undo then redo gives it back.
    actUndoExecute(editor);
    actRedoExecute(editor);
    EXPECT_EQ(isStitchOrderBroken(doc()), !c.repaired);
    given = holes();  // redo rebuilt the shapes
  }
}

TEST_F(SewingOrderSnapshots, ASnapshotAfterAddingStoresTheRelinkedHolesToo) {
  commandFinished(editor);
  editor.changeOptions().ShowStitchPattern = true;
  addHole({60, 30});
  commandFinishedAddingShapes(editor);
  EXPECT_FALSE(isStitchOrderBroken(doc()));
  actUndoExecute(editor);
  actRedoExecute(editor);
  EXPECT_FALSE(isStitchOrderBroken(doc()));
  EXPECT_EQ(holes().size(), 12u);
}

TEST_F(SewingOrderSnapshots, SwitchingTheSimulationOnRepairsTheOrder) {
  EXPECT_FALSE(setStitchSimulationShown(editor, false));
  EXPECT_TRUE(isStitchOrderBroken(doc()));
  EXPECT_TRUE(setStitchSimulationShown(editor, true));
  EXPECT_TRUE(editor.options().ShowStitchPattern);
  EXPECT_TRUE(editor.panel().ShowStitchPattern);
  EXPECT_FALSE(isStitchOrderBroken(doc()));

  // The leather-simulator button does the same.
  setStitchSimulationShown(editor, false);
  linkChain(given);
  sbToolsClick(editor, TTool::LeatherSimulator);
  EXPECT_FALSE(isStitchOrderBroken(doc()));
}

// Every way of putting the simulation on view with a broken order relinks the holes
// without an undo state or a change mark of its own (a thread request ends its own
// command, one state for its change): the state before takes the new links, so undo
// across a later command gives back the relinked document byte for byte, and redo the
// later one.
TEST_F(SewingOrderSnapshots, ARepairOnShowingTheSimulationTakesNoUndoStepOfItsOwn) {
  struct Case {
    const char *name;
    void (*turnOn)(TEditor &e);
    std::size_t steps;
  };
  const Case cases[] = {
      {"F6", [](TEditor &e) { actShowHideStitchingSimulatorExecute(e); }, 0},
      {"the check box",
       [](TEditor &e) {
         e.panel().ShowStitchPattern = true;
         chkShowStitchPatternChange(e);
       },
       0},
      {"the leather simulator", [](TEditor &e) { sbToolsClick(e, TTool::LeatherSimulator); }, 0},
      {"a thread request",
       [](TEditor &e) { EXPECT_EQ(routeRequest(e, {"POST", "/thread", R"({"cycleMm":6})"}).Status, 200); }, 1},
  };
  const auto hideSimulation = [this] {
    setStitchSimulationShown(editor, false);
    sbToolsClick(editor, TTool::Select);
  };
  float lineY = 30.0f;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    hideSimulation();
    linkChain(holes());  // the holes in their shuffled order: broken
    commandFinished(editor);
    editor.setDocumentChanged(false);
    ASSERT_TRUE(isStitchOrderBroken(doc()));
    const QByteArray broken = projectFileBytes(editor);
    const std::size_t states = undoStates();

    c.turnOn(editor);
    EXPECT_FALSE(isStitchOrderBroken(doc()));
    EXPECT_EQ(undoStates(), states + c.steps);
    EXPECT_EQ(doc().IsChanged, c.steps > 0);
    const QByteArray repaired = projectFileBytes(editor);
    EXPECT_NE(repaired, broken);

    hideSimulation();
    addLine({0, lineY}, {40, lineY});
    lineY += 10.0f;
    commandFinishedAddingShapes(editor);
    const QByteArray later = projectFileBytes(editor);

    actUndoExecute(editor);
    EXPECT_EQ(projectFileBytes(editor), repaired);
    actRedoExecute(editor);
    EXPECT_EQ(projectFileBytes(editor), later);
  }
}

// The relinking on showing the simulation writes its links into the last state only: a
// state before it that shares the last one's stored blocks (the last only appended a
// line) keeps the links it stored, and redo gives the relinked ones back.
TEST_F(SewingOrderSnapshots, TheRelinkingOnShowingTheSimulationChangesOnlyTheLastState) {
  commandFinished(editor);
  const QByteArray broken = projectFileBytes(editor);
  addLine({0, 30}, {40, 30});
  commandFinishedAddingShapes(editor);
  ASSERT_NE(editor.FUndoStore.FUndoList.back().AppendedToMark, 0u);  // stored as appended
  const std::size_t states = undoStates();

  EXPECT_TRUE(setStitchSimulationShown(editor, true));
  setStitchSimulationShown(editor, false);
  EXPECT_EQ(undoStates(), states);
  const QByteArray relinked = projectFileBytes(editor);
  actUndoExecute(editor);
  EXPECT_EQ(projectFileBytes(editor), broken);
  actRedoExecute(editor);
  EXPECT_EQ(projectFileBytes(editor), relinked);
}

TEST_F(SewingOrderSnapshots, TheFixCommandReordersOnlyTheSelectedHoles) {
  const std::size_t states = undoStates();
  actFixStitchingOrderExecute(editor);  // nothing selected
  EXPECT_EQ(undoStates(), states);
  EXPECT_TRUE(isStitchOrderBroken(doc()));

  // The first six holes of the line, selected with the line itself; the others keep their
  // links, also where these name selected holes.
  doc()[0]->SetSelected(true);
  std::vector<TQN_Path *> chosen, others;
  for (TQN_Path *h : holes()) (h->Center().X <= 20.0f ? chosen : others).push_back(h);
  for (TQN_Path *h : chosen) h->SetSelected(true);
  std::vector<std::pair<int, int>> before;
  for (const TQN_Path *h : others) before.push_back({h->FPrevStitchID, h->FNextStitchID});
  actFixStitchingOrderExecute(editor);
  EXPECT_EQ(undoStates(), states + 1);
  for (std::size_t i = 0; i < others.size(); ++i) {
    EXPECT_EQ(others[i]->FPrevStitchID, before[i].first);
    EXPECT_EQ(others[i]->FNextStitchID, before[i].second);
  }
  TQN_Path *head = nullptr;
  for (TQN_Path *h : chosen)
    if (h->Center().X == 0.0f) head = h;
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->FPrevStitchID, -1);
  std::vector<TPointF> want;
  for (int i = 0; i <= 5; ++i) want.push_back({4.0f * float(i), 0.0f});
  std::vector<TQN_Path *> run = chainFrom(head);
  run.resize(std::min<std::size_t>(run.size(), 6));
  expectSamePoints(centres(run), want);
  EXPECT_EQ(run.back()->FNextStitchID, -1);
}

TEST_F(SewingOrderSnapshots, TheRouteOrdersEveryHoleAndAnswersTheCount) {
  const std::size_t states = undoStates();
  const TMcpReply reply = routeRequest(editor, {"POST", "/fix_stitch_order", ""});
  EXPECT_EQ(reply.Status, 200);
  EXPECT_EQ(reply.Body, R"({"ok":true,"reordered":11})");
  EXPECT_EQ(undoStates(), states + 1);
  ASSERT_EQ(heads().size(), 1u);
  EXPECT_EQ(chainFrom(heads().front()).size(), 11u);

  editor.doc().clear();
  EXPECT_EQ(routeRequest(editor, {"POST", "/fix_stitch_order", ""}).Body, R"({"ok":true,"reordered":0})");
  EXPECT_EQ(undoStates(), states + 1);
}

// The demo document's sewing order looks broken. Showing the simulation on it and hiding
// it again relinks the holes without an undo step and without marking the document
// changed, so closing asks nothing; the next edit's step holds the relinked holes, and
// undoing it gives back the document as it was before the edit, links relinked.
class DemoSewingOrder : public test::EditorTest {};

TEST_F(DemoSewingOrder, ShowingTheSimulationRelinksWithoutAStepOrAChange) {
  struct Way {
    const char *name;
    void (*show)(TEditor &e, bool on);
  };
  const Way ways[] = {
      {"F6",
       [](TEditor &e, bool) {
         e.keyThrottle().forgetKeys();  // a second press after the key's repeat time
         actShowHideStitchingSimulatorExecute(e);
       }},
      {"the check box",
       [](TEditor &e, bool on) {
         e.panel().ShowStitchPattern = on;
         chkShowStitchPatternChange(e);
       }},
      {"the leather simulator",
       [](TEditor &e, bool on) { sbToolsClick(e, on ? TTool::LeatherSimulator : TTool::Select); }},
  };
  struct Edit {
    const char *name;
    void (*run)(TEditor &e);
  };
  const Edit edits[] = {
      {"a line added",
       [](TEditor &e) {
         auto line = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, e.doc().PathList().getNextID());
         line->drawLinePath({-50, -50}, {-10, -50});
         e.doc().add(std::move(line), 0);
         commandFinishedAddingShapes(e);
       }},
      {"a shape moved",
       [](TEditor &e) {
         e.doc().PathList()[0]->SetSelected(true);
         moveSelectedShapes(e, 5.0f, 0.0f);
       }},
  };
  for (const Way &way : ways)
    for (const Edit &edit : edits) {
      SCOPED_TRACE(std::string(way.name) + ", " + edit.name);
      editor.setDocumentChanged(false);
      openDemoProject(editor);
      ASSERT_EQ(editor.fileName(), demoProjectFileName(editor));
      ASSERT_TRUE(isStitchOrderBroken(doc()));
      const std::size_t states = undoStates();

      way.show(editor, true);
      EXPECT_FALSE(isStitchOrderBroken(doc()));
      way.show(editor, false);
      EXPECT_FALSE(editor.options().ShowStitchPattern);
      EXPECT_FALSE(isStitchOrderBroken(doc()));
      EXPECT_EQ(undoStates(), states);
      EXPECT_FALSE(doc().IsChanged);
      ui.boxKeys.clear();
      EXPECT_TRUE(confirmSaveChanges(editor));
      EXPECT_TRUE(ui.boxKeys.isEmpty()) << ui.boxKeys.join(QLatin1Char('|')).toStdString();

      const QByteArray before = projectFileBytes(editor);
      edit.run(editor);
      EXPECT_EQ(undoStates(), states + 1);
      const QByteArray after = projectFileBytes(editor);
      EXPECT_NE(after, before);
      actUndoExecute(editor);
      EXPECT_EQ(projectFileBytes(editor), before);
      EXPECT_FALSE(isStitchOrderBroken(doc()));
      actRedoExecute(editor);
      EXPECT_EQ(projectFileBytes(editor), after);
    }
}

}  // namespace
}  // namespace quillon
