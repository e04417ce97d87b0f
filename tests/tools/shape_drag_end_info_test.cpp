// The end of a shape drag tells where the shapes went itself: the information lines the
// editor hands to any user interface (the window, a headless run) hold the dragged shapes'
// new place and the angle of two dragged lines that meet, without a later refresh.
#include <gtest/gtest.h>

#include <cmath>

#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/input.h"
#include "shell/editor.h"
#include "shell/view_transform.h"
#include "support/editor_fixture.h"
#include "tools/pointer.h"

namespace quillon {
namespace shape_drag_end_info_test {

class ShapeDragEndInfo : public test::EditorTest {
 protected:
  void SetUp() override {
    editor.view().FScale = 10.0f;
    editor.view().FOffset = {100.0f, 100.0f};
    editor.display().FShowGrid = false;
  }
  TPointF px(TPointF real) const { return realToVirtual(editor.view(), real); }
  void click(TPointF at, TShiftState shift = 0) {
    const TPointF p = px(at);
    pointerMove(editor, shift, p.X, p.Y);
    pointerDown(editor, TMouseButton::Left, shift, p.X, p.Y);
    pointerUp(editor, TMouseButton::Left, shift, p.X, p.Y);
  }
  // A press at `from`, a first move of a tenth of a millimetre (a hand's first movement,
  // still over the pressed shape), moves of a tenth of the way towards `to`, and the
  // release there.
  void drag(TPointF from, TPointF to) {
    const TPointF p = px(from);
    pointerMove(editor, 0, p.X, p.Y);
    pointerDown(editor, TMouseButton::Left, 0, p.X, p.Y);
    const TPointF first = px(from + (to - from) * (0.1f / std::hypot(to.X - from.X, to.Y - from.Y)));
    pointerMove(editor, 0, first.X, first.Y);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
      const TPointF q = px(from + (to - from) * (float(i) / steps));
      pointerMove(editor, 0, q.X, q.Y);
    }
    const TPointF q = px(to);
    pointerUp(editor, TMouseButton::Left, 0, q.X, q.Y);
  }
};

TEST_F(ShapeDragEndInfo, TheInformationLinesHoldTheNewPlaceAndTheAngle) {
  for (TQN_Path *line : {addLine({20.0f, 20.0f}, {50.0f, 20.0f}), addLine({50.0f, 20.0f}, {50.0f, 40.0f})})
    editor.beginEdit().computeRecords(line);
  click({35.0f, 20.0f});
  click({50.0f, 30.0f}, ssShift);
  ASSERT_TRUE(doc()[0]->FSelected && doc()[1]->FSelected);
  const QString id = QStringLiteral("Angle=90.00 degree, (Sel=2) ID=%1; ").arg(doc()[1]->ID());
  struct TCase {
    TPointF Grab, Drop;
    const char *Range;  // the start of the range line: the last dragged shape, the vertical line
  };
  const TCase cases[] = {{{35.0f, 20.0f}, {45.0f, 30.0f}, "Range=(60.00, 30.00)-(60.00, 50.00); "},
                         {{45.0f, 30.0f}, {40.0f, 30.0f}, "Range=(55.00, 30.00)-(55.00, 50.00); "}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Range);
    drag(c.Grab, c.Drop);
    ASSERT_FALSE(editor.pointer().FIsShapeDragging);
    EXPECT_EQ(editor.statusInfo().texts().ID, id);
    EXPECT_TRUE(editor.statusInfo().texts().Range.startsWith(QString::fromLatin1(c.Range)))
        << editor.statusInfo().texts().Range.toStdString();
    EXPECT_EQ(editor.statusInfo().selectionCount(), 2);
  }
}

// A dragged end: the information lines show the line at its new end.
TEST_F(ShapeDragEndInfo, TheInformationLinesFollowADraggedEnd) {
  editor.beginEdit().computeRecords(addLine({20.0f, 20.0f}, {50.0f, 20.0f}));
  click({35.0f, 20.0f});
  ASSERT_TRUE(doc()[0]->FSelected);
  ASSERT_TRUE(editor.statusInfo().texts().Range.startsWith(QStringLiteral("Range=(20.00, 20.00)-(50.00, 20.00); ")));
  drag({50.0f, 20.0f}, {60.0f, 35.0f});
  ASSERT_FALSE(editor.pointer().FIsEdgeDragging);
  ASSERT_EQ(doc()[0]->EndPt(), (TPointF{60.0f, 35.0f}));
  EXPECT_TRUE(editor.statusInfo().texts().Range.startsWith(QStringLiteral("Range=(20.00, 20.00)-(60.00, 35.00); ")))
      << editor.statusInfo().texts().Range.toStdString();
}

}  // namespace shape_drag_end_info_test
}  // namespace quillon
