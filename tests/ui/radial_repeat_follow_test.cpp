// A radial repeat as the window's commands treat it: a new size typed into the size dialog
// reaches every section, a mirrored member becomes a repeat of its own, and Clear All lets
// the radial-repeat tool centre the view again on its next choice.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

#include "construct/radial_repeat.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "shell/view_transform.h"
#include "support/canvas_input.h"
#include "support/event_deadline.h"
#include "support/main_window_fixture.h"
#include "support/next_modal.h"

namespace quillon {
namespace radial_repeat_follow_test {

// The centre of every repeat here; six sections (the tool's default).
const TPointF kCentre{50.0f, 45.0f};
constexpr int kSections = 6;

class RadialRepeatFollowTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    test::plainView(editor());
    editor().display().Mandala.Center = kCentre;
    editor().display().Mandala.NumSections = float(kSections);
  }
  std::unique_ptr<TQN_Path> newShape() {
    return std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
  }
  // The shape made into a repeat of all sections, nothing selected; its radial-repeat ID.
  int addRepeat(std::unique_ptr<TQN_Path> shape) {
    TQN_Path *added = addAsNewRadialRepeat(editor(), std::move(shape));
    added->SetSelected(false);
    window->refreshCanvas();
    settle();
    return added->FMandalaID;
  }
  std::vector<TQN_Path *> members(int radialRepeatId) {
    return getMandalaMembers(editor().doc().PathList(), radialRepeatId);
  }
  void click(TPointF real) {
    test::TCanvasInput pointer(*window);
    pointer.click(pointer.at(real));
  }
};

// ---------------------------------------------------------------------------------
// The size dialog

struct TSizeCase {
  const char *Kind;
  std::function<void(TQN_Path &)> Draw;  // the first section's shape
  TPointF ClickAt;                       // a point on it
  const char *Typed;                     // into the dialog's focused box
  std::function<void(const TQN_Path &)> Expect;
};

TEST_F(RadialRepeatFollowTest, ASizeTypedIntoTheDialogReachesEverySection) {
  const TPointF c = kCentre;
  const float d = 5.0f / std::numbers::sqrt2_v<float>;
  const TSizeCase cases[] = {
      {"circle", [c](TQN_Path &s) { s.drawEllipsePath(c + TPointF(25, 8), 8.0f, 8.0f); }, c + TPointF(29, 8), "12",
       [](const TQN_Path &s) {
         EXPECT_NEAR(s.Width(), 12.0f, 1e-3f);
         EXPECT_NEAR(s.Height(), 12.0f, 1e-3f);
       }},
      {"line", [c](TQN_Path &s) { s.drawLinePath(c + TPointF(20, 5), c + TPointF(30, 10)); }, c + TPointF(25, 7.5f),
       "20", [](const TQN_Path &s) { EXPECT_NEAR(calcDistance(s.StartPt(), s.EndPt()), 20.0f, 1e-3f); }},
      {"arc",
       [c](TQN_Path &s) { s.drawArcPath(c + TPointF(24, 6), {5.0f, 5.0f}, c + TPointF(29, 6), c + TPointF(24, 11), 90.0f); },
       c + TPointF(24 + d, 6 + d), "120",
       [](const TQN_Path &s) {
         EXPECT_NEAR(s.SweepAngle(), 120.0f, 1e-3f);
         EXPECT_NEAR(s.Width(), 5.0f, 1e-3f);
       }},
  };
  for (const TSizeCase &k : cases) {
    SCOPED_TRACE(k.Kind);
    clearDocumentShapes(editor());
    auto shape = newShape();
    k.Draw(*shape);
    const int id = addRepeat(std::move(shape));
    ASSERT_EQ(members(id).size(), std::size_t(kSections));

    // One section clicked, then Edit > "Specify the size..." with the new value typed
    // over the shown one and Enter.
    click(k.ClickAt);
    const bool answered = test::workNextModal<QDialog>(
        [&] { trigger("actEditShapeSize"); },
        [&](QDialog &dialog) {
          // An X server gives the dialog the keyboard a moment after it shows.
          const auto inDialog = [&] { return QApplication::focusWidget() && dialog.isAncestorOf(QApplication::focusWidget()); };
          if (!QTest::qWaitFor(inDialog, test::kEventDeadlineMs)) {
            ADD_FAILURE() << "the dialog never took the keyboard";
            dialog.reject();
            return;
          }
          QWidget *box = QApplication::focusWidget();
          QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
          QTest::keyClicks(box, QString::fromLatin1(k.Typed));
          QTest::keyClick(box, Qt::Key_Return);
          if (dialog.isVisible()) dialog.reject();
        });
    ASSERT_TRUE(answered);
    const std::vector<TQN_Path *> after = members(id);
    EXPECT_EQ(after.size(), std::size_t(kSections));
    for (const TQN_Path *m : after) {
      SCOPED_TRACE(m->FMandalaSectionID);
      k.Expect(*m);
    }
  }
}

// ---------------------------------------------------------------------------------
// Symmetry

// The mirror image of a point across the vertical line x = kCentre.X.
TPointF acrossAxis(TPointF p) { return {2.0f * kCentre.X - p.X, p.Y}; }

TEST_F(RadialRepeatFollowTest, AMirroredMemberBecomesARepeatOfItsOwn) {
  // The mirror line runs through the repeat's centre.
  TQN_Path *axis = addLine({kCentre.X, 0.0f}, {kCentre.X, 100.0f});
  auto line = newShape();
  line->drawLinePath(kCentre + TPointF(20, 5), kCentre + TPointF(30, 10));
  const int original = addRepeat(std::move(line));
  std::vector<std::pair<TPointF, TPointF>> before;
  for (const TQN_Path *m : members(original)) before.emplace_back(m->StartPt(), m->EndPt());
  ASSERT_EQ(before.size(), std::size_t(kSections));

  // One section clicked, Ctrl+L, then a click on the mirror line.
  click(kCentre + TPointF(25, 7.5f));
  QTest::keyClick(keyTarget(), Qt::Key_L, Qt::ControlModifier);
  settle();
  ASSERT_TRUE(editor().tool().FInLineSymmetryMode);
  click({kCentre.X, 3.0f});
  ASSERT_FALSE(editor().tool().FInLineSymmetryMode);

  // The original repeat is as it was.
  const std::vector<TQN_Path *> kept = members(original);
  ASSERT_EQ(kept.size(), std::size_t(kSections));
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_TRUE(isSamePoint(kept[i]->StartPt(), before[i].first, 0.0f));
    EXPECT_TRUE(isSamePoint(kept[i]->EndPt(), before[i].second, 0.0f));
  }
  // Every new shape belongs to one new repeat, whose sections are the mirror images of the
  // original's.
  std::set<int> repeats;
  std::vector<const TQN_Path *> mirrored;
  for (const TQN_Path *s : editor().doc().PathList()) {
    if (s == axis || s->FMandalaID == original) continue;
    repeats.insert(s->FMandalaID);
    mirrored.push_back(s);
  }
  ASSERT_EQ(repeats.size(), 1u);
  EXPECT_GE(*repeats.begin(), 1);
  ASSERT_EQ(mirrored.size(), std::size_t(kSections));
  for (const auto &[st, ep] : before) {
    const auto image = std::find_if(mirrored.begin(), mirrored.end(), [&](const TQN_Path *s) {
      const TPointF a = acrossAxis(st), b = acrossAxis(ep);
      return (isSamePoint(s->StartPt(), a, 0.02f) && isSamePoint(s->EndPt(), b, 0.02f)) ||
             (isSamePoint(s->StartPt(), b, 0.02f) && isSamePoint(s->EndPt(), a, 0.02f));
    });
    EXPECT_NE(image, mirrored.end()) << st.X << "," << st.Y << " - " << ep.X << "," << ep.Y;
  }
}

// ---------------------------------------------------------------------------------
// Clear All

TEST_F(RadialRepeatFollowTest, AfterClearAllTheRadialRepeatToolCentresTheViewAgain) {
  // The view at 3 pixels per millimetre with the repeat's centre at the middle height of
  // the drawing box and across it (the side panel that opens with the tool narrows the box
  // after the view was centred).
  const auto expectCentred = [&] {
    const TViewState &v = editor().view();
    EXPECT_FLOAT_EQ(v.FScale, 3.0f);
    const TPointF at = realToVirtual(v, kCentre);
    EXPECT_NEAR(at.Y, v.FBoxHeight / 2.0f, 1e-3f);
    EXPECT_GT(at.X, 0.0f);
    EXPECT_LT(at.X, v.FBoxWidth);
  };
  QTest::mouseClick(window->toolButton(TTool::Mandala), Qt::LeftButton);
  settle();
  {
    SCOPED_TRACE("first choice");
    expectCentred();
  }
  QTest::mouseClick(window->toolButton(TTool::Select), Qt::LeftButton);
  settle();
  // The wheel zooms away from that view.
  test::TCanvasInput pointer(*window);
  pointer.wheel(QPointF(100, 100), 120);
  pointer.wheel(QPointF(100, 100), 120);
  ASSERT_NE(editor().view().FScale, 3.0f);
  addLine({10, 10}, {30, 10});

  // Edit > Clear All, answered Yes.
  const bool answered = test::workNextModal<QMessageBox>([&] { trigger("actClearAll"); },
                                                         [](QMessageBox &box) { box.button(QMessageBox::Yes)->click(); });
  ASSERT_TRUE(answered);
  ASSERT_EQ(editor().doc().PathList().Count(), 0);

  QTest::mouseClick(window->toolButton(TTool::Mandala), Qt::LeftButton);
  settle();
  SCOPED_TRACE("choice after Clear All");
  expectCentred();
}

}  // namespace radial_repeat_follow_test
}  // namespace quillon
