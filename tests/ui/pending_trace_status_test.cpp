// A placement typed into the tracing tab waits for its entry in the image's own history;
// meanwhile the status line under the pointer says so with "Trace", after the coalesced
// rotations and scalings, until the next press on the drawing records it.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "model/tracing_image.h"
#include "shell/editor.h"
#include "shell/tracing_image_list.h"
#include "shell/ui/main_window.h"
#include "shell/ui/number_box.h"
#include "shell/ui/ribbon_pages.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"
#include "support/tracing_picture.h"

namespace quillon {
namespace pending_trace_status_test {

class PendingTraceStatusTest : public test::MainWindowFixture {
 protected:
  // Clicks into the box and types the text key by key into whatever has the focus then
  // (the box or the overlay editor laid over it), ending with Enter.
  void typeInto(TNumberBox *box, const QString &text) {
    QTest::mouseClick(box->editor(), Qt::LeftButton);
    settle();
    QWidget *field = QApplication::focusWidget();
    ASSERT_NE(field, nullptr);
    QTest::keyClick(field, Qt::Key_Backspace);
    for (const QChar c : text) QTest::keyClick(field, c.toLatin1());
    QTest::keyClick(field, Qt::Key_Return);
    settle();
  }
};

TEST_F(PendingTraceStatusTest, ATypedPlacementShowsAsTraceUntilRecorded) {
  editor().display().FShowGrid = false;
  TBackdrop *image = test::addTracingPicture(editor(), {0, 0});
  ASSERT_NE(image, nullptr);
  window->toolButton(TTool::TracingImage)->click();
  settle();
  test::TCanvasInput pointer(*window);
  pointer.move({400, 300});
  EXPECT_FALSE(window->lblStatus->text().contains(QStringLiteral("Trace")));

  typeInto(window->ribbon()->nbBackdropX1, QStringLiteral("12"));
  ASSERT_FLOAT_EQ(image->LeftTop.X, 12.0f);
  ASSERT_NE(editor().tracingImages().FRequireSnapshotBackdrop, nullptr);
  pointer.move({410, 300});
  EXPECT_TRUE(window->lblStatus->text().endsWith(QStringLiteral(";  Trace"))) << window->lblStatus->text().toStdString();

  // A rotation by the wheel waits as well, and comes first.
  pointer.wheel({420, 300}, 120, Qt::ControlModifier);
  pointer.move({430, 300});
  EXPECT_TRUE(window->lblStatus->text().endsWith(QStringLiteral(";  Rotate: 1; Trace")))
      << window->lblStatus->text().toStdString();

  // A press records both; the line says nothing more.
  pointer.click({440, 300});
  pointer.move({450, 300});
  EXPECT_EQ(editor().tracingImages().FRequireSnapshotBackdrop, nullptr);
  EXPECT_FALSE(window->lblStatus->text().contains(QStringLiteral("Trace"))) << window->lblStatus->text().toStdString();
}

}  // namespace pending_trace_status_test
}  // namespace quillon
