#include "model/document.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

#include "model/intersection.h"
#include "model/intersection_upkeep.h"
#include "model/shape.h"
#include "model/shape_bounds.h"
#include "model/spatial_index.h"

namespace quillon {
namespace {

// Remembers what the document said was going, and checks at every call that the shape is
// still whole (listeners run before anything is freed).
class TRecordingListener : public TDocumentListener {
 public:
  void shapeGoing(const TQN_Path &shape) override {
    Going.push_back(shape.ID());
    EXPECT_GE(shape.Data().Count(), 0);
  }
  void allShapesGoing() override { ++AllGoing; }

  std::vector<int> Going;
  int AllGoing = 0;
};

class DocumentTest : public ::testing::Test {
 protected:
  DocumentTest() { document.addListener(&listener); }
  ~DocumentTest() override { document.removeListener(&listener); }

  TQN_Path *line(TPointF a, TPointF b, int layer = 0) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, shapes().getNextID());
    s->drawLinePath(a, b);
    return document.add(std::move(s), layer, TDocument::Records::Compute);
  }
  TQN_Path *hole(TPointF c) {
    auto s = std::make_unique<TQN_Path>(36, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, shapes().getNextID());
    s->drawDotPath(c, 0.5f);
    s->FShapeType = TShapeKind::Hole;
    s->setCenter(c);
    return document.add(std::move(s), 0);
  }
  TShapeList &shapes() { return document.PathList(); }
  std::vector<int> ids() const {
    std::vector<int> out;
    for (const TQN_Path *s : document.PathList()) out.push_back(s->ID());
    return out;
  }
  // Whether any record (of either list) still refers to the shape.
  bool referenced(const TQN_Path *shape) const {
    for (const TIntersections *list : {&document.intersections(), &document.stitchIntersections()})
      for (const TIntersection *r : *list)
        if (r->FPath1 == shape || r->FPath2 == shape) return true;
    return false;
  }

  TDocument document{QStringLiteral("Layer")};
  TRecordingListener listener;
};

// A cross of two lines and a third line crossing both: every removal path leaves no record
// pointing at a removed shape, keeps the others' records and tells the listeners first.
TEST_F(DocumentTest, RemovingAShapeTakesItsRecordsAndTellsTheListeners) {
  TQN_Path *a = line({0, 0}, {10, 10});
  TQN_Path *b = line({0, 10}, {10, 0});
  TQN_Path *c = line({0, 5}, {10, 5});
  ASSERT_EQ(document.intersections().Count(), 3);
  auto *clicked = new TIntersection({5, 5}, a, c);
  ASSERT_GE(document.addStitchIntersection(clicked), 0);
  document.setGroup(a, 7);
  document.settleGroupFrames();
  ASSERT_TRUE(document.groupBoundary(7).has_value());

  const int aId = a->ID();
  const TQN_Path *removed = a;
  document.remove(a);
  EXPECT_EQ(listener.Going, std::vector<int>{aId});
  EXPECT_EQ(document.intersections().Count(), 1);  // b with c stays
  EXPECT_EQ(document.stitchIntersections().Count(), 0);
  EXPECT_FALSE(document.groupBoundary(7).has_value());
  EXPECT_EQ(ids(), (std::vector<int>{b->ID(), c->ID()}));
  EXPECT_FALSE(referenced(removed));

  // A shape that is not (or no longer) the document's is passed over.
  TQN_Path outside(0, 0, 1.0f, TStrokeDash::Solid, 99);
  document.remove(&outside);
  EXPECT_EQ(document.take(&outside), nullptr);
  EXPECT_EQ(listener.Going.size(), 1u);
}

TEST_F(DocumentTest, RemovingSeveralKeepsTheOrderOfTheRestAndTellsOfEachOnce) {
  std::vector<TQN_Path *> all;
  for (int i = 0; i < 6; ++i) all.push_back(line({float(i), 0}, {float(i), 10}));
  TQN_Path *across = line({-1, 5}, {7, 5});
  ASSERT_EQ(document.intersections().Count(), 6);

  // Listed twice, and with a shape that is not in the document.
  TQN_Path stranger(0, 0, 1.0f, TStrokeDash::Solid, 500);
  document.remove({all[1], all[4], all[1], &stranger});
  EXPECT_EQ(ids(), (std::vector<int>{all[0]->ID(), all[2]->ID(), all[3]->ID(), all[5]->ID(), across->ID()}));
  EXPECT_EQ(std::set<int>(listener.Going.begin(), listener.Going.end()).size(), listener.Going.size());
  EXPECT_EQ(listener.Going.size(), 2u);
  EXPECT_EQ(document.intersections().Count(), 4);
  for (const TIntersection *r : document.intersections()) EXPECT_TRUE(r->FPath2 == across || r->FPath1 == across);
}

TEST_F(DocumentTest, TakeHandsTheShapeOverAndReplaceKeepsThePosition) {
  TQN_Path *a = line({0, 0}, {10, 10});
  TQN_Path *b = line({0, 10}, {10, 0});
  TQN_Path *c = line({20, 0}, {30, 0});

  std::unique_ptr<TQN_Path> taken = document.take(a);
  ASSERT_EQ(taken.get(), a);
  EXPECT_FALSE(document.contains(a));
  EXPECT_FALSE(referenced(a));
  EXPECT_EQ(listener.Going, std::vector<int>{a->ID()});

  auto fresh = std::make_unique<TQN_Path>(0, 0, 1.0f, TStrokeDash::Solid, 77);
  fresh->drawLinePath({20, 5}, {30, 5});
  TQN_Path *put = document.replace(b, std::move(fresh));
  EXPECT_EQ(ids(), (std::vector<int>{77, c->ID()}));
  EXPECT_EQ(document.PathList()[0], put);
  EXPECT_EQ(listener.Going.size(), 2u);

  // Putting a shape in the place of one that is not there changes nothing.
  EXPECT_THROW(document.replace(a, std::make_unique<TQN_Path>(0, 0, 1.0f, TStrokeDash::Solid, 78)),
               std::invalid_argument);
  EXPECT_EQ(document.PathList().Count(), 2);
}

// Removing a hole leaves the sewing links of the others for the commands to repair
// (Delete does, Cut does not); the repair drops links to missing holes and links a hole's
// previous hole on to it.
TEST_F(DocumentTest, RemovingAHoleLeavesTheSewingLinksToTheRepair) {
  TQN_Path *h1 = hole({0, 0});
  TQN_Path *h2 = hole({4, 0});
  TQN_Path *h3 = hole({8, 0});
  h1->FNextStitchID = h2->ID();
  h2->FPrevStitchID = h1->ID();
  h2->FNextStitchID = h3->ID();
  h3->FPrevStitchID = h2->ID();

  const int gone = h2->ID();
  document.remove(h2);
  EXPECT_EQ(h1->FNextStitchID, gone);
  EXPECT_EQ(h3->FPrevStitchID, gone);

  repairStitchLinks(document.PathList());
  EXPECT_EQ(h1->FNextStitchID, -1);
  EXPECT_EQ(h3->FPrevStitchID, -1);

  h3->FPrevStitchID = h1->ID();
  repairStitchLinks(document.PathList());
  EXPECT_EQ(h1->FNextStitchID, h3->ID());
}

TEST_F(DocumentTest, ClearAndAdoptTellEveryoneOnceAndKeepTheIdCounter) {
  line({0, 0}, {10, 10});
  line({0, 10}, {10, 0});

  TDocument other(QStringLiteral("Layer"));
  auto s = std::make_unique<TQN_Path>(0, 0, 1.0f, TStrokeDash::Solid, 5);
  s->drawLinePath({0, 0}, {1, 0});
  other.add(std::move(s), 0);
  other.PathList().Memo = QStringLiteral("read from a file");

  document.adopt(other);
  EXPECT_EQ(listener.AllGoing, 1);
  EXPECT_TRUE(listener.Going.empty());
  EXPECT_EQ(ids(), std::vector<int>{5});
  EXPECT_EQ(document.intersections().Count(), 0);
  EXPECT_EQ(shapes().Memo, QStringLiteral("read from a file"));
  EXPECT_EQ(other.PathList().Count(), 0);

  shapes().LastID = 40;
  document.clear();
  EXPECT_EQ(listener.AllGoing, 2);
  EXPECT_EQ(shapes().Count(), 0);
  EXPECT_EQ(shapes().Layers().size(), 1u);
  EXPECT_EQ(shapes().getNextID(), 41);
}

// ---- Geometry edits: records, spatial index and group frames ----

// A small sheet of lines across and down, an arc and a circle over them. Beside the
// document the test keeps a mirror of its records, made by the plain upkeep (every shape
// visited, no index) in the order the edit API promises: the document, which finds the
// other shapes through the index it keeps shape by shape, must end with the same records
// in the same order, and its index must offer every shape that comes near.
class DocumentEditTest : public ::testing::Test {
 public:
  DocumentEditTest() {
    for (int i = 0; i < 4; ++i) add(newLine({0, 4.0f * i + 1}, {20, 4.0f * i + 2}));
    for (int i = 0; i < 4; ++i) add(newLine({5.0f * i + 2, 0}, {5.0f * i + 1, 16}));
    auto arc = newShape();
    arc->drawArcPath({10, 8}, {6, 6}, {16, 8}, {10, 14}, 90);
    add(std::move(arc));
    auto circle = newShape();
    circle->drawEllipsePath({4, 12}, 5, 5);
    add(std::move(circle));
    shapes()[0]->FGroupID = shapes()[5]->FGroupID = kGroup;
    shapes()[1]->FGroupID = kOtherGroup;
  }
  ~DocumentEditTest() override { mirror.FreeAll(); }

  static constexpr int kGroup = 500, kOtherGroup = 501;

  std::unique_ptr<TQN_Path> newShape() {
    return std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, shapes().getNextID());
  }
  std::unique_ptr<TQN_Path> newLine(TPointF a, TPointF b) {
    auto s = newShape();
    s->drawLinePath(a, b);
    return s;
  }
  // Appends with records, and the mirror does as the upkeep does for a new shape.
  TQN_Path *add(std::unique_ptr<TQN_Path> s) {
    TQN_Path *added = document.add(std::move(s), 0, TDocument::Records::Compute);
    mirrorCompute(added);
    return added;
  }
  void mirrorCompute(TQN_Path *s) { calcIntersectionsOfShape(shapes(), mirror, s, false); }
  void mirrorDrop(const TQN_Path *s) { removeIntersectionsOf(mirror, s); }
  static void shift(TQN_Path &s, float dx, float dy) {
    s.drawLinePath({s.StartPt().X + dx, s.StartPt().Y + dy}, {s.EndPt().X + dx, s.EndPt().Y + dy});
  }

  ::testing::AssertionResult recordsAsMirror() const {
    const TIntersections &records = document.intersections();
    if (records.Count() != mirror.Count())
      return ::testing::AssertionFailure() << records.Count() << " records, the plain upkeep has " << mirror.Count();
    for (int i = 0; i < records.Count(); ++i) {
      const TIntersection &a = *records[i], &b = *mirror[i];
      if (a.FPath1 != b.FPath1 || a.FPath2 != b.FPath2 || !a.FPoint.exactlyEquals(b.FPoint) ||
          a.FIsCrossing != b.FIsCrossing)
        return ::testing::AssertionFailure() << "record " << i << " differs";
    }
    return ::testing::AssertionSuccess();
  }

  // Every shape's candidates from (a copy of) the document's index, narrowed to those
  // whose boundaries truly come within the margin, against a visit of every shape.
  ::testing::AssertionResult indexFindsEveryNeighbour() const {
    constexpr float kMargin = 0.25f;
    const auto near = [](const TRectF &a, const TRectF &b) {
      return !(a.Left - kMargin > b.Right || b.Left - kMargin > a.Right || a.Top - kMargin > b.Bottom ||
               b.Top - kMargin > a.Bottom);
    };
    if (document.shapeIndex().Count() != shapes().Count())
      return ::testing::AssertionFailure() << "the index holds " << document.shapeIndex().Count() << " of "
                                           << shapes().Count() << " shapes";
    TShapeSpatialIndex index = document.shapeIndex();
    for (int i = 0; i < shapes().Count(); ++i) {
      TQN_Path &probe = *shapes()[i];
      const TRectF box = sortedBoundary(probe);
      std::vector<int> offered, expected;
      index.candidatesOf(shapes(), probe, kMargin, offered);
      std::erase_if(offered, [&](int j) { return !near(box, sortedBoundary(*shapes()[j])); });
      for (int j = 0; j < shapes().Count(); ++j)
        if (!isNonIntersectingKind(*shapes()[j]) && near(box, sortedBoundary(*shapes()[j]))) expected.push_back(j);
      if (offered != expected)
        return ::testing::AssertionFailure() << "the neighbours of shape " << i << " differ";
    }
    return ::testing::AssertionSuccess();
  }

  TShapeList &shapes() { return document.PathList(); }
  const TShapeList &shapes() const { return document.PathList(); }

  TDocument document{QStringLiteral("Layer")};
  TIntersections mirror;
};

// One edit after another on the same sheet; after each the records are those of the plain
// upkeep and the index offers every neighbour in document order.
TEST_F(DocumentEditTest, EditsKeepRecordsAndIndexAsComputingThemAfresh) {
  ASSERT_GT(mirror.Count(), 16);
  ASSERT_TRUE(recordsAsMirror());
  struct Case {
    const char *name;
    std::function<void(DocumentEditTest &)> apply;
  };
  const Case cases[] = {
      {"modify moves a line across others",
       [](DocumentEditTest &t) {
         TQN_Path *s = t.shapes()[2];
         t.mirrorDrop(s);
         t.document.modify(s, [](TQN_Path &line) { shift(line, 1.5f, 7.0f); });
         t.mirrorCompute(s);
       }},
      {"an edit of two shapes computes their records in turn at its end",
       [](DocumentEditTest &t) {
         TQN_Path *a = t.shapes()[4], *b = t.shapes()[1];
         {
           TDocument::Edit edit = t.document.beginEdit();
           edit.changed(a);
           edit.changed(b);
           shift(*a, 3.0f, 0.5f);
           shift(*b, -2.0f, 5.0f);
         }
         t.mirrorDrop(a);
         t.mirrorDrop(b);
         t.mirrorCompute(a);
         t.mirrorCompute(b);
       }},
      {"records computed in between see the shapes moved so far",
       [](DocumentEditTest &t) {
         TQN_Path *a = t.shapes()[3], *b = t.shapes()[6];
         TDocument::Edit edit = t.document.beginEdit();
         edit.moved(a);
         edit.moved(b);
         shift(*a, 0.0f, -2.5f);
         shift(*b, 4.0f, 0.0f);
         for (TQN_Path *s : {a, b}) {
           edit.dropRecords(s);
           t.mirrorDrop(s);
           edit.computeRecords(s);
           t.mirrorCompute(s);
         }
       }},
      {"add appends with records", [](DocumentEditTest &t) { t.add(t.newLine({-1, 7}, {22, 9})); }},
      {"insert in the middle of the stacking order",
       [](DocumentEditTest &t) {
         TQN_Path *s = t.document.insert(2, t.newLine({3, -1}, {9, 17}), TDocument::Records::Compute);
         t.mirrorCompute(s);
       }},
      {"an edit adds a shape and reshapes another",
       [](DocumentEditTest &t) {
         TQN_Path *old = t.shapes()[7];
         TQN_Path *added = nullptr;
         {
           TDocument::Edit edit = t.document.beginEdit();
           edit.changed(old);
           shift(*old, -1.0f, 1.0f);
           added = edit.add(t.newLine({0, 15}, {21, 3}), 0);
         }
         t.mirrorDrop(old);
         t.mirrorCompute(old);
         t.mirrorCompute(added);
       }},
      {"addAll appends shapes without records and lists them at once",
       [](DocumentEditTest &t) {
         std::vector<std::unique_ptr<TQN_Path>> more;
         more.push_back(t.newLine({2, 2}, {18, 14}));
         more.push_back(t.newLine({2, 14}, {18, 2}));
         t.document.addAll(std::move(more));
       }},
      {"remove from the middle",
       [](DocumentEditTest &t) {
         TQN_Path *s = t.shapes()[3];
         t.mirrorDrop(s);
         t.document.remove(s);
       }},
      {"replace puts a shape without records in the place of another",
       [](DocumentEditTest &t) {
         TQN_Path *old = t.shapes()[5];
         t.mirrorDrop(old);
         TQN_Path *put = t.document.replace(old, t.newLine({1, 3}, {19, 13}));
         t.document.beginEdit().computeRecords(put);
         t.mirrorCompute(put);
       }},
      {"restacking moves a shape to the front",
       [](DocumentEditTest &t) {
         t.document.moveShape(0, t.shapes().Count() - 1);
         TQN_Path *s = t.shapes()[1];
         t.mirrorDrop(s);
         t.document.modify(s, [](TQN_Path &line) { shift(line, 0.5f, 0.5f); });
         t.mirrorCompute(s);
       }},
      {"an edit under way computes no records; a later edit does",
       [](DocumentEditTest &t) {
         TQN_Path *s = t.shapes()[2];
         t.document.modify(s, [](TQN_Path &line) { shift(line, -3.0f, 2.0f); }, true);
         t.mirrorDrop(s);
         EXPECT_TRUE(t.recordsAsMirror());
         t.document.beginEdit().computeRecords(s);
         t.mirrorCompute(s);
       }},
      {"a changed shape removed before its edit ends is forgotten by the edit",
       [](DocumentEditTest &t) {
         TQN_Path *gone = t.shapes()[4], *kept = t.shapes()[6];
         {
           TDocument::Edit edit = t.document.beginEdit();
           edit.changed(gone);
           edit.changed(kept);
           shift(*kept, 1.0f, 1.0f);
           t.document.remove(gone);
         }
         t.mirrorDrop(gone);
         t.mirrorDrop(kept);
         t.mirrorCompute(kept);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.apply(*this);
    EXPECT_TRUE(recordsAsMirror());
    EXPECT_TRUE(indexFindsEveryNeighbour());
  }
  // Adopting a document read elsewhere lists its shapes afresh.
  TDocument read(QStringLiteral("Layer"));
  for (int i = 0; i < 3; ++i)
    read.add(newLine({7.0f * i, 0}, {7.0f * i + 2, 9}), 0, TDocument::Records::Compute);
  document.adopt(read);
  mirror.FreeAll();
  for (TQN_Path *s : shapes()) mirrorCompute(s);
  EXPECT_EQ(read.shapeIndex().Count(), 0);
  EXPECT_TRUE(indexFindsEveryNeighbour());
}

// A group's frame is kept measured: a member that changes or joins marks it, and the end of
// the edit (or a settling) measures it again; the frames of other groups stay as they were.
// A marked frame read in between is measured for the reader and not kept.
TEST_F(DocumentEditTest, TheFramesOfTheChangedShapesGroupsAreMeasuredWhenTheEditEnds) {
  const auto measured = [&](int group) {
    std::vector<TQN_Path *> members;
    for (TQN_Path *s : shapes())
      if (s->FGroupID == group) members.push_back(s);
    return calcShapesBoundary(members);
  };
  const auto kept = [&](int group) { return document.groupBoundary(group).value_or(TRectF(-1, -1, -1, -1)); };
  for (TQN_Path *s : shapes())
    if (s->FGroupID > 0) document.setGroup(s, s->FGroupID);
  EXPECT_FALSE(document.groupBoundary(kGroup).has_value()) << "measured only when settled";
  EXPECT_TRUE(document.groupFrame(kGroup) == measured(kGroup));
  EXPECT_FALSE(document.groupBoundary(kGroup).has_value()) << "reading keeps nothing";
  document.settleGroupFrames();
  EXPECT_TRUE(kept(kGroup) == measured(kGroup));
  const TRectF other = measured(kOtherGroup);
  EXPECT_TRUE(kept(kOtherGroup) == other);

  const TRectF before = measured(kGroup);
  document.modify(shapes()[5], [](TQN_Path &line) { shift(line, 30.0f, 0.0f); });
  EXPECT_FALSE(measured(kGroup) == before);
  EXPECT_TRUE(kept(kGroup) == measured(kGroup));
  EXPECT_TRUE(kept(kOtherGroup) == other);

  {
    TDocument::Edit edit = document.beginEdit(true);
    edit.moved(shapes()[1]);
    shift(*shapes()[1], 0.0f, 40.0f);
    EXPECT_FALSE(document.groupBoundary(kOtherGroup).has_value());
    EXPECT_TRUE(document.groupFrame(kOtherGroup) == measured(kOtherGroup));
    EXPECT_FALSE(document.groupBoundary(kOtherGroup).has_value()) << "reading keeps nothing";
  }
  EXPECT_FALSE(measured(kOtherGroup) == other);
  EXPECT_TRUE(kept(kOtherGroup) == measured(kOtherGroup));
  EXPECT_TRUE(kept(kGroup) == measured(kGroup));

  // A member that leaves for another group: both frames follow.
  document.setGroup(shapes()[5], kOtherGroup);
  document.settleGroupFrames();
  EXPECT_TRUE(kept(kGroup) == measured(kGroup));
  EXPECT_TRUE(kept(kOtherGroup) == measured(kOtherGroup));
}

// Undo hands the record objects over and puts the stored ones back: the list keeps their
// order, and still refuses a twin of a record it holds.
TEST_F(DocumentEditTest, RecordsTakenAndRestoredKeepTheirOrderAndRefuseTwins) {
  const std::vector<TIntersection *> before = document.intersections().Items();
  ASSERT_FALSE(before.empty());
  const std::vector<TIntersection *> taken = document.takeIntersections();
  EXPECT_EQ(taken, before);
  EXPECT_EQ(document.intersections().Count(), 0);
  document.restoreIntersections(taken);
  EXPECT_EQ(document.intersections().Items(), before);

  std::unique_ptr<TIntersection> twin(before.front()->createCopy());
  EXPECT_EQ(document.addIntersection(twin.get()), -1);
  EXPECT_TRUE(recordsAsMirror());
}

TEST(ShapeListIds, TheCounterRefusesToRunPastThe32BitRange) {
  TShapeList shapes(QStringLiteral("Layer"));
  shapes.LastID = std::numeric_limits<int>::max() - 1;
  EXPECT_EQ(shapes.getNextID(), std::numeric_limits<int>::max());
  EXPECT_THROW(shapes.getNextID(), std::overflow_error);
  EXPECT_EQ(shapes.LastID, std::numeric_limits<int>::max());
}

// The geometry of a shape the document holds is written only inside an edit naming it:
// every other write reaches the report that test runs install, once per writing routine.
std::vector<std::string> g_heldWrites;
void recordHeldWrite(const TQN_Path &, const char *writer) { g_heldWrites.emplace_back(writer); }

struct THeldWriteCase {
  const char *Name;
  std::function<void(TDocument &, TQN_Path &)> Write;
  std::vector<std::string> Reported;
};

TEST_F(DocumentTest, OnlyWritesOutsideAnEditNamingAHeldShapeAreReported) {
  const THeldWriteCase cases[] = {
      {"setter outside any edit", [](TDocument &, TQN_Path &s) { s.setEndPt({9, 9}); }, {"setEndPt"}},
      {"builder outside any edit", [](TDocument &, TQN_Path &s) { s.drawLinePath({0, 0}, {5, 5}); },
       {"drawLinePath", "calcLineParam"}},
      {"stored centre outside any edit", [](TDocument &, TQN_Path &s) { s.GetCenter(); }, {"GetCenter"}},
      {"centre read without storing", [](TDocument &, TQN_Path &s) { s.centerPoint(); }, {}},
      {"inside modify",
       [](TDocument &d, TQN_Path &s) { d.modify(&s, [](TQN_Path &m) { m.drawLinePath({0, 0}, {5, 5}); }); }, {}},
      {"inside an edit that moved it",
       [](TDocument &d, TQN_Path &s) {
         TDocument::Edit edit = d.beginEdit();
         edit.moved(&s);
         s.translateOutline(1, 1);
       },
       {}},
      {"inside an edit naming another shape",
       [](TDocument &d, TQN_Path &s) {
         TDocument::Edit edit = d.beginEdit();
         edit.changed(d.PathList()[1]);
         s.setStartPt({1, 1});
       },
       {"setStartPt"}},
      {"after the edit naming it ended",
       [](TDocument &d, TQN_Path &s) {
         d.beginEdit().changed(&s);
         s.setStartPt({1, 1});
       },
       {"setStartPt"}},
      {"taken out of the document",
       [](TDocument &d, TQN_Path &s) {
         std::unique_ptr<TQN_Path> out = d.take(&s);
         out->drawLinePath({0, 0}, {5, 5});
         d.add(std::move(out), 0);
       },
       {}},
  };
  const THeldShapeWriteReport before = detail::heldShapeWriteReport;
  setHeldShapeWriteReport(&recordHeldWrite);
  for (const THeldWriteCase &c : cases) {
    SCOPED_TRACE(c.Name);
    document.clear();
    TQN_Path *target = line({0, 0}, {10, 0});
    line({0, 5}, {10, 5});
    g_heldWrites.clear();
    c.Write(document, *target);
    EXPECT_EQ(g_heldWrites, c.Reported);
  }
  // A shape that no document holds is the builder's own.
  g_heldWrites.clear();
  TQN_Path loose(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, 99);
  loose.drawLinePath({0, 0}, {1, 1});
  EXPECT_TRUE(g_heldWrites.empty());
  setHeldShapeWriteReport(before);
}

// The test programs install a report that fails the running test at such a write, naming
// the routine that wrote and the shape; the same write inside an edit naming it passes.
TEST_F(DocumentTest, TheTestProgramsFailAWriteToAHeldShapeOutsideAnEdit) {
  TQN_Path *target = line({0, 0}, {10, 0});
  const std::string named = target->describe().toStdString();
  EXPECT_NONFATAL_FAILURE(target->setEndPt({9, 9}), "setEndPt wrote " + named);
  EXPECT_NONFATAL_FAILURE(target->SetRotation(30.0f), "SetRotation wrote " + named);
  document.modify(target, [](TQN_Path &s) { s.setEndPt({9, 9}); });
  EXPECT_FLOAT_EQ(target->EndPt().X, 9.0f);
}

}  // namespace
}  // namespace quillon
