#include "shell/undo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <memory>
#include <vector>

#include "model/intersection.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "support/scripted_ui.h"

namespace quillon {
namespace {

class UndoTest : public ::testing::Test {
 protected:
  test::TScriptedUi ui;
  TEditor editor{ui, {QStringLiteral("--instance-id"), QStringLiteral("1")}};
  TShapeList &doc() { return editor.doc().PathList(); }

  TQN_Path *addLine(TPointF a, TPointF b, bool snapshot = true) {
    auto line = std::make_unique<TQN_Path>(0, editor.pen().FCurrentColor, editor.pen().FCurrentThickness,
                                           editor.pen().FCurrentDash, doc().getNextID());
    line->drawLinePath(a, b);
    TQN_Path *s = editor.doc().add(std::move(line), editor.activeLayer());
    if (snapshot) commandFinished(editor);
    return s;
  }
  std::size_t undoStates() const { return editor.FUndoStore.FUndoList.size(); }
  // The state's records are the document's, each naming its shapes by their position in
  // the document (-1 for a shape outside it) and by ID, at the same point.
  void expectStoredRecords(const TUndoState &state) {
    const TIntersections &records = editor.doc().intersections();
    ASSERT_EQ(state.Intersections.size(), static_cast<std::size_t>(records.Count()));
    for (int k = 0; k < records.Count(); ++k) {
      const TStoredIntersection &stored = state.Intersections[std::size_t(k)];
      EXPECT_EQ(stored.Index1, doc().IndexOf(records[k]->FPath1)) << k;
      EXPECT_EQ(stored.Index2, doc().IndexOf(records[k]->FPath2)) << k;
      EXPECT_EQ(stored.PathID1, records[k]->FPath1->ID()) << k;
      EXPECT_EQ(stored.PathID2, records[k]->FPath2->ID()) << k;
      EXPECT_TRUE(stored.Point.exactlyEquals(records[k]->FPoint)) << k;
    }
  }
  std::size_t redoStates() const { return editor.FUndoStore.FRedoList.size(); }
};

TEST_F(UndoTest, OneEditUndoneAndRedoneWithItsSelection) {
  EXPECT_EQ(undoStates(), 1u);
  EXPECT_FALSE(canUndo(editor));
  actUndoExecute(editor);  // nothing to go back to
  EXPECT_EQ(undoStates(), 1u);

  TQN_Path *line = addLine({0, 0}, {10, 0}, false);
  line->SetSelected(true);
  commandFinished(editor);
  EXPECT_TRUE(doc().IsChanged);
  EXPECT_TRUE(canUndo(editor));

  actUndoExecute(editor);
  EXPECT_EQ(doc().Count(), 0);
  EXPECT_TRUE(doc().IsChanged);  // an undone document counts as changed
  EXPECT_TRUE(canRedo(editor));

  actRedoExecute(editor);
  ASSERT_EQ(doc().Count(), 1);
  EXPECT_TRUE(doc()[0]->FSelected);  // redo keeps the stored selection
  EXPECT_EQ(doc()[0]->Data().toText(), "M0,0 L10,0 ");
  actUndoExecute(editor);
  actRedoExecute(editor);
  actUndoExecute(editor);
  addLine({1, 1}, {2, 2});
  EXPECT_FALSE(canRedo(editor));  // a new snapshot empties the redo side
}

TEST_F(UndoTest, UndoRestoresShapesUnselectedAndKeepsTheDocumentsOwnData) {
  addLine({0, 0}, {10, 0})->SetSelected(true);
  commandFinished(editor);
  addLine({0, 5}, {10, 5});
  doc().Memo = QStringLiteral("pattern notes");
  doc().PrintOffset() = {{0, 0}, {200, 0}};
  doc().PrintTarget() = {true, false};
  doc().PrintScalePos() = {0, 4};
  doc().addLayer(3, QStringLiteral("Back"), false);
  const int lastId = doc().LastID;

  actUndoExecute(editor);
  ASSERT_EQ(doc().Count(), 1);
  EXPECT_FALSE(doc()[0]->FSelected);
  EXPECT_EQ(doc().Memo, "pattern notes");
  EXPECT_EQ(doc().PrintOffset().size(), 2u);
  EXPECT_EQ(doc().PrintTarget(), (std::vector<bool>{true, false}));
  EXPECT_EQ(doc().PrintScalePos(), (std::vector<int>{0, 4}));
  EXPECT_EQ(doc().Layers(), std::vector<int>{0});  // layers come from the state
  EXPECT_EQ(doc().LastID, lastId);
}

// The snapshot only records: the line is stored with its ends as they are, and the
// document's changed mark is left alone (the command's end rounds and marks, below).
TEST_F(UndoTest, SnapshotStoresTheDocumentAsItIs) {
  TQN_Path *line = addLine({0, 0}, {10.00004f, 3.33336f}, false);
  editor.setDocumentChanged(false);
  takeUndoSnapshot(editor);
  EXPECT_EQ(line->EndPt().X, 10.00004f);
  EXPECT_FALSE(doc().IsChanged);
  const TQN_Path &stored = *editor.FUndoStore.FUndoList.back().Shapes.back();
  EXPECT_EQ(stored.EndPt().X, 10.00004f);
  EXPECT_TRUE(stored.sameContent(*line));
}

TEST_F(UndoTest, CommandEndRoundsLineEndsInTheDocument) {
  TQN_Path *line = addLine({0, 0}, {10.00004f, 3.33336f}, false);
  line->FIsFreeAngle = true;
  commandFinished(editor);
  EXPECT_FLOAT_EQ(line->EndPt().X, 10.0f);
  EXPECT_FLOAT_EQ(line->EndPt().Y, 3.3334f);
  EXPECT_TRUE(line->FIsFreeAngle);
  EXPECT_FLOAT_EQ(line->Center().X, 5.0f);
  EXPECT_EQ(line->Data().toText(), "M0,0 L10,3.33340001106262 ");
  EXPECT_TRUE(doc().IsChanged);
}

TEST_F(UndoTest, IntersectionsAreRelinkedByPositionEvenWithSharedIds) {
  TQN_Path *a = addLine({0, 0}, {10, 0}, false);
  TQN_Path *b = addLine({5, -5}, {5, 5}, false);
  TQN_Path *copy = addLine({0, 8}, {10, 8}, false);
  copy->updateId(a->ID());  // a radial-repeat copy carries its source's ID
  auto *ab = new TIntersection({5, 0}, a, b);
  ab->FIsCrossing = true;
  editor.doc().addIntersection(ab);
  editor.doc().addIntersection(new TIntersection({5, 8}, copy, b));
  commandFinished(editor);
  addLine({20, 20}, {30, 30});

  actUndoExecute(editor);
  ASSERT_EQ(doc().Count(), 3);
  ASSERT_EQ(editor.doc().intersections().Count(), 2);
  EXPECT_EQ(editor.doc().intersections()[0]->FPath1, doc()[0]);
  EXPECT_EQ(editor.doc().intersections()[0]->FPath2, doc()[1]);
  EXPECT_TRUE(editor.doc().intersections()[0]->FIsCrossing);
  EXPECT_EQ(editor.doc().intersections()[1]->FPath1, doc()[2]);  // the copy, not its source
  EXPECT_EQ(editor.doc().intersections()[1]->FPath2, doc()[1]);
}

// Undo and redo through states with more and with fewer records than the document has
// (each step makes its records again from those it had): every state's records come back
// in their order, with their points, shapes, crossing flags and no IDs, and once only.
TEST_F(UndoTest, RecordsOfEachStateComeBackThroughUndoAndRedo) {
  std::vector<TQN_Path *> lines;
  for (int i = 0; i < 6; ++i) lines.push_back(addLine({0, float(i)}, {10, float(i) + 0.5f}, false));
  struct Record {
    TPointF Point;
    int Shape1, Shape2;
    bool Crossing;
    bool operator==(const Record &) const = default;
  };
  const auto positionOf = [&](const TQN_Path *s) {
    return static_cast<int>(std::find(doc().begin(), doc().end(), s) - doc().begin());
  };
  const auto live = [&] {
    std::vector<Record> out;
    for (const TIntersection *r : editor.doc().intersections()) {
      EXPECT_EQ(r->FPathID1, -1);
      EXPECT_EQ(r->FPathID2, -1);
      out.push_back({r->FPoint, positionOf(r->FPath1), positionOf(r->FPath2), r->FIsCrossing});
    }
    return out;
  };
  std::mt19937 rng(5);
  std::vector<std::vector<Record>> states;
  for (const int count : {0, 5, 40, 3, 0, 17, 2}) {
    editor.doc().clearIntersections();
    for (int k = 0; k < count; ++k) {
      auto *r = new TIntersection({float(rng() % 1000) / 7.0f, float(k)}, lines[rng() % 6], lines[rng() % 6]);
      r->FIsCrossing = (rng() % 2) == 0;
      ASSERT_GE(editor.doc().addIntersection(r), 0);
    }
    commandFinished(editor);
    states.push_back(live());
  }
  for (std::size_t k = states.size() - 1; k-- > 0;) {
    actUndoExecute(editor);
    EXPECT_EQ(live(), states[k]) << "undone to state " << k;
  }
  for (std::size_t k = 1; k < states.size(); ++k) {
    actRedoExecute(editor);
    EXPECT_EQ(live(), states[k]) << "redone to state " << k;
    // Each record is the list's own: adding its twin is refused.
    for (const TIntersection *r : editor.doc().intersections()) {
      TIntersection twin(r->FPoint, r->FPath2, r->FPath1);
      EXPECT_EQ(editor.doc().addIntersection(&twin), -1);
    }
  }
}

TEST_F(UndoTest, UnchangedShapesShareTheirStoredCopy) {
  addLine({0, 0}, {10, 0}, false);
  TQN_Path *moved = addLine({0, 5}, {10, 5}, false);
  auto ellipse = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1, TStrokeDash::Solid, doc().getNextID());
  ellipse->drawEllipsePath({5, 5}, 10, 4);
  editor.doc().add(std::move(ellipse), 0);
  commandFinished(editor);
  editor.modify(moved, [](TQN_Path &line) { line.drawLinePath({0, 6}, {10, 6}); });
  editor.doc().moveShape(0, 2);  // restacking: found again by ID
  commandFinished(editor);

  const auto &states = editor.FUndoStore.FUndoList;
  const TUndoState &before = states[states.size() - 2], &after = states.back();
  ASSERT_EQ(after.Shapes.size(), 3u);
  EXPECT_NE(after.Shapes[0], before.Shapes[1]);  // the moved line has a new copy
  EXPECT_FLOAT_EQ(after.Shapes[0]->StartPt().Y, 6.0f);
  EXPECT_EQ(after.Shapes[1], before.Shapes[2]);  // the ellipse, unchanged
  EXPECT_EQ(after.Shapes[2], before.Shapes[0]);  // the first line, restacked
  // Undo brings back the old geometry of the moved line.
  actUndoExecute(editor);
  EXPECT_FLOAT_EQ(doc()[1]->StartPt().Y, 5.0f);
}

// The outline decides whether a stored copy can stand for a shape: any point that changed
// (the last one here) makes a new copy; an outline of the same values, whether they are
// the same bits (NaN included) or equal as numbers (-0 and 0), keeps the stored one.
TEST_F(UndoTest, AnOutlineChangedAnywhereGetsANewCopy) {
  const auto polyline = [](float last, float inner) {
    TPathData d;
    d.MoveTo({0, 0});
    for (int i = 1; i < 60; ++i) d.LineTo({float(i), i == 30 ? inner : float(i % 3)});
    d.LineTo({60, last});
    return d;
  };
  // Not a line: a snapshot redraws a line's outline from its rounded ends.
  auto shape = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1, TStrokeDash::Solid, doc().getNextID());
  shape->drawEllipsePath({5, 5}, 10, 4);
  TQN_Path *free = editor.doc().add(std::move(shape), 0);
  editor.modify(free, [&](TQN_Path &s) { s.setData(polyline(0.0f, 0.0f)); });
  commandFinished(editor);
  const auto stored = [&] { return editor.FUndoStore.FUndoList.back().Shapes[0]; };
  struct Case {
    float Last, Inner;
    bool Shared;
  } cases[] = {
      {0.0f, 0.0f, true},                                      // nothing changed
      {0.001f, 0.0f, false},                                   // the last point only
      {0.001f, -0.0f, true},                                   // -0 equals 0
      {0.001f, std::numeric_limits<float>::quiet_NaN(), false},  // 0 became NaN
      {0.001f, std::numeric_limits<float>::quiet_NaN(), true},   // the same NaN again
  };
  for (const Case &c : cases) {
    const std::shared_ptr<const TQN_Path> before = stored();
    editor.modify(free, [&](TQN_Path &s) { s.setData(polyline(c.Last, c.Inner)); });
    commandFinished(editor);
    EXPECT_EQ(stored() == before, c.Shared) << c.Last << " " << c.Inner;
    EXPECT_EQ(stored()->Data().Points().back().Point.Y, c.Last);
  }
}

// After every edit of a random series the stored state holds, in document order, a copy
// of each shape equal to it (as a copy made from nothing would be), with its size
// estimate; a shape the edit did not touch keeps its stored copy when no other has its ID.
// Undoing the whole series then brings back every earlier document in turn.
TEST_F(UndoTest, EachSnapshotOfARandomSeriesHoldsTheDocumentAsItIs) {
  std::mt19937 rng(21);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const auto coordinate = [&] { return std::uniform_real_distribution<float>(-50.0f, 2500.0f)(rng); };
  const auto newShape = [&] {
    auto s = std::make_unique<TQN_Path>(0, 0xFF00FFFF, 1, TStrokeDash::Solid, doc().getNextID());
    const TPointF a{coordinate(), coordinate()};
    switch (pick(3)) {
      case 0: s->drawLinePath(a, {coordinate(), coordinate()}); break;
      case 1: s->drawEllipsePath(a, 3, 2); break;
      default: s->drawBezierPath(a, a + TPointF{1, 2}, a + TPointF{3, -1}, a + TPointF{4, 0}); break;
    }
    return s;
  };
  for (int i = 0; i < 30; ++i) editor.doc().add(newShape(), 0);
  commandFinished(editor);

  // What each state must bring back: copies of the document's shapes, unselected.
  std::vector<std::vector<std::unique_ptr<TQN_Path>>> documents;
  const auto remember = [&] {
    std::vector<std::unique_ptr<TQN_Path>> copies;
    for (const TQN_Path *s : doc()) {
      copies.emplace_back(s->createCopy());
      copies.back()->SetSelected(false);
    }
    documents.push_back(std::move(copies));
  };
  remember();

  for (int step = 0; step < 300; ++step) {
    const TUndoState &before = editor.FUndoStore.FUndoList.back();
    std::vector<const TQN_Path *> touched;
    const int n = doc().Count();
    const int edit = n < 5 ? 0 : pick(9);
    TQN_Path *target = n > 0 ? doc()[pick(n)] : nullptr;
    switch (edit) {
      case 0: touched.push_back(editor.doc().add(newShape(), 0)); break;
      case 1: touched.push_back(editor.doc().insert(pick(n + 1), newShape())); break;
      case 2: editor.doc().remove(target); break;
      case 3: editor.doc().moveShape(pick(n), pick(n)); break;
      case 4: target->FColor ^= 0x00010000u; touched.push_back(target); break;
      case 5: target->SetSelected(!target->FSelected); touched.push_back(target); break;
      case 6:  // a shape that takes the ID of another, as a repeated copy does
        target->updateId(doc()[pick(n)]->ID());
        touched.push_back(target);
        break;
      case 7: {  // one point of the outline, or the end of a line (rounded by the snapshot)
        editor.modify(target, [](TQN_Path &s) {
          if (s.isKind(TShapeKind::Line)) {
            s.setEndPt({s.EndPt().X + 0.00003f, s.EndPt().Y});
          } else {
            TPathData outline = s.Data();
            outline.Translate(0.0f, 0.25f);
            s.setData(outline);
          }
        });
        touched.push_back(target);
        break;
      }
      default: {  // several shapes removed at once
        std::vector<TQN_Path *> going = {target, doc()[pick(n)], doc()[pick(n)]};
        editor.doc().remove(going);
        break;
      }
    }
    std::vector<std::shared_ptr<const TQN_Path>> previousCopies;
    for (std::size_t k = 0; k < before.Shapes.size(); ++k) previousCopies.push_back(before.Shapes[k]);
    commandFinished(editor);
    remember();

    const TUndoState &after = editor.FUndoStore.FUndoList.back();
    ASSERT_EQ(after.Shapes.size(), static_cast<std::size_t>(doc().Count())) << step;
    EXPECT_EQ(after.Bytes, estimateSnapshotBytes(&doc(), &editor.doc().intersections())) << step;
    for (int i = 0; i < doc().Count(); ++i) {
      const TQN_Path &live = *doc()[i];
      ASSERT_TRUE(after.Shapes[std::size_t(i)]->sameContent(live)) << "step " << step << " shape " << i;
      // (Of copies that share an ID, which one a shape keeps is not fixed.)
      const bool ownId =
          std::count_if(doc().begin(), doc().end(), [&](const TQN_Path *s) { return s->ID() == live.ID(); }) == 1 &&
          std::count_if(previousCopies.begin(), previousCopies.end(),
                        [&](const auto &c) { return c->ID() == live.ID(); }) <= 1;
      if (!ownId || std::find(touched.begin(), touched.end(), &live) != touched.end()) continue;
      const auto same = [&](const std::shared_ptr<const TQN_Path> &c) { return c == after.Shapes[std::size_t(i)]; };
      EXPECT_TRUE(std::any_of(previousCopies.begin(), previousCopies.end(), same) ||
                  std::none_of(previousCopies.begin(), previousCopies.end(),
                               [&](const auto &c) { return c->sameContent(live); }))
          << "step " << step << " shape " << i << ": an unchanged shape got a new copy";
    }
  }

  for (std::size_t k = documents.size() - 1; k-- > 0;) {
    actUndoExecute(editor);
    const std::vector<std::unique_ptr<TQN_Path>> &expected = documents[k];
    ASSERT_EQ(static_cast<std::size_t>(doc().Count()), expected.size()) << k;
    for (int i = 0; i < doc().Count(); ++i)
      EXPECT_TRUE(doc()[i]->sameContent(*expected[std::size_t(i)])) << "state " << k << " shape " << i;
  }
}

// Each stored record names the first position of each of its shapes, found in a table of
// the shapes the records name (grown as they come); a shape not in the document is -1.
TEST_F(UndoTest, StoredRecordsNameTheFirstPositionsOfTheirShapes) {
  std::vector<TQN_Path *> across, down;
  for (int i = 0; i < 40; ++i) {
    across.push_back(addLine({0, float(i)}, {50, float(i)}, false));
    down.push_back(addLine({float(i) + 0.5f, -1}, {float(i) + 0.5f, 50}, false));
  }
  TQN_Path outside(0, 0xFFFFFFFF, 1, TStrokeDash::Solid, 999);
  outside.drawLinePath({0, 0}, {1, 1});
  // Records of every crossing (more records than shapes), then of the first row only (fewer).
  for (const std::size_t rows : {across.size(), std::size_t(1)}) {
    editor.doc().clearIntersections();
    for (std::size_t r = 0; r < rows; ++r)
      for (TQN_Path *d : down)
        editor.doc().addIntersection(new TIntersection({d->StartPt().X, across[r]->StartPt().Y}, across[r], d));
    editor.doc().addIntersection(new TIntersection({0, 0}, across[3], &outside));
    commandFinished(editor);

    const TUndoState &state = editor.FUndoStore.FUndoList.back();
    expectStoredRecords(state);
    EXPECT_EQ(state.Intersections.back().Index2, -1);
    EXPECT_EQ(state.Intersections.back().PathID2, 999);
  }
  editor.doc().clearIntersections();  // the record naming `outside` goes before it
}

// The state after a command that only added shapes is the document as a full snapshot
// would store it, whether the document confirms that only shapes and records came at the
// end (the state is then made from the last one) or something else changed before.
TEST_F(UndoTest, StateAfterAddingIsTheDocument) {
  struct Case {
    const char *name;
    std::function<void()> before;  // what happens after the last state
    bool appendedOnly;                       // whether the document says only shapes came
  };
  const auto addCrossing = [this] {
    TQN_Path *line = addLine({2, -5}, {2, 25}, false);
    editor.doc().beginEdit().recompute(line);
  };
  const std::vector<Case> cases = {
      {"nothing else", [] {}, true},
      {"an earlier add in the same step", addCrossing, true},
      {"records offered before the shape comes",
       [this] {
         auto line = std::make_unique<TQN_Path>(0, 0xFF000000, 1, TStrokeDash::Solid, doc().getNextID());
         line->drawLinePath({6, -5}, {6, 25});
         editor.doc().beginEdit().recompute(line.get());
         editor.doc().add(std::move(line), 0);
       },
       true},
      {"a shape selected", [this] { doc()[1]->SetSelected(true); }, false},
      {"a shape reshaped",
       [this] { editor.modify(doc()[0], [](TQN_Path &s) { s.drawLinePath({0, 1}, {30, 1}); }); }, false},
      {"a shape removed", [this] { editor.doc().remove(doc()[2]); }, false},
      {"a shape inserted first",
       [this] {
         auto line = std::make_unique<TQN_Path>(0, 0xFF000000, 1, TStrokeDash::Solid, doc().getNextID());
         line->drawLinePath({0, 3}, {30, 3});
         editor.doc().insert(0, std::move(line), TDocument::Records::Compute);
       },
       false},
      {"records computed again", [this] { editor.doc().recalcAllIntersections(); }, false},
      {"an undo and a redo", [this] {
         addLine({0, 7}, {30, 7});
         actUndoExecute(editor);
         actRedoExecute(editor);
       },
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clearUndoHistory(editor);
    editor.doc().clear();
    for (int i = 0; i < 3; ++i) addLine({0, float(i) * 10}, {30, float(i) * 10}, false);
    editor.doc().recalcAllIntersections();
    commandFinished(editor);

    c.before();
    const std::size_t states = undoStates();
    EXPECT_EQ(editor.doc().onlyAppendedSince(editor.FUndoStore.FMark), c.appendedOnly);
    const std::size_t previousCount = editor.FUndoStore.FUndoList.back().Shapes.size();
    // The command: a line down across the three, with its records.
    auto line = std::make_unique<TQN_Path>(0, 0xFF000000, 1, TStrokeDash::Solid, doc().getNextID());
    line->drawLinePath({15.00004f, -5}, {15, 25});  // its end is rounded by the snapshot
    line->SetSelected(true);
    editor.addShape(std::move(line), 0);
    commandFinishedAddingShapes(editor);

    ASSERT_EQ(undoStates(), states + 1);
    const TUndoState &state = editor.FUndoStore.FUndoList.back();
    ASSERT_EQ(state.Shapes.size(), static_cast<std::size_t>(doc().Count()));
    for (int i = 0; i < doc().Count(); ++i)
      EXPECT_TRUE(state.Shapes[std::size_t(i)]->sameContent(*doc()[i])) << "shape " << i;
    EXPECT_FLOAT_EQ(doc()[doc().Count() - 1]->StartPt().X, 15.0f);
    const TIntersections &records = editor.doc().intersections();
    ASSERT_GE(records.Count(), 2);
    expectStoredRecords(state);
    EXPECT_EQ(state.Bytes, estimateSnapshotBytes(&doc(), &records));

    // Undo goes back to the state before; redo brings the line back with its records.
    const int count = doc().Count(), recordCount = records.Count();
    actUndoExecute(editor);
    EXPECT_EQ(static_cast<std::size_t>(doc().Count()), previousCount);
    actRedoExecute(editor);
    ASSERT_EQ(doc().Count(), count);
    EXPECT_EQ(editor.doc().intersections().Count(), recordCount);
    EXPECT_TRUE(doc()[doc().Count() - 1]->FSelected);
  }
}

TEST_F(UndoTest, SizeEstimate) {
  TQN_Path *line = addLine({0, 0}, {10, 0}, false);
  auto oval = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1, TStrokeDash::Solid, doc().getNextID());
  oval->drawEllipsePath({5, 5}, 10, 4);
  TQN_Path *ellipse = editor.doc().add(std::move(oval), 0);
  editor.doc().addIntersection(new TIntersection({5, 0}, line, ellipse));
  const std::int64_t expected = 2 * 536 + 16 * (2 + ellipse->Data().Count()) + 72;
  EXPECT_EQ(estimateSnapshotBytes(&doc(), &editor.doc().intersections()), expected);
  commandFinished(editor);
  EXPECT_EQ(editor.FUndoStore.FUndoList.back().Bytes, expected);
  EXPECT_EQ(estimateSnapshotBytes(nullptr, nullptr), 0);
}

TEST_F(UndoTest, BudgetKeepsTheGuaranteedSteps) {
  struct Case {
    int guaranteed;
    bool trim;
    std::size_t kept;
  };
  for (const Case c : {Case{1, true, 2}, Case{0, true, 2}, Case{20, true, 21}, Case{20, false, 30}}) {
    editor.changeOptions().GuaranteedUndoSteps = c.guaranteed;
    editor.changeOptions().TrimUndoHistory = c.trim;
    auto &list = editor.FUndoStore.FUndoList;
    list.clear();
    for (int i = 0; i < 30; ++i) {
      TUndoState s;
      s.Layers = std::make_unique<TShapeList>(QString());
      s.Bytes = 200 * 1024 * 1024;  // two states already exceed the budget
      list.push_back(std::move(s));
    }
    list.back().Bytes = 201 * 1024 * 1024;
    trimUndoHistory(editor);
    EXPECT_EQ(list.size(), c.kept) << c.guaranteed;
    EXPECT_EQ(list.back().Bytes, 201 * 1024 * 1024);  // the newest states stay
  }
  // The oldest go only until the estimate fits: 30 states of 20 MiB keep 12 (240 MiB).
  editor.changeOptions().TrimUndoHistory = true;
  editor.changeOptions().GuaranteedUndoSteps = 1;
  auto &states = editor.FUndoStore.FUndoList;
  states.clear();
  for (int i = 0; i < 30; ++i) {
    TUndoState s;
    s.Layers = std::make_unique<TShapeList>(QString());
    s.Bytes = 20 * 1024 * 1024;
    states.push_back(std::move(s));
  }
  trimUndoHistory(editor);
  EXPECT_EQ(states.size(), 12u);
  // Under the budget nothing is dropped.
  editor.changeOptions().TrimUndoHistory = true;
  editor.changeOptions().GuaranteedUndoSteps = 1;
  auto &list = editor.FUndoStore.FUndoList;
  for (auto &s : list) s.Bytes = 1000;
  const std::size_t before = list.size();
  trimUndoHistory(editor);
  EXPECT_EQ(list.size(), before);
}

TEST_F(UndoTest, NestedGroupsGiveOneSnapshot) {
  const std::size_t before = undoStates();
  {
    TUndoGroup outer(editor);
    addLine({0, 0}, {1, 0});
    {
      TUndoGroup inner(editor);
      addLine({0, 1}, {1, 1});
    }
    EXPECT_EQ(undoStates(), before);
    addLine({0, 2}, {1, 2});
  }
  EXPECT_EQ(undoStates(), before + 1);
  { TUndoGroup empty(editor); }
  EXPECT_EQ(undoStates(), before + 1);  // nothing asked for a snapshot
  endUndoGroup(editor);                 // an extra end
  EXPECT_EQ(editor.FUndoStore.FUndoGroupDepth, 0);
  actUndoExecute(editor);
  EXPECT_EQ(doc().Count(), 0);  // the whole group is one step
}

TEST_F(UndoTest, CoalescedChangesBecomeOneSnapshotAtTheFlush) {
  addLine({0, 0}, {1, 0});
  actUndoExecute(editor);
  EXPECT_TRUE(canRedo(editor));
  editor.FUndoStore.FRequireSnapshotRotate = 3;
  editor.FUndoStore.FRequireSnapshotText = 1;
  EXPECT_EQ(pendingChangesText(editor), "Rotate: 3; Text: 1");
  EXPECT_TRUE(canUndo(editor));
  const std::size_t before = undoStates();
  flushPendingSnapshots(editor);
  EXPECT_EQ(undoStates(), before + 1);
  EXPECT_EQ(pendingChangesText(editor), "");
  EXPECT_FALSE(canRedo(editor));  // the flush snapshot emptied the redo side
  flushPendingSnapshots(editor);
  EXPECT_EQ(undoStates(), before + 1);
}

TEST_F(UndoTest, SelectionFingerprintFollowsSelectedShapes) {
  TQN_Path *a = addLine({1, 2}, {3, 4});
  EXPECT_EQ(selectionFingerprint(editor), 0.0);
  a->SetSelected(true);
  EXPECT_DOUBLE_EQ(selectionFingerprint(editor), 1 + 2 + 3 + 4 + a->Center().X + a->Center().Y);
}

}  // namespace
}  // namespace quillon
