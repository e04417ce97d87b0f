// A Uniform loop click on a bag panel of 200 pieces (arc and cubic scallops, V notches, a
// tab, rounded corners): the holes are those the click laid before the walks looked only at
// the pieces near each step, centre for centre, with no other hole on the layer and with
// another seam pricked beside the panel, away from its holes. The holes then were recorded
// in stitching/bag_panel_uniform_holes.json.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

#include "model/point_helpers.h"
#include "shell/command_end.h"
#include "shell/options.h"
#include "shell/view_transform.h"
#include "stitching/chain_distribution.h"
#include "stitching/stitch_state.h"
#include "stitching/stitch_tool.h"
#include "support/editor_fixture.h"
#include "support/outline_json.h"
#include "support/test_env.h"
#include "tools/tool_change.h"

namespace quillon {
namespace {

class UniformLoopBagPanelTest : public test::EditorTest {
 protected:
  UniformLoopBagPanelTest() {
    editor.view().FScale = 20.0f;
    editor.view().FOffset = {40.0f, 40.0f};
    editor.view().FBoxWidth = 1000.0f;
    editor.view().FBoxHeight = 800.0f;
    editor.display().FShowGrid = false;
  }

  std::vector<TQN_Path *> drawPanel() {
    std::vector<TQN_Path *> pieces;
    for (auto &piece : test::outlineFromJson(test::fixturePath(QStringLiteral("offset/bag_panel_200.json")), 160.0))
      pieces.push_back(editor.doc().add(std::move(piece), 0));
    commandFinished(editor);
    return pieces;
  }
  // A loop click on the middle of the piece, in corner mode Uniform with the pitch searched.
  void clickUniform(const TQN_Path &piece, float pitch) {
    sbToolsClick(editor, TTool::Stitch);
    editor.panel().PitchMode = TPitchMode::Auto;
    editor.panel().FixedPitchLen = pitch;
    editor.panel().CornerModeIndex = 2;
    TPointF middle, direction;
    pointAtLengthFraction(piece, 0.5f, middle, direction);
    const TPointF p = realToVirtual(editor.view(), middle);
    placeStitchingHoles(editor, p.X, p.Y);
  }
  std::vector<TPointF> centres() const {
    std::vector<TPointF> c;
    for (const TQN_Path *h : holes()) c.push_back(h->Center());
    return c;
  }
};

TEST_F(UniformLoopBagPanelTest, TheClickLaysTheHolesItLaidBefore) {
  QFile file(test::fixturePath(QStringLiteral("stitching/bag_panel_uniform_holes.json")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).object().value("clicks").toArray();
  ASSERT_EQ(cases.size(), 4);
  for (const QJsonValue &value : cases) {
    const QJsonObject click = value.toObject();
    const float pitch = float(click.value("pitch").toDouble());
    const int pieceIndex = click.value("piece").toInt();
    const QJsonArray expected = click.value("holes").toArray();
    for (const bool besideASeam : {false, true}) {
      SCOPED_TRACE(testing::Message() << "pitch " << pitch << ", piece " << pieceIndex
                                      << (besideASeam ? ", beside another seam" : ""));
      editor.doc().clear();
      editor.tool().FLastStitch = nullptr;
      chooseTestIron(pitch);
      const std::vector<TQN_Path *> panel = drawPanel();
      ASSERT_EQ(panel.size(), 200u);
      std::size_t there = 0;
      if (besideASeam) {
        // A rectangle 20 mm right of the panel, pricked first in corner mode AllJunctions.
        addLine({260.0f, 20.0f}, {300.0f, 20.0f});
        addLine({300.0f, 20.0f}, {300.0f, 140.0f});
        addLine({300.0f, 140.0f}, {260.0f, 140.0f});
        addLine({260.0f, 140.0f}, {260.0f, 20.0f});
        commandFinished(editor);
        sbToolsClick(editor, TTool::Stitch);
        editor.panel().PitchMode = TPitchMode::Auto;
        editor.panel().FixedPitchLen = pitch;
        editor.panel().CornerModeIndex = 1;
        const TPointF p = realToVirtual(editor.view(), {280.0f, 20.0f});
        placeStitchingHoles(editor, p.X, p.Y);
        there = holes().size();
        ASSERT_GT(there, 40u);
      }
      clickUniform(*panel[std::size_t(pieceIndex)], pitch);
      const std::vector<TPointF> all = centres();
      ASSERT_EQ(all.size() - there, std::size_t(expected.size()));
      for (int i = 0; i < expected.size(); ++i) {
        const QJsonArray xy = expected[i].toArray();
        const TPointF want(float(xy[0].toDouble()), float(xy[1].toDouble()));
        EXPECT_LT(calcDistance(all[there + std::size_t(i)], want), 1e-4f) << "hole " << i;
      }
    }
  }
}

}  // namespace
}  // namespace quillon
