// The tangent tool in the window: Ctrl+E, the mode check box of the circle tool, the
// floating panel with its options and close button, dragged by its title bar or its
// background, and a click on the drawing box that adds the construction and closes the
// panel.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "construct/tangent_scene_tool.h"
#include "construct/ui/tangent_panel.h"
#include "model/shape.h"
#include "render/paint.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
#include "shell/view_transform.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"

namespace quillon {
namespace {

class TangentPanelTest : public test::MainWindowFixture {
 protected:
  TQN_Path *addCircle(TPointF c, float r) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
    s->drawEllipsePath(c, 2.0f * r, 2.0f * r);
    s->SetSelected(true);
    return editor().doc().add(std::move(s), 0);
  }
  QPointF px(TPointF mm) {
    const TPointF p = realToVirtual(editor().view(), mm);
    return {p.X, p.Y};
  }
  void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, at, window->pbox->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(window->pbox, &e);
  }
  void ctrlE() {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    settle();
  }
};

TEST_F(TangentPanelTest, CtrlEOpensThePanelWhoseOptionsAndCloseButtonDriveTheTool) {
  addCircle({20.0f, 50.0f}, 10.0f);
  addCircle({50.0f, 50.0f}, 10.0f);
  mouse(QEvent::MouseMove, px({35.0f, 62.0f}), Qt::NoButton, Qt::NoButton);
  auto *panel = child<TTangentPanel>("LayoutTangent");
  auto *mode = child<QCheckBox>("chkTangentCircleMode");
  ASSERT_TRUE(panel && mode);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(mode->text(), QStringLiteral("Common Tangent circle/line mode"));

  ctrlE();
  EXPECT_EQ(editor().tool().FTool, TTool::Circle);
  EXPECT_TRUE(mode->isChecked());
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->lblTG_Caption->text(), QStringLiteral("Common Tangent circle/line mode"));
  EXPECT_EQ(panel->chkTG_SymmetryMode->text(), QStringLiteral("Line symmetry (two circles only)"));
  EXPECT_TRUE(panel->chkTG_ArcMode->isEnabled());
  EXPECT_TRUE(panel->LayoutTangentCircle2->isVisible());
  // The panel floats over the drawing box.
  EXPECT_TRUE(window->pbox->geometry().intersects(panel->geometry()));
  ASSERT_NE(findTangentTool(editor()), nullptr);
  ASSERT_TRUE(findTangentTool(editor())->Scene2);

  panel->rbTG_CommonTangent->click();
  settle();
  ASSERT_TRUE(findTangentTool(editor())->Scene2);
  EXPECT_EQ(findTangentTool(editor())->Scene2->Mode(), TTangentMode::gmCommonTangent);
  EXPECT_FALSE(panel->LayoutTangentCircle2->isVisible());
  panel->rbTG_TangentCircle->click();
  panel->rbTG_CircumscribedCircles->click();
  settle();
  EXPECT_EQ(findTangentTool(editor())->Scene2->CircleFilter(), TGeomTangentCircleFilter::tcfExternalOnly);
  EXPECT_TRUE(panel->LayoutTangentCircle2->isVisible());

  panel->spdTG_Close->click();
  settle();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(mode->isChecked());
  EXPECT_FALSE(isTangentCircleMode(editor()));
  EXPECT_FALSE(findTangentTool(editor())->Scene2);

  // The check box turns the mode on again.
  mode->click();
  settle();
  EXPECT_TRUE(isTangentCircleMode(editor()));
  EXPECT_TRUE(panel->isVisible());
}

// On a 1366 x 768 screen in the languages with the longest guides, the panel opens clear of
// every banner on the drawing box (the guide to choosing the shapes shows to its end).
TEST_F(TangentPanelTest, ThePanelOpensClearOfTheBanners) {
  window->fitIntoScreen(QRect(0, 0, 1366, 768));
  window->resize(1366, 738);
  settle();
  auto *panel = child<TTangentPanel>("LayoutTangent");
  ASSERT_TRUE(panel);
  for (const QString code : {"en", "de", "ru", "fr", "ja", "zh-cn"}) {
    SCOPED_TRACE(code.toStdString());
    window->applyLanguage(code);
    settle();
    ctrlE();
    ASSERT_TRUE(panel->isVisible());
    const std::vector<TBanner> banners = collectBanners(editor());
    ASSERT_FALSE(banners.empty());
    QFont font = window->pbox->font();
    font.setPixelSize(15);
    const QFontMetricsF fm(font, window->pbox);
    const QRect shown(window->pbox->mapFrom(panel->parentWidget(), panel->pos()), panel->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), window->pbox->size()).contains(shown));
    qreal y = 0;
    for (const TBanner &b : banners) {
      const QRectF banner(0, y, fm.horizontalAdvance(b.Text) + 4, fm.height() + 4);
      EXPECT_FALSE(banner.intersects(QRectF(shown))) << b.Text.toStdString();
      y += fm.height() + (b.Row == 1 ? 5 : 6);
    }
    panel->spdTG_Close->click();
    settle();
  }
}

TEST_F(TangentPanelTest, AClickOnTheDrawingBoxAddsTheCircleAndClosesThePanel) {
  addCircle({20.0f, 50.0f}, 10.0f);
  addCircle({50.0f, 50.0f}, 10.0f);
  const QPointF at = px({35.0f, 62.0f});
  mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  ctrlE();
  auto *panel = child<TTangentPanel>("LayoutTangent");
  ASSERT_TRUE(panel && panel->isVisible());

  mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  settle();
  const TShapeList &doc = editor().doc().PathList();
  ASSERT_EQ(doc.Count(), 3);
  EXPECT_TRUE(doc[2]->isKind(TShapeKind::Ellipse));
  EXPECT_TRUE(doc[2]->FSelected);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(child<QCheckBox>("chkTangentCircleMode")->isChecked());
}

TEST_F(TangentPanelTest, DraggingTheTitleBarMovesThePanelAndNotTheDrawing) {
  addCircle({20.0f, 50.0f}, 10.0f);
  ctrlE();
  auto *panel = child<TTangentPanel>("LayoutTangent");
  auto *title = child<QWidget>("rectTG_Top");
  ASSERT_TRUE(panel && title && panel->isVisible());
  const QPoint start = panel->pos();
  const QPointF grab(40, 15);
  const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, at, title->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(title, &e);
  };
  send(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, grab + QPointF(-30, 25), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, grab + QPointF(-30, 25), Qt::LeftButton, Qt::NoButton);
  settle();
  EXPECT_EQ(panel->pos(), start + QPoint(-30, 25));
  EXPECT_EQ(editor().doc().PathList().Count(), 1);
  EXPECT_TRUE(isTangentCircleMode(editor()));
  // A move after the release leaves the panel where it is.
  send(QEvent::MouseMove, grab + QPointF(10, 10), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(panel->pos(), start + QPoint(-30, 25));
}

// A press on the title bar or on the panel's background, a move and a release, sent to the
// window as the pointer sends them: the panel follows the pointer by the moved distance.
// A press on one of its controls moves nothing.
TEST_F(TangentPanelTest, APressAnywhereOnThePanelDragsIt) {
  addCircle({20.0f, 50.0f}, 10.0f);
  ctrlE();
  auto *panel = child<TTangentPanel>("LayoutTangent");
  ASSERT_TRUE(panel && panel->isVisible());
  struct Case {
    const char *Where;
    std::function<QPoint()> Grab;
    bool Moves;
  };
  const Case cases[] = {
      {"the title bar", [] { return QPoint(40, 15); }, true},
      {"the background below the options", [&] { return QPoint(panel->width() - 20, panel->height() - 4); }, true},
      {"the background beside the mode buttons",
       [&] { return QPoint(panel->width() - 12, panel->rbTG_CommonTangent->geometry().center().y()); }, true},
      {"a mode button", [&] { return panel->rbTG_CommonTangent->geometry().topLeft() + QPoint(6, 6); }, false},
  };
  QWindow *screen = window->windowHandle();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Where);
    const QPoint start = panel->pos();
    const QPoint grab = c.Grab();
    ASSERT_TRUE(panel->rect().contains(grab));
    const QPoint at = panel->mapTo(window.get(), grab);
    QTest::mouseMove(screen, at);
    QTest::mousePress(screen, Qt::LeftButton, Qt::NoModifier, at);
    for (int step = 1; step <= 5; ++step) QTest::mouseMove(screen, at + QPoint(-6 * step, 5 * step));
    QTest::mouseRelease(screen, Qt::LeftButton, Qt::NoModifier, at + QPoint(-30, 25));
    settle();
    EXPECT_EQ(panel->pos(), c.Moves ? start + QPoint(-30, 25) : start);
    EXPECT_EQ(editor().doc().PathList().Count(), 1);
    EXPECT_TRUE(isTangentCircleMode(editor()));
    // A move after the release leaves the panel where it is.
    const QPoint now = panel->pos();
    QTest::mouseMove(screen, at + QPoint(10, 10));
    settle();
    EXPECT_EQ(panel->pos(), now);
  }
}

}  // namespace
}  // namespace quillon
