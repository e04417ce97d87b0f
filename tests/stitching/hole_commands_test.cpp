// The commands on the holes of the selected lines (count, delete), ending a seam at a hole,
// the select-next mode that links clicked holes, their enabling, and the sewing links left
// after every way holes leave the document.
#include "stitching/hole_commands.h"

#include <QDir>
#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

#include "library/layer_commands.h"
#include "model/document.h"
#include "model/shape.h"
#include "render/paint.h"
#include "shell/deletion.h"
#include "shell/options.h"
#include "shell/project_file.h"
#include "tools/document_commands.h"
#include "shell/tool_state.h"
#include "support/editor_fixture.h"
#include "support/test_env.h"
#include "tools/key_commands.h"
#include "tools/pointer.h"
#include "tools/status_info.h"

namespace quillon {
namespace {

class HoleCommands : public test::EditorTest {
 protected:
  // Scale 10, offset 0: pixel = 10 x millimetres.
  void SetUp() override {
    editor.view().FBoxWidth = 1000.0f;
    editor.view().FBoxHeight = 800.0f;
    editor.display().FShowGrid = false;
  }
  void clickAt(TPointF mm) {
    pointerDown(editor, TMouseButton::Left, 0, mm.X * 10.0f, mm.Y * 10.0f);
    pointerUp(editor, TMouseButton::Left, 0, mm.X * 10.0f, mm.Y * 10.0f);
  }
  // A line from (0, y) to (44, y) with `n` holes on it 4 mm apart, linked in a row.
  std::vector<TQN_Path *> seam(float y, int n, TQN_Path **line = nullptr) {
    TQN_Path *l = addLine({0, y}, {44, y});
    if (line) *line = l;
    std::vector<TQN_Path *> made;
    for (int i = 0; i < n; ++i) made.push_back(addHole({4.0f * float(i), y}));
    link(made);
    return made;
  }
  static void link(const std::vector<TQN_Path *> &chain) {
    for (std::size_t i = 0; i < chain.size(); ++i) {
      chain[i]->FPrevStitchID = i > 0 ? chain[i - 1]->ID() : -1;
      chain[i]->FNextStitchID = i + 1 < chain.size() ? chain[i + 1]->ID() : -1;
    }
  }
  // Whether some hole's link names a hole the document does not hold.
  bool aLinkNamesAMissingHole() const {
    std::unordered_set<int> ids;
    for (const TQN_Path *h : holes()) ids.insert(h->ID());
    for (const TQN_Path *h : holes())
      for (int id : {h->FPrevStitchID, h->FNextStitchID})
        if (id != -1 && !ids.count(id)) return true;
    return false;
  }
};

TEST_F(HoleCommands, CountShowsTheNumberOfHolesOnTheSelectedLines) {
  TQN_Path *line = nullptr;
  seam(0, 12, &line);
  seam(20, 3);  // not selected
  line->SetSelected(true);
  const std::size_t states = undoStates();
  actCountNumOfStitchingHolesOnSelectedPathsExecute(editor);
  ASSERT_FALSE(ui.boxTexts.isEmpty());
  EXPECT_EQ(ui.boxKeys.back(), QStringLiteral("numOfStitchingHoles"));
  EXPECT_EQ(ui.boxTexts.back(), QStringLiteral("Number of stitching holes: 12"));
  EXPECT_EQ(editor.statusInfo().texts().NumOfStitches, QStringLiteral("# of selected holes:12  "));
  EXPECT_EQ(undoStates(), states);

  // A selected hole is no line: with only holes selected nothing is counted.
  line->SetSelected(false);
  holes().front()->SetSelected(true);
  actCountNumOfStitchingHolesOnSelectedPathsExecute(editor);
  EXPECT_EQ(ui.boxTexts.back(), QStringLiteral("Number of stitching holes: 0"));
  EXPECT_EQ(editor.statusInfo().texts().NumOfStitches, QStringLiteral("# of selected holes:0  "));
}

TEST_F(HoleCommands, DeletingTheHolesOfTheSelectedLinesRepairsTheLinksInOneStep) {
  TQN_Path *line = nullptr;
  const std::vector<TQN_Path *> onLine = seam(0, 5, &line);
  // A hole off the line linked to its last hole, and a hole on a hidden layer.
  TQN_Path *off = addHole({16, 4});
  onLine.back()->FNextStitchID = off->ID();
  off->FPrevStitchID = onLine.back()->ID();
  doc().addLayer(1, QStringLiteral("hidden"), false);
  TQN_Path *hidden = addHole({20, 0}, 1);

  // Nothing selected, or a selection without holes on it: no change and no undo step.
  const std::size_t states = undoStates();
  actDeleteStitchingHolesOnSelectedPathsExecute(editor);
  TQN_Path *other = addLine({0, 30}, {40, 30});
  other->SetSelected(true);
  EXPECT_EQ(deleteHolesOfSelectedPaths(editor), 0);
  EXPECT_EQ(undoStates(), states);
  EXPECT_EQ(holes().size(), 7u);

  line->SetSelected(true);
  EXPECT_EQ(deleteHolesOfSelectedPaths(editor), 5);
  EXPECT_EQ(undoStates(), states + 1);
  EXPECT_EQ(holes(), (std::vector<TQN_Path *>{off, hidden}));
  EXPECT_EQ(off->FPrevStitchID, -1);
  EXPECT_FALSE(aLinkNamesAMissingHole());
}

TEST_F(HoleCommands, EndsStitchHereCutsTheSeamAfterTheSelectedHole) {
  const std::vector<TQN_Path *> h = seam(0, 4);
  h[1]->SetSelected(true);
  const std::size_t states = undoStates();
  actEndsStitchHereExecute(editor);
  EXPECT_EQ(h[1]->FNextStitchID, -1);
  EXPECT_EQ(h[2]->FPrevStitchID, -1);
  EXPECT_EQ(h[1]->FPrevStitchID, h[0]->ID());
  EXPECT_EQ(h[2]->FNextStitchID, h[3]->ID());
  EXPECT_EQ(undoStates(), states + 1);

  // The last hole has no next hole: no link changes, yet an undo step is taken.
  h[1]->SetSelected(false);
  h[3]->SetSelected(true);
  actEndsStitchHereExecute(editor);
  EXPECT_EQ(h[3]->FPrevStitchID, h[2]->ID());
  EXPECT_EQ(h[2]->FNextStitchID, h[3]->ID());
  EXPECT_EQ(undoStates(), states + 2);
}

TEST_F(HoleCommands, TheSelectNextModeLinksClickedHoles) {
  struct Case {
    const char *name;
    bool lastHasNext, lastHasPrev;
    bool clickedGoesAfter;
  };
  for (const Case &c : {Case{"last hole ends its seam: after it", false, true, true},
                        Case{"last hole starts its seam: before it", true, false, false},
                        Case{"last hole inside a seam: after it", true, true, true}}) {
    SCOPED_TRACE(c.name);
    editor.doc().clear();
    TQN_Path *before = addHole({10, 10});
    TQN_Path *last = addHole({14, 10});
    TQN_Path *after = addHole({18, 10});
    // 9 mm from the last hole: near enough that the link does not make the order look
    // broken (the stitch simulation is on in this mode, and every undo step then puts a
    // broken order right).
    TQN_Path *clicked = addHole({14, 19});
    if (c.lastHasPrev) {
      before->FNextStitchID = last->ID();
      last->FPrevStitchID = before->ID();
    }
    if (c.lastHasNext) {
      last->FNextStitchID = after->ID();
      after->FPrevStitchID = last->ID();
    }
    last->SetSelected(true);
    actSelectNextStitchingHoleExecute(editor);
    EXPECT_TRUE(editor.display().SelectNextStitchingHoleMode);
    EXPECT_TRUE(editor.options().ShowStitchPattern);
    EXPECT_EQ(editor.tool().FLastStitch, last);

    const std::size_t states = undoStates();
    clickAt({14, 19});
    EXPECT_EQ(undoStates(), states + 1);
    if (c.clickedGoesAfter) {
      EXPECT_EQ(last->FNextStitchID, clicked->ID());
      EXPECT_EQ(clicked->FPrevStitchID, last->ID());
    } else {
      EXPECT_EQ(last->FPrevStitchID, clicked->ID());
      EXPECT_EQ(clicked->FNextStitchID, last->ID());
    }
    EXPECT_EQ(editor.tool().FLastStitch, clicked);
    EXPECT_TRUE(clicked->FSelected);
  }

  // Clicking the last hole again, or a shape that is no hole, links nothing.
  TQN_Path *line = addLine({0, 50}, {40, 50});
  TQN_Path *last = editor.tool().FLastStitch;
  const int prev = last->FPrevStitchID, next = last->FNextStitchID;
  const std::size_t states = undoStates();
  clickAt(last->Center());
  clickAt({20, 50});
  EXPECT_FALSE(line->FSelected);
  EXPECT_EQ(last->FPrevStitchID, prev);
  EXPECT_EQ(last->FNextStitchID, next);
  EXPECT_EQ(editor.tool().FLastStitch, last);
  EXPECT_EQ(undoStates(), states);
}

TEST_F(HoleCommands, TheSelectNextModeShowsItsBannerAndEndsWithEscOrAClearedDocument) {
  const auto bannerShown = [&] {
    for (const TBanner &b : collectBanners(editor))
      if (b.Row == 1) return b.Text == QStringLiteral("Please click the next stitching hole. (Press ESC key to exit)");
    return false;
  };
  addHole({0, 0})->SetSelected(true);
  EXPECT_FALSE(bannerShown());
  actSelectNextStitchingHoleExecute(editor);
  EXPECT_TRUE(bannerShown());
  escapeKey(editor, false);
  EXPECT_FALSE(editor.display().SelectNextStitchingHoleMode);
  EXPECT_FALSE(bannerShown());

  actSelectNextStitchingHoleExecute(editor);
  clearDocumentShapes(editor);
  EXPECT_FALSE(editor.display().SelectNextStitchingHoleMode);
  EXPECT_EQ(editor.tool().FLastStitch, nullptr);

  // Without a selected hole the last hole stays as it was.
  TQN_Path *placed = addHole({4, 0});
  editor.tool().FLastStitch = placed;
  actSelectNextStitchingHoleExecute(editor);
  EXPECT_EQ(editor.tool().FLastStitch, placed);
}

TEST_F(HoleCommands, TheSelectionEnablesTheCommands) {
  const auto actions = [&] { return computeSelectionActions(editor); };
  EXPECT_FALSE(actions().actCountNumOfStitchingHolesOnSelectedPaths);
  EXPECT_TRUE(actions().actDeleteStitchingHolesOnSelectedPaths);
  EXPECT_FALSE(actions().actEndsStitchHere);
  EXPECT_FALSE(actions().actSelectNextStitchingHole);
  TQN_Path *line = addLine({0, 0}, {10, 0});
  TQN_Path *a = addHole({0, 0}), *b = addHole({4, 0});
  line->SetSelected(true);
  EXPECT_TRUE(actions().actCountNumOfStitchingHolesOnSelectedPaths);
  EXPECT_FALSE(actions().actEndsStitchHere);
  a->SetSelected(true);  // exactly one hole among the selection
  EXPECT_TRUE(actions().actEndsStitchHere);
  EXPECT_TRUE(actions().actSelectNextStitchingHole);
  b->SetSelected(true);
  EXPECT_FALSE(actions().actEndsStitchHere);
  EXPECT_FALSE(actions().actSelectNextStitchingHole);
}

// Opening a document, Delete, deleting the holes of the selected lines and deleting a
// layer leave no link that names a hole no longer there.
TEST_F(HoleCommands, NoLinkNamesAMissingHoleAfterHolesLeave) {
  {
    SCOPED_TRACE("open");
    const std::vector<TQN_Path *> h = seam(0, 3);
    h[2]->FNextStitchID = 9999;  // as a file may hold it
    h[0]->FPrevStitchID = 9998;
    const QString path = QDir(test::testDocumentsDir()).filePath(QStringLiteral("dangling_links.qnd"));
    editor.setFileName(path);
    ASSERT_TRUE(saveProject(editor));
    ASSERT_TRUE(openProject(editor, path));
    EXPECT_EQ(holes().size(), 3u);
    EXPECT_FALSE(aLinkNamesAMissingHole());
  }
  {
    SCOPED_TRACE("delete");
    editor.doc().clear();
    const std::vector<TQN_Path *> h = seam(0, 4);
    h[1]->SetSelected(true);
    h[3]->SetSelected(true);
    actDeleteSelectedShapesExecute(editor);
    EXPECT_EQ(holes().size(), 2u);
    EXPECT_FALSE(aLinkNamesAMissingHole());
  }
  {
    SCOPED_TRACE("holes of the selected lines");
    editor.doc().clear();
    TQN_Path *line = nullptr;
    std::vector<TQN_Path *> h = seam(0, 3, &line);
    TQN_Path *beside = addHole({8, 3});
    h.push_back(beside);
    link(h);  // the last hole on the line leads to a hole beside it
    line->SetSelected(true);
    actDeleteStitchingHolesOnSelectedPathsExecute(editor);
    EXPECT_EQ(holes(), (std::vector<TQN_Path *>{beside}));
    EXPECT_FALSE(aLinkNamesAMissingHole());
  }
  {
    SCOPED_TRACE("layer");
    editor.doc().clear();
    doc().addLayer(1, QStringLiteral("second"), true);
    TQN_Path *a = addHole({0, 0}), *b = addHole({4, 0}, 1), *c = addHole({8, 0});
    link({a, b, c});
    editor.setActiveLayer(1);
    ui.yesNoAnswers = {true};
    actLayer_DeleteLayerExecute(editor);
    EXPECT_EQ(holes(), (std::vector<TQN_Path *>{a, c}));
    EXPECT_FALSE(aLinkNamesAMissingHole());
  }
}

}  // namespace
}  // namespace quillon
