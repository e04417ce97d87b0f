// The offset tool on outlines drawn onto one another: a card wallet's back (110 x 80 mm,
// corners of radius 5) with a pocket sharing its sides, corners and bottom, its top a row
// of scallops. A double click on the back's top edge picks all 24 pieces; the preview and
// then a click on the back above the pocket give every piece its own copy 3 mm toward the
// pointer, the back's top line among them. Escape and undo work on as before.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/canvas_input.h"
#include "support/drawn_pieces.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace offset_shared_outlines_test {

// 4 pixels per millimetre, the drawing origin at pixel (20, 20), no grid.
class OffsetSharedOutlinesTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    test::plainView(editor(), 4.0f, {20.0f, 20.0f});
  }
  int selectedCount() {
    int n = 0;
    for (const TQN_Path *s : editor().doc().PathList()) n += s->FSelected ? 1 : 0;
    return n;
  }
};

// The preview colour on the dark background (magenta).
bool magenta(QRgb c) { return qRed(c) > 120 && qBlue(c) > 120 && qGreen(c) * 3 < qRed(c); }

TEST_F(OffsetSharedOutlinesTest, EveryPieceGetsItsOwnCopyTowardTheClick) {
  const std::vector<test::TDrawnPiece> pieces = test::walletBackWithPocket();
  for (const test::TDrawnPiece &p : pieces)
    editor().doc().add(test::makeDrawnPiece(p, editor().doc().PathList().getNextID()), 0);
  commandFinished(editor());  // stored as the drawing tools leave a drawing, for the undo below
  const TShapeList &doc = editor().doc().PathList();
  const int drawn = doc.Count();
  ASSERT_EQ(drawn, 24);

  window->toolButton(TTool::Offset)->click();
  settle();
  ASSERT_TRUE(editor().tool().FIsOffsetMode);
  ASSERT_FLOAT_EQ(editor().panel().nbOffsetDist1, 3.0f);
  test::TCanvasInput input(*window);
  input.doubleClick(at({55.0f, 0.0f}));
  ASSERT_EQ(selectedCount(), drawn);

  // Escape lets the pieces go and keeps the tool; a second double click picks them again.
  QTest::keyClick(keyTarget(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(selectedCount(), 0);
  EXPECT_TRUE(editor().tool().FIsOffsetMode);
  EXPECT_EQ(doc.Count(), drawn);
  input.doubleClick(at({55.0f, 0.0f}));
  ASSERT_EQ(selectedCount(), drawn);

  // The preview with the pointer on the back above the pocket: the top line's copy 3 mm
  // inside, all along between the corners.
  const TPointF pointer(55.0f, 20.0f);
  moveTo(pointer);
  const QImage img = frame();
  int unlit = 0;
  for (float x = 10.0f; x <= 100.0f; x += 1.0f) {
    const QPointF px = at({x, 3.0f});
    bool lit = false;
    for (int dy = -1; dy <= 1; ++dy) lit = lit || magenta(img.pixel(qRound(px.x()), qRound(px.y()) + dy));
    unlit += lit ? 0 : 1;
  }
  EXPECT_EQ(unlit, 0) << "millimetres of the top line's copy missing from the preview";

  clickAt(pointer);
  ASSERT_EQ(doc.Count(), 2 * drawn);
  std::vector<bool> taken(std::size_t(drawn), false);
  for (const test::TDrawnPiece &p : pieces) {
    const test::TDrawnPiece want = test::ownCopyTowardPointer(p, pointer, 3.0f);
    bool found = false;
    for (int i = drawn; i < doc.Count() && !found; ++i)
      if (!taken[std::size_t(i - drawn)] && test::isDrawnPiece(*doc[i], want, 1e-3))
        found = taken[std::size_t(i - drawn)] = true;
    EXPECT_TRUE(found) << "no copy from (" << want.Start.X << ", " << want.Start.Y << ") to (" << want.End.X << ", "
                       << want.End.Y << ")";
  }
  EXPECT_TRUE(test::isDrawnPiece(*doc[drawn], test::drawnLine({5, 3}, {105, 3}), 1e-3));  // the top line's, first
  // The preview showed each of them.
  for (int i = drawn; i < doc.Count(); ++i) {
    const QPointF px = at(test::middleOf(*doc[i]));
    bool lit = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) lit = lit || magenta(img.pixel(qRound(px.x()) + dx, qRound(px.y()) + dy));
    EXPECT_TRUE(lit) << "copy " << i - drawn << " was not in the preview";
  }
  EXPECT_EQ(selectedCount(), 0);

  // Escape with nothing selected ends the tool; one undo takes every copy away.
  QTest::keyClick(keyTarget(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(editor().tool().FTool, TTool::Select);
  QTest::keyClick(keyTarget(), Qt::Key_Z, Qt::ControlModifier);
  settle();
  EXPECT_EQ(doc.Count(), drawn);
}

}  // namespace offset_shared_outlines_test
}  // namespace quillon
