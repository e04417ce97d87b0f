/*
 * Exercises how a document and its shape list split the work: layers, the ID counter and the
 * stacking order are read on the list, while shapes enter and leave through the document. The
 * fixture builds a fresh document per test and keeps a reference to its list, so a change made
 * through one is visible through the other. Shapes that count their own destruction show when
 * ownership passes to the document, comes back to the caller or ends. Raw pointers kept by a test
 * are valid only until the shape is freed.
 */
#include "model/shape_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>

#include "model/document.h"

namespace quillon {
namespace {

// A shape that reports its destruction, to see who frees what.
class CountedShape : public TQN_Path {
 public:
  CountedShape(int id, int *destroyed) : TQN_Path(0, 0xFF000000, 1, TStrokeDash::Solid, id), destroyed_(destroyed) {}
  ~CountedShape() override { ++*destroyed_; }

 private:
  // Borrowed and shared by several shapes; the destructor writes through it, so the int must
  // outlive the last of them.
  int *destroyed_;
};

// The list is the document's: shapes join and leave it through the document, which owns
// them; everything else is the list's own.
class ShapeListTest : public ::testing::Test {
 protected:
  // The shapes' count of destructions; it outlives the document, which frees the shapes
  // a test leaves in it.
  int destroyed = 0;
  TDocument document{QStringLiteral("Layer")};
  // Must stay declared after document, since members are initialised in declaration order and this
  // one calls into it.
  TShapeList &doc = document.PathList();
};

TEST_F(ShapeListTest, NewDocumentHasOneNamedLayerAndNoPrintPage) {
  EXPECT_EQ(doc.Layers(), std::vector<int>{0});
  EXPECT_TRUE(doc.GetlayerVisible(0));
  EXPECT_FALSE(doc.GetIsIndependentLayer(0));
  EXPECT_EQ(doc.GetLayerName(0), "Layer 1");
  EXPECT_TRUE(doc.PrintOffset().empty());
  EXPECT_TRUE(doc.PrintTarget().empty());
  EXPECT_TRUE(doc.PrintScalePos().empty());
  EXPECT_EQ(doc.LastID, 0);
  EXPECT_EQ(doc.Count(), 0);
  // Checked last because the call itself advances the counter.
  EXPECT_EQ(doc.getNextID(), 1);
}

TEST_F(ShapeListTest, LayerWithoutIdTakesTheNextNumberAndTheDefaultName) {
  doc.addLayer(4, QStringLiteral("Back"), false);
  // An ID of -1 asks for a number: one above 4 gives 5. The name and the false passed with it are
  // both dropped, so the layer is visible and named with its ID plus one, "Layer 6".
  EXPECT_EQ(doc.addLayer(-1, QStringLiteral("ignored"), false), 5);
  EXPECT_EQ(doc.Layers(), (std::vector<int>{0, 4, 5}));
  EXPECT_EQ(doc.GetLayerName(5), "Layer 6");
  EXPECT_TRUE(doc.GetlayerVisible(5));
  EXPECT_EQ(doc.GetLayerName(4), "Back");
  EXPECT_FALSE(doc.GetlayerVisible(4));

  // A duplicate ID is refused and changes nothing.
  EXPECT_THROW(doc.addLayer(4, QStringLiteral("again"), true), std::runtime_error);
  EXPECT_EQ(doc.Layers(), (std::vector<int>{0, 4, 5}));
  EXPECT_EQ(doc.GetLayerName(4), "Back");

  // The default name begins with the list's caption, which follows the language shown.
  doc.LayerCaption = QStringLiteral("Ebene");
  EXPECT_EQ(doc.GetLayerName(doc.addLayer(-1, QString(), true)), "Ebene 7");

  // After the top of the 32-bit range there is no next number.
  doc.addLayer(std::numeric_limits<int>::max(), QStringLiteral("Top"), true);
  EXPECT_THROW(doc.addLayer(-1, QString(), true), std::overflow_error);
  // The five are 0, 4, 5, 6 and the top value; the call that threw added nothing.
  EXPECT_EQ(doc.Layers().size(), 5u);
}

TEST_F(ShapeListTest, LayerAccessorsAndDeletion) {
  doc.addLayer(2, QStringLiteral("Two"), true);
  doc.SetlayerVisible(2, false);
  doc.SetIsIndependentLayer(2, true);
  doc.SetLayerName(2, QStringLiteral("Renamed"));
  EXPECT_FALSE(doc.GetlayerVisible(2));
  EXPECT_TRUE(doc.GetIsIndependentLayer(2));
  EXPECT_EQ(doc.GetLayerName(2), "Renamed");

  // Reading an unknown layer gives false or an empty name, but writing to one throws, so a false
  // from a getter doesn't prove that the layer exists.
  EXPECT_FALSE(doc.GetlayerVisible(9));
  EXPECT_FALSE(doc.GetIsIndependentLayer(9));
  EXPECT_EQ(doc.GetLayerName(9), "");
  EXPECT_THROW(doc.SetlayerVisible(9, true), std::runtime_error);
  EXPECT_THROW(doc.SetIsIndependentLayer(9, true), std::runtime_error);
  EXPECT_THROW(doc.SetLayerName(9, QStringLiteral("x")), std::runtime_error);

  // The document takes ownership here; s may be read until clear() frees the shape, which is why
  // its layer is checked before that.
  TQN_Path *s = document.add(std::make_unique<CountedShape>(1, &destroyed), 2);
  doc.deleteLayer(2);
  EXPECT_EQ(doc.Layers(), std::vector<int>{0});
  EXPECT_EQ(doc.GetLayerName(2), "");
  EXPECT_EQ(s->FLayerID, 2);  // shapes keep their layer
  document.clear();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(ShapeListTest, IdsComeFromOneCounterThatSurvivesClearing) {
  auto grouped = std::make_unique<CountedShape>(9, &destroyed);
  // The group ID is made larger than both shape IDs, so updateLastID must take the maximum of 3, 9
  // and 12, not of the shape IDs alone.
  grouped->FGroupID = 12;
  TQN_Path *a = document.add(std::make_unique<CountedShape>(3, &destroyed), 0);
  TQN_Path *b = document.add(std::move(grouped), 3);
  EXPECT_EQ(doc.IndexOf(a), 0);
  EXPECT_EQ(doc.IndexOf(b), 1);
  EXPECT_EQ(b->FLayerID, 3);
  doc.updateLastID();
  EXPECT_EQ(doc.LastID, 12);
  EXPECT_EQ(doc.getNextID(), 13);

  document.clear();
  EXPECT_EQ(destroyed, 2);
  // Clearing did not lower the counter, so 13 is followed by 14. Only the recount below brings it
  // down, after which numbers already handed out can come again.
  EXPECT_EQ(doc.getNextID(), 14);
  doc.updateLastID();
  EXPECT_EQ(doc.LastID, 0);  // an empty list
}

TEST_F(ShapeListTest, ClearAllResetsTheDocumentButNotTheCounter) {
  doc.addLayer(3, QStringLiteral("Three"), true);
  doc.Memo = QStringLiteral("memo");
  doc.IsChanged = true;
  doc.LastChangeTime = doc.LastSavedTime = doc.LastOperatedTime = 45000.5;
  doc.NumAlwaysShowStitchSimulator = 4;
  // A nonzero offset, so that the zero found after clearing can't be this old entry.
  doc.PrintOffset().push_back({1, 1});
  doc.LastID = 40;

  document.clear();
  EXPECT_EQ(doc.Memo, "");
  EXPECT_FALSE(doc.IsChanged);
  EXPECT_EQ(doc.LastChangeTime, 0);
  EXPECT_EQ(doc.LastSavedTime, 0);
  EXPECT_EQ(doc.LastOperatedTime, 0);
  EXPECT_EQ(doc.NumAlwaysShowStitchSimulator, 0);
  EXPECT_EQ(doc.Layers(), std::vector<int>{0});
  EXPECT_EQ(doc.GetLayerName(0), "Layer 1");
  // Clearing leaves one default print entry, whereas a new document has none. ASSERT stops the
  // test before [0] would read an empty vector.
  ASSERT_EQ(doc.PrintOffset().size(), 1u);
  EXPECT_TRUE(doc.PrintOffset()[0].isZero());
  EXPECT_EQ(doc.PrintTarget(), std::vector<bool>{true});
  EXPECT_EQ(doc.PrintScalePos(), std::vector<int>{0});
  EXPECT_EQ(doc.LastID, 40);
}

TEST_F(ShapeListTest, DestroyingTheListFreesNoShape) {
  auto s = std::make_unique<CountedShape>(1, &destroyed);
  {
    // The list gets a raw pointer while s stays the owner; the inner block ends the list first, so
    // a count above zero afterwards would mean that the list had freed the shape.
    std::unique_ptr<TShapeList> temp = TShapeList::borrowing(doc, {s.get()});
    ASSERT_EQ(temp->Count(), 1);
    EXPECT_EQ((*temp)[0], s.get());
  }
  EXPECT_EQ(destroyed, 0);
  s.reset();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(ShapeListTest, RestoreLayersAppendsMissingLayersInShapeOrder) {
  // Layer 0 already exists and 2 occurs twice, so four shapes add just two layers. The repeated
  // shape ID 1 plays no part.
  for (int layer : {0, 2, 2, 7}) document.add(std::make_unique<CountedShape>(1, &destroyed), layer);
  doc.restoreLayers();
  EXPECT_EQ(doc.Layers(), (std::vector<int>{0, 2, 7}));
  EXPECT_EQ(doc.GetLayerName(2), "Layer 3");
  EXPECT_EQ(doc.GetLayerName(7), "Layer 8");
  EXPECT_TRUE(doc.GetlayerVisible(7));
  EXPECT_FALSE(doc.GetIsIndependentLayer(7));
}

TEST_F(ShapeListTest, CopyLayersFromTakesOrderNamesAndFlagsOnly) {
  TShapeList other(QStringLiteral("Layer"));
  other.addLayer(5, QStringLiteral("Five"), false);
  other.SetIsIndependentLayer(5, true);
  // Layers() gives access to the list's own vector; reversing it makes the copied order differ
  // from the order in which the layers were added.
  other.Layers() = {5, 0};
  other.LastID = 30;
  doc.copyLayersFrom(other);
  EXPECT_EQ(doc.Layers(), (std::vector<int>{5, 0}));
  EXPECT_EQ(doc.GetLayerName(5), "Five");
  EXPECT_FALSE(doc.GetlayerVisible(5));
  EXPECT_TRUE(doc.GetIsIndependentLayer(5));
  EXPECT_EQ(doc.LastID, 0);
}

TEST_F(ShapeListTest, ListOperationsKeepStackingOrder) {
  // s[i] stays the shape with ID i + 1 however the list is reordered, so positions must be looked
  // up with IndexOf.
  std::vector<TQN_Path *> s;
  for (int i = 1; i <= 4; ++i) s.push_back(document.add(std::make_unique<CountedShape>(i, &destroyed), 0));
  // The second argument is the index the shape ends up at, not a gap to insert before: the shape
  // from 0 lands at 3 and the others move down by one.
  document.moveShape(0, 3);  // 2 3 4 1
  doc.Exchange(0, 1);  // 3 2 4 1
  EXPECT_EQ(doc.IndexOf(s[3]), 2);
  std::unique_ptr<TQN_Path> taken = document.take(s[3]);  // 3 2 1
  ASSERT_EQ(taken.get(), s[3]);
  EXPECT_EQ(doc.IndexOf(s[3]), -1);
  document.insert(0, std::move(taken));  // 4 3 2 1
  std::vector<int> ids;
  for (TQN_Path *p : doc) ids.push_back(p->ID());
  EXPECT_EQ(ids, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(doc.IndexOf(s[0]), 3);
  taken = document.take(s[0]);
  EXPECT_EQ(taken.get(), s[0]);
  EXPECT_EQ(doc.Count(), 3);
  // A shape that is no longer in the list gives null. The pointer is still valid for this lookup
  // because taken holds the shape until the reset below.
  EXPECT_EQ(document.take(s[0]), nullptr);
  EXPECT_EQ(destroyed, 0);  // taking out does not free
  taken.reset();
  EXPECT_EQ(destroyed, 1);
  s[1]->FAlwaysShowStitchSimulator = true;
  s[3]->FAlwaysShowStitchSimulator = true;
  // The flags are plain fields set on the shapes, so the number is brought up to date by this
  // call.
  doc.countNumOfAlwaysShowStitchSimulator();
  EXPECT_EQ(doc.NumAlwaysShowStitchSimulator, 2);
  EXPECT_THROW(document.moveShape(0, 9), std::out_of_range);
  document.clear();
  // One shape was freed by the reset, and the three left in the document by clear().
  EXPECT_EQ(destroyed, 4);
}

}  // namespace
}  // namespace quillon
