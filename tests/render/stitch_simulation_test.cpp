// The stitch simulation's drawing: shading, the strokes of one thread segment and their
// level of detail, the thread's width and colour along its length, the rings round
// unlinked holes, the painted frame, and the switches (F6, the pricking tab's boxes, the
// per-hole switch).
#include "render/stitch_simulation.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "model/shape.h"
#include "render/paint.h"
#include "shell/options.h"
#include "shell/selection.h"
#include "shell/throttle.h"
#include "shell/view_transform.h"
#include "stitching/stitch_simulation_commands.h"
#include "stitching/thread_catalogue.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

TEST(ShadeColor, ScalesClampsAndRoundsHalvesToEven) {
  struct Case {
    TAlphaColor in;
    double f;
    TAlphaColor want;
  };
  const Case cases[] = {
      {0xFF808080, 0.62, 0xFF4F4F4F},  // 128 x 0.62 = 79.36
      {0xFFC86432, 1.35, 0xFFFF8744},  // 270 clamps to 255; 135; 67.5 -> 68
      {0xFF0A0E12, 0.25, 0xFF020404},  // 2.5 -> 2, 3.5 -> 4, 4.5 -> 4
      {0x80102030, 1.0, 0xFF102030},   // alpha always FF
      {0xFF405060, -1.0, 0xFF000000},  // below 0 taken as 0
  };
  for (const Case &c : cases) EXPECT_EQ(shadeColor(c.in, c.f), c.want) << std::hex << c.in << " x " << c.f;
}

std::vector<TThreadStroke> plan(double width, TThreadTwist twist, int strands, double length = 40.0) {
  std::vector<TThreadStroke> out;
  planThreadSegment({10, 20}, {10 + length, 20}, width, 0xFF808080, 0.9, twist, strands,
                    [&](const TThreadStroke &s) { out.push_back(s); });
  return out;
}

// The number of mark centres P/2, 3P/2, ... below the length.
int markPositions(double pitch, double length) { return int(std::ceil((length - pitch / 2.0) / pitch)); }

// Below 3 px one plain line at least 1 px wide; from 3 px shadow, body, highlight and the
// twist marks while their pitch is 2 px or more; a braid crosses two marks.
TEST(ThreadSegment, LevelOfDetailByWidthAndPitch) {
  struct Case {
    const char *name;
    double width;
    TThreadTwist twist;
    int strands;
    double pitch;      // expected pitch, 0 when no marks
    int perPosition;  // marks per mark position
  };
  const Case cases[] = {
      {"0.45 mm at 10 px/mm, three-strand Z", 4.5, twZ, 3, 3.78, 1},
      {"S twist", 4.5, twS, 3, 3.78, 1},
      {"Z without a strand count takes 3", 4.5, twZ, 0, 3.78, 1},
      {"16-strand braid at 8 px", 8.0, twBraid, 16, 8.0 * 2.0 * std::numbers::pi / 16.0, 2},
      {"braid without a strand count takes 16", 8.0, twBraid, 0, 8.0 * 2.0 * std::numbers::pi / 16.0, 2},
      {"pitch below 2 px: no marks", 3.0, twZ, 2, 0.0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TThreadStroke> got = plan(c.width, c.twist, c.strands);
    ASSERT_GE(got.size(), 3u);
    EXPECT_DOUBLE_EQ(got[0].Width, c.width);  // shadow
    EXPECT_EQ(got[0].Color, shadeColor(0xFF808080, 0.62));
    EXPECT_DOUBLE_EQ(got[1].Width, 0.72 * c.width);  // body
    EXPECT_EQ(got[1].Color, 0xFF808080u);
    EXPECT_DOUBLE_EQ(got[2].Width, 0.26 * c.width);  // highlight, shifted against the normal
    EXPECT_NEAR(got[2].P1.y(), 20.0 - 0.22 * c.width, 1e-9);
    EXPECT_EQ(got[2].Color, shadeColor(0xFF808080, 1.35));
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(got[std::size_t(i)].Opacity, 0.9);
    if (c.pitch == 0.0) {
      EXPECT_EQ(got.size(), 3u);
      continue;
    }
    EXPECT_NEAR(twistMarkPitch(c.width, c.twist, c.strands), c.pitch, 1e-9);
    ASSERT_EQ(int(got.size()) - 3, c.perPosition * markPositions(c.pitch, 40.0));
    const TThreadStroke &mark = got[3];
    EXPECT_DOUBLE_EQ(mark.Width, std::max(0.16 * c.width, 1.0));
    EXPECT_EQ(mark.Color, shadeColor(0xFF808080, 0.78));
    EXPECT_DOUBLE_EQ(mark.Opacity, 0.8 * 0.9);
    EXPECT_NEAR((mark.P1.x() + mark.P2.x()) / 2.0, 10.0 + c.pitch / 2.0, 1e-9);
    // The slant: Z and braid lean forwards, S backwards.
    const double lean = mark.P2.x() - mark.P1.x();
    EXPECT_NEAR(lean, (c.twist == twS ? -1.0 : 1.0) * 2 * 0.28 * c.width, 1e-9);
    if (c.perPosition == 2) {
      EXPECT_NEAR(got[4].P2.x() - got[4].P1.x(), -2 * 0.28 * c.width, 1e-9);
    }
  }
  const std::vector<TThreadStroke> thin = plan(2.9, twZ, 3);
  ASSERT_EQ(thin.size(), 1u);
  EXPECT_DOUBLE_EQ(thin[0].Width, 2.9);
  EXPECT_EQ(thin[0].Color, 0xFF808080u);
  EXPECT_DOUBLE_EQ(plan(0.3, twZ, 3)[0].Width, 1.0);
  EXPECT_TRUE(plan(4.5, twZ, 3, 0.0).empty());  // no length, nothing to draw
}

class StitchSimulation : public test::EditorTest {
 protected:
  StitchSimulation() { InitThreadCatalog(); }

  // Two holes `gap` mm apart on a row, linked a -> b, the thread passing through their
  // centres.
  std::pair<TQN_Path *, TQN_Path *> pair(TPointF a, float gap) {
    TQN_Path *h1 = addHole(a);
    TQN_Path *h2 = addHole({a.X + gap, a.Y});
    for (TQN_Path *h : {h1, h2}) h->FStitchIn = h->FStitchOut = h->Center();
    h1->FNextStitchID = h2->ID();
    h2->FPrevStitchID = h1->ID();
    return {h1, h2};
  }
  // The simulation alone on a transparent image at `scale` pixels per millimetre.
  QImage render(float scale, int w = 400, int h = 200) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    TViewState view;
    view.FScale = scale;
    view.FOffset = {0, 0};
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    drawStitchSimulation(editor, p, view, QRectF(0, 0, w, h));
    return image;
  }
  // The covered pixels of a column, as a width: the sum of alpha over 255.
  static double columnCoverage(const QImage &image, int x) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) sum += qAlpha(image.pixel(x, y));
    return sum / 255.0;
  }
  static TStitchStep stepOf(const TQN_Path *from, bool odd, double R) {
    TStitchStep s;
    s.From = from;
    s.Odd = odd;
    s.RunLength = R;
    return s;
  }
};

// A selected hole's segment has a dark halo; while the thread picker is open it is
// fainter, so the picked colour stands out. At 10 px/mm the 4.5 px thread lies on a black
// halo 11.5 px wide under an 8.5 px one in the handle colour: the pixel row 4 to 5 px from
// the middle is all black halo and a quarter handle halo.
TEST_F(StitchSimulation, SelectedHaloIsFainterWhileThePickerIsOpen) {
  editor.changeOptions().ShowStitchPattern = true;
  auto [a, b] = pair({2, 5}, 30);
  a->SetSelected(true);
  struct Case {
    bool pickerOpen;
    double black, handle;  // the two halos' opacities
  };
  for (const Case &c : {Case{false, 0.55, 0.95}, Case{true, 0.35, 0.6}}) {
    SCOPED_TRACE(c.pickerOpen);
    editor.display().ThreadDialogOpen = c.pickerOpen;
    const QImage image = render(10.0f);
    const double alpha = c.black + (1.0 - c.black) * 0.25 * c.handle;
    EXPECT_NEAR(qAlpha(image.pixel(170, 54)) / 255.0, alpha, 0.03);
    EXPECT_NEAR(qAlpha(image.pixel(170, 45)) / 255.0, alpha, 0.03);
  }
  (void)b;
}

// A 0.45 mm thread is 4.5 px wide at 10 px/mm, and one 1 px line at 2 px/mm; a hole
// without a diameter takes the settings' one, and without any the stroke thickness.
TEST_F(StitchSimulation, ThreadWidthFollowsDiameterAndScale) {
  editor.changeOptions().ShowStitchPattern = true;
  auto [a, b] = pair({2, 5}, 30);
  struct Case {
    float scale;
    double width;
  };
  for (const Case &c : {Case{10.0f, 4.5}, Case{2.0f, 1.0}}) {
    SCOPED_TRACE(c.scale);
    EXPECT_NEAR(stitchThreadLook(editor.options(), stepOf(a, true, 0), c.scale).Width, c.width, 1e-6);
    const QImage image = render(c.scale);
    const int x = int((2 + 15) * c.scale);  // the middle of the segment
    EXPECT_NEAR(columnCoverage(image, x), c.width, 0.35);
  }
  a->FThreadDiameter = 0.8f;
  EXPECT_NEAR(stitchThreadLook(editor.options(), stepOf(a, true, 0), 10.0).Width, 8.0, 1e-6);
  a->FThreadDiameter = 0.0f;
  editor.changeOptions().ThreadDiameterMm = 0.0f;
  editor.changeOptions().StitchThickness = 6.0f;
  EXPECT_DOUBLE_EQ(stitchThreadLook(editor.options(), stepOf(a, true, 0), 10.0).Width, 6.0);
  (void)b;
}

// The colour of a step: a catalogue thread's colour at the start position plus (odd) or
// minus (even) the running length; a code not in the catalogue or no code at all draws
// in the hole's own colour with a Z twist.
TEST_F(StitchSimulation, ColourAlongTheThread) {
  TQN_Path *h = addHole({0, 0});
  const QString sequence = QStringLiteral("MEISI_SF:MS037");
  const TThreadColorInfo *info = findThreadColorInfo(sequence);
  ASSERT_NE(info, nullptr);
  ASSERT_FALSE(info->Cycle.empty());
  const TQN_Options &o = editor.options();
  const float L = ThreadCycleLength(sequence, o.ThreadCycleMm);
  h->FThreadCode = sequence;
  for (double R : {0.0, 37.5, 600.0}) {
    SCOPED_TRACE(R);
    EXPECT_EQ(stitchThreadLook(o, stepOf(h, true, R), 10).Color,
              ThreadColorAt(*info, float(0.5 * L + R), L));
    EXPECT_EQ(stitchThreadLook(o, stepOf(h, false, R), 10).Color,
              ThreadColorAt(*info, float(0.5 * L - R), L));
  }
  h->FThreadColor = 0xFF123456;
  h->FThreadCode = QStringLiteral("NOTHERE:1");
  TStitchThreadLook look = stitchThreadLook(o, stepOf(h, true, 50), 10);
  EXPECT_EQ(look.Color, 0xFF123456u);
  EXPECT_EQ(look.Twist, twZ);
  EXPECT_EQ(look.Strands, 0);
  // No code of its own: the settings' last thread; none there either: the own colour.
  h->FThreadCode.clear();
  const TThreadColorInfo *last = findThreadColorInfo(o.LastThreadCode);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(stitchThreadLook(o, stepOf(h, true, 0), 10).Color, last->Color);
  editor.changeOptions().LastThreadCode.clear();
  EXPECT_EQ(stitchThreadLook(o, stepOf(h, true, 0), 10).Color, 0xFF123456u);
  // A braided series gives its twist and strands.
  h->FThreadCode = QStringLiteral("MEISI_NM:01");
  h->FThreadDiameter = 0.65f;
  look = stitchThreadLook(o, stepOf(h, true, 0), 10);
  EXPECT_EQ(look.Twist, twBraid);
  EXPECT_EQ(look.Strands, 16);
}

// With "Odd" unticked in a chain A -> B -> C only B - C is drawn, coloured at the start
// position itself (R = 0), whatever the colour an odd first step would have had.
TEST_F(StitchSimulation, OddUntickedDrawsOnlyTheEvenStepFromTheStart) {
  editor.changeOptions().ShowStitchPattern = true;
  editor.panel().chkShowOddStitches = false;
  TQN_Path *a = addHole({2, 5}), *b = addHole({12, 5}), *c = addHole({22, 5});
  for (TQN_Path *h : {a, b, c}) {
    h->FStitchIn = h->FStitchOut = h->Center();
    h->FThreadCode = QStringLiteral("MEISI_SF:MS037");
  }
  a->FNextStitchID = b->ID();
  b->FPrevStitchID = a->ID();
  b->FNextStitchID = c->ID();
  c->FPrevStitchID = b->ID();
  const QImage image = render(10.0f, 300, 100);
  EXPECT_EQ(columnCoverage(image, 70), 0.0);  // A - B left out
  const double drawn = columnCoverage(image, 170);
  EXPECT_GT(drawn, 3.5);
  const TThreadColorInfo *info = findThreadColorInfo(QStringLiteral("MEISI_SF:MS037"));
  const float L = ThreadCycleLength(QStringLiteral("MEISI_SF:MS037"), editor.options().ThreadCycleMm);
  EXPECT_EQ(stitchThreadLook(editor.options(), stepOf(b, false, 0.0), 10).Color, ThreadColorAt(*info, 0.5f * L, L));
}

// A selected unlinked hole on a visible layer gets a ring of its half length plus 3 px,
// at least 5 px; linked or unselected holes, hidden layers and paper get none.
TEST_F(StitchSimulation, UnlinkedHoleRings) {
  EXPECT_DOUBLE_EQ(unlinkedHoleRingRadius(2.0f, 10.0f), 13.0);
  EXPECT_DOUBLE_EQ(unlinkedHoleRingRadius(2.0f, 0.5f), 5.0);
  TQN_Path *h = addHole({10, 10});
  editor.modify(h, [](TQN_Path &hole) { hole.setHeight(2.0f); });
  h->FSelected = true;
  const auto ringPixels = [&](bool printing) {
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    TViewState view;
    view.FScale = 10.0f;
    QPainter p(&image);
    drawUnlinkedHoleMarkers(editor, p, view, printing);
    p.end();
    // On the ring (13 px right of the centre) and inside it (6 px right).
    return std::pair{qAlpha(image.pixel(100 + 13, 100)), qAlpha(image.pixel(100 + 6, 100))};
  };
  auto [on, inside] = ringPixels(false);
  EXPECT_GT(on, 100);
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(ringPixels(true).first, 0);
  h->FNextStitchID = 12345;
  EXPECT_EQ(ringPixels(false).first, 0);
  h->FNextStitchID = -1;
  h->FSelected = false;
  EXPECT_EQ(ringPixels(false).first, 0);
  h->FSelected = true;
  doc().SetlayerVisible(0, false);
  EXPECT_EQ(ringPixels(false).first, 0);
}

// The whole frame: the thread appears with the simulation on, or for a hole that always
// shows it, and not otherwise.
TEST_F(StitchSimulation, PaintedInTheFrameWhenShown) {
  auto [a, b] = pair({2, 5}, 30);
  (void)b;
  const auto frame = [&] {
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    TCanvasState state;
    TPaintTarget target;
    target.Width = 400;
    target.Height = 200;
    target.View.FScale = 10.0f;
    editor.display().FShowGrid = false;
    QPainter p(&image);
    paintCanvas(editor, p, target, state);
    p.end();
    return image.pixel(170, 50);  // the middle of the segment
  };
  const QRgb off = frame();
  editor.changeOptions().ShowStitchPattern = true;
  const QRgb on = frame();
  EXPECT_NE(on, off);
  editor.changeOptions().ShowStitchPattern = false;
  a->FAlwaysShowStitchSimulator = true;
  doc().countNumOfAlwaysShowStitchSimulator();
  EXPECT_EQ(frame(), on);
}

// F6 (and the View menu item): a second press within 400 ms is the key's repeat.
TEST_F(StitchSimulation, F6TwiceWithin400msTogglesOnce) {
  ASSERT_FALSE(editor.options().ShowStitchPattern);
  actShowHideStitchingSimulatorExecute(editor);
  actShowHideStitchingSimulatorExecute(editor);
  EXPECT_TRUE(editor.options().ShowStitchPattern);
  EXPECT_TRUE(editor.panel().ShowStitchPattern);
  editor.keyThrottle().forgetKeys();
  actShowHideStitchingSimulatorExecute(editor);
  EXPECT_FALSE(editor.options().ShowStitchPattern);
  EXPECT_FALSE(editor.panel().ShowStitchPattern);
}

// The pricking tab's boxes: "Show Stitches:" switches the simulation; "Even" and "Odd"
// leave it as it is.
TEST_F(StitchSimulation, CheckBoxesSwitchTheSimulation) {
  editor.panel().ShowStitchPattern = true;
  chkShowStitchPatternChange(editor);
  EXPECT_TRUE(editor.options().ShowStitchPattern);
  editor.panel().chkShowEvenStitches = false;
  chkShowStitchPatternChange(editor);
  EXPECT_TRUE(editor.options().ShowStitchPattern);
  editor.panel().ShowStitchPattern = false;
  chkShowStitchPatternChange(editor);
  EXPECT_FALSE(editor.options().ShowStitchPattern);
}

// The per-hole switch inverts the flag of the selected holes only, recounts the document's
// holes that always show the simulation and is one undo step.
TEST_F(StitchSimulation, AlwaysShowSwitchOfSelectedHoles) {
  TQN_Path *h1 = addHole({0, 0}), *h2 = addHole({4, 0}), *h3 = addHole({8, 0});
  TQN_Path *line = addLine({0, 5}, {10, 5});
  h2->FAlwaysShowStitchSimulator = true;
  for (TQN_Path *s : {h1, h2, line}) s->SetSelected(true);
  const std::size_t before = undoStates();
  actToggleAlwaysShowStitchSimulatorExecute(editor);
  EXPECT_TRUE(h1->FAlwaysShowStitchSimulator);
  EXPECT_FALSE(h2->FAlwaysShowStitchSimulator);
  EXPECT_FALSE(h3->FAlwaysShowStitchSimulator);
  EXPECT_FALSE(line->FAlwaysShowStitchSimulator);
  EXPECT_EQ(doc().NumAlwaysShowStitchSimulator, 1);
  EXPECT_EQ(undoStates(), before + 1);
  for (TQN_Path *s : {h1, h2, line}) s->SetSelected(false);
  actToggleAlwaysShowStitchSimulatorExecute(editor);  // nothing selected: no change
  EXPECT_EQ(doc().NumAlwaysShowStitchSimulator, 1);
  EXPECT_EQ(undoStates(), before + 1);
}

}  // namespace
}  // namespace quillon
