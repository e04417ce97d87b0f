// The main window shows the document through its drawing box.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "model/shape.h"
#include "model/shape_list.h"
#include "model/draw_palette.h"
#include "shell/editor.h"
#include "render/grid_cache.h"
#include "render/ui/ruler_widget.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
#include "support/event_deadline.h"
#include "support/test_env.h"

namespace quillon {
namespace {

TEST(CanvasWidget, MainWindowShowsALineThroughItsDrawingBox) {
  // Answer the first-run download question in the settings file, so no box opens.
  {
    QFile f(QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[LeatherSim]\nChoiseMade=1\n");
  }
  TfrmQuil window({QStringLiteral("--instance-id"), QStringLiteral("77")});
  auto *canvas = window.findChild<TCanvasWidget *>(QStringLiteral("pbox"));
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->objectName(), QStringLiteral("pbox"));
  window.show();

  TEditor &editor = window.editor();
  editor.display().FShowGrid = false;
  editor.pen().FPalletList[0]->FColor_BlackMode = 0xFFFFFFFF;
  editor.view().FScale = 10.0f;
  editor.view().FOffset = {0.5f, 0.5f};
  auto line = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.5f, TStrokeDash::Solid, editor.doc().PathList().getNextID());
  line->drawLinePath({2, 3}, {12, 3});  // row 30, columns 20 .. 120
  editor.doc().add(std::move(line), 0);
  window.refreshCanvas();

  const QImage img = canvas->grab().toImage();
  ASSERT_GE(img.width(), 130);
  const qreal dpr = img.devicePixelRatio();
  auto at = [&](int x, int y) { return img.pixel(int(x * dpr), int(y * dpr)); };
  EXPECT_EQ(at(70, 30), 0xFFFFFFFFu);
  EXPECT_EQ(at(70, 36), 0xFF000000u);
  EXPECT_EQ(at(130, 30), 0xFF000000u);
  window.hide();
}

// A frame of the drawing box changes nothing of the editor: a shape added without a
// refresh keeps its missing ID, the view its box size and the document its group frames
// through the frame (the selected group's frame is drawn, but measured only when the
// command ends), and the refresh that follows an edit numbers the shape. A frame that
// shows the grid stretched (after a pan) has it drawn afresh once the view has stayed
// 140 ms.
TEST(CanvasWidget, AFrameChangesNothingOfTheEditorAndAPannedGridSettles) {
  {
    QFile f(QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[LeatherSim]\nChoiseMade=1\n");
  }
  TfrmQuil window({QStringLiteral("--instance-id"), QStringLiteral("78")});
  auto *canvas = window.findChild<TCanvasWidget *>(QStringLiteral("pbox"));
  ASSERT_NE(canvas, nullptr);
  window.show();
  // The layout settles (the drawing box takes its size) before the frames below.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test::kEventDeadlineMs));
  QElapsedTimer settling;
  settling.start();
  while (settling.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  TEditor &editor = window.editor();
  editor.display().FShowGrid = true;
  editor.view().FScale = 10.0f;
  editor.view().FOffset = {0.5f, 0.5f};
  window.refreshCanvas();
  canvas->grab();

  auto line = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.5f, TStrokeDash::Solid, -1);
  line->drawLinePath({2, 3}, {12, 3});
  TQN_Path *shape = editor.doc().add(std::move(line), 0);
  constexpr int kGroup = 9;
  auto member = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.5f, TStrokeDash::Solid, editor.doc().PathList().getNextID());
  member->drawLinePath({4, 8}, {14, 10});
  member->FGroupID = kGroup;
  member->SetSelected(true);
  editor.doc().add(std::move(member), 0);
  ASSERT_FALSE(editor.doc().groupBoundary(kGroup).has_value());
  editor.view().FBoxWidth = 17.0f;
  canvas->grab();
  EXPECT_EQ(shape->ID(), -1);
  EXPECT_FLOAT_EQ(editor.view().FBoxWidth, 17.0f);
  EXPECT_FALSE(editor.doc().groupBoundary(kGroup).has_value());
  window.refreshCanvas();
  EXPECT_GE(shape->ID(), 0);

  // A pan: the frame shows the cached grid shifted; 140 ms later it is drawn afresh. The
  // frames before settle first: a redraw they asked for is due within the wait, and the
  // frame it asks for is painted by the turn after it.
  TGridCache &grid = canvas->canvasState().Grid;
  settling.restart();
  while (settling.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QCoreApplication::processEvents();
  const int rebuilds = grid.RebuildCount;
  // Started before the pan, so that the time it shows at the redraw is never shorter than
  // the redraw's own wait, however the machine stalls.
  QElapsedTimer waited;
  waited.start();
  editor.view().FOffset = {40.5f, 20.5f};
  canvas->grab();
  EXPECT_TRUE(grid.stretched());
  EXPECT_EQ(grid.RebuildCount, rebuilds);
  while (grid.RebuildCount == rebuilds && waited.elapsed() < test::kEventDeadlineMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(grid.RebuildCount, rebuilds + 1);
  EXPECT_GE(waited.elapsed(), 100);
  EXPECT_FALSE(grid.stretched());
  window.hide();
}

// A document with a line from -1e30 to 1e30 mm opens and the window paints a frame of it:
// drawing box and rulers, every loop bounded by the pixels it covers.
TEST(CanvasWidget, AHugeDrawingOpensAndPaintsAFrame) {
  {
    QFile f(QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[LeatherSim]\nChoiseMade=1\n");
  }
  TfrmQuil window({test::fixturePath(QStringLiteral("documents/huge_line.qnd"))});
  window.resize(1280, 800);
  window.show();
  TEditor &editor = window.editor();
  ASSERT_EQ(editor.doc().PathList().Count(), 1);
  for (QWidget *w : {static_cast<QWidget *>(window.pbox), window.pbRulerX, window.pbRulerY}) {
    const QImage img = w->grab().toImage();
    EXPECT_FALSE(img.isNull()) << w->objectName().toStdString();
  }
  // View All shows it at the smallest scale, not at a scale of 0.
  EXPECT_FLOAT_EQ(editor.view().FScale, 0.1f);
  const auto *ruler = qobject_cast<TRulerWidget *>(window.pbRulerX);
  ASSERT_NE(ruler, nullptr);
  EXPECT_TRUE(ruler->lastPaint().Painted);
  EXPECT_LE(ruler->lastPaint().TickCount, window.pbRulerX->width() + 2);
  window.hide();
}

}  // namespace
}  // namespace quillon
