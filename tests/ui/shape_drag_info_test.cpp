// The information lines under the drawing after shapes were dragged: they tell where the
// shapes went (the last dragged shape in document order, the count of the selection) and
// the angle of two dragged lines that meet.
#include <QLabel>
#include <gtest/gtest.h>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace shape_drag_info_test {

class ShapeDragInfo : public test::MainWindowFixture {
 protected:
  QString label(const char *name) { return child<QLabel>(name)->text(); }
};

TEST_F(ShapeDragInfo, TheLinesTellWhereTheDraggedShapesWent) {
  struct TCase {
    const char *Name;
    TPointF Grab;          // where the drag starts, on the shapes
    TPointF Drop;          // where it ends
    const char *Range;     // and the start of the range line
  };
  // Two lines meeting at a right angle, both selected, dragged 10 mm right and 10 mm down,
  // then 5 mm left.
  for (TQN_Path *line : {addLine({20.0f, 20.0f}, {50.0f, 20.0f}), addLine({50.0f, 20.0f}, {50.0f, 40.0f})})
    editor().beginEdit().computeRecords(line);
  const QString id = QStringLiteral("Angle=90.00 degree, (Sel=2) ID=%1; ").arg(editor().doc().PathList()[1]->ID());
  clickAt({35.0f, 20.0f});
  moveTo({50.0f, 30.0f});
  mouse(QEvent::MouseButtonPress, at({50.0f, 30.0f}), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  mouse(QEvent::MouseButtonRelease, at({50.0f, 30.0f}), Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
  settle();
  ASSERT_EQ(editor().statusInfo().selectionCount(), 2);
  const TCase cases[] = {
      {"right and down", {35.0f, 20.0f}, {45.0f, 30.0f},
       "Range=(60.00, 30.00)-(60.00, 50.00); "},
      {"left", {45.0f, 30.0f}, {40.0f, 30.0f},
       "Range=(55.00, 30.00)-(55.00, 50.00); "},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    dragMm(c.Grab, c.Drop);
    EXPECT_EQ(label("lblID"), id);
    EXPECT_TRUE(label("lblRange").startsWith(QString::fromLatin1(c.Range))) << label("lblRange").toStdString();
  }
}

}  // namespace shape_drag_info_test
}  // namespace quillon
