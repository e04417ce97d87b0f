// Every kind of change, undo and redo included, is auto-saved once the user is idle, and
// the file then holds the document as the change left it.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "edit/move_shapes.h"
#include "library/layer_commands.h"
#include "model/shape_list.h"
#include "platform/date_time.h"
#include "platform/json_text.h"
#include "shell/autosave.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/undo.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

double seconds(double s) { return s / 86400.0; }

// A line drawn as the line tool ends it.
void drawLine(TEditor &editor) {
  auto line = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor.doc().PathList().getNextID());
  line->drawLinePath({0.0f, 9.0f}, {10.0f, 9.0f});
  editor.doc().add(std::move(line), 0);
  commandFinished(editor);
}

class AutoSaveAfterEditsTest : public test::EditorTest {
 protected:
  // Two lines drawn, the second selected, auto-saved a while ago: the auto-save file holds
  // them and nothing is waiting to be written.
  void SetUp() override {
    addLine({0.0f, 0.0f}, {10.0f, 0.0f});
    commandFinished(editor);
    addLine({0.0f, 5.0f}, {10.0f, 5.0f})->SetSelected(true);
    commandFinished(editor);
    const double now = dateTimeNow();
    doc().LastChangeTime = doc().LastOperatedTime = now - seconds(20.0);
    ASSERT_TRUE(autoSaveTick(editor, now - seconds(10.0)));
    ASSERT_TRUE(waitForAutoSave(editor));
    ASSERT_FALSE(autoSaveTick(editor, now + seconds(10.0))) << "nothing new to write";
  }

  // The shapes and layers of the auto-save file.
  std::pair<std::size_t, std::size_t> savedShapesAndLayers() {
    const TJson saved = loadJsonFile(autosaveFileName(editor));
    return {saved.at("shapes").size(), saved.at("layers").size()};
  }
};

// One change made to the fixture's drawing, and what the document holds after it.
struct TChangeCase {
  const char *Name;
  std::function<void(TEditor &)> Change;
  std::size_t Shapes, Layers;
};

void PrintTo(const TChangeCase &c, std::ostream *out) { *out << c.Name; }

class AutoSaveAfterChangeTest : public AutoSaveAfterEditsTest,
                                public ::testing::WithParamInterface<TChangeCase> {};

TEST_P(AutoSaveAfterChangeTest, IsWrittenOnceWithinTheIdleIntervalAfterIt) {
  const TChangeCase &c = GetParam();
  c.Change(editor);
  const double changed = dateTimeNow();
  ASSERT_EQ(static_cast<std::size_t>(doc().Count()), c.Shapes);
  EXPECT_TRUE(doc().IsChanged);
  EXPECT_FALSE(autoSaveTick(editor, changed + seconds(2.5))) << "written before the idle interval";
  EXPECT_TRUE(autoSaveTick(editor, changed + seconds(3.1)));
  EXPECT_TRUE(waitForAutoSave(editor));
  EXPECT_EQ(savedShapesAndLayers(), std::make_pair(c.Shapes, c.Layers));
  EXPECT_TRUE(doc().IsChanged);
  EXPECT_FALSE(autoSaveTick(editor, changed + seconds(30.0))) << "written twice for one change";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AutoSaveAfterChangeTest,
    ::testing::Values(
        TChangeCase{"Line", drawLine, 3, 1},
        TChangeCase{"Delete", [](TEditor &ed) { actDeleteSelectedShapesExecute(ed); }, 1, 1},
        TChangeCase{"Move", [](TEditor &ed) { moveSelectedShapes(ed, 3.0f, 0.0f); }, 2, 1},
        TChangeCase{"Undo", [](TEditor &ed) { actUndoExecute(ed); }, 1, 1},
        TChangeCase{"UndoThenRedo",
                    [](TEditor &ed) {
                      actUndoExecute(ed);
                      actRedoExecute(ed);
                    },
                    2, 1},
        TChangeCase{"LayerCommand", [](TEditor &ed) { actLayer_AddNewLayerExecute(ed); }, 2, 2}),
    [](const ::testing::TestParamInfo<TChangeCase> &info) { return std::string(info.param.Name); });

TEST_F(AutoSaveAfterEditsTest, UndoWithNothingToUndoChangesNothing) {
  clearUndoHistory(editor);
  commandFinished(editor);
  const double changeTime = doc().LastChangeTime;
  ASSERT_TRUE(autoSaveTick(editor, changeTime + seconds(3.1)));
  ASSERT_TRUE(waitForAutoSave(editor));
  const double savedTime = doc().LastSavedTime;
  actUndoExecute(editor);
  EXPECT_EQ(doc().LastChangeTime, changeTime);
  EXPECT_EQ(doc().LastSavedTime, savedTime);
  EXPECT_FALSE(autoSaveTick(editor, savedTime + seconds(30.0)));
}

}  // namespace
}  // namespace quillon
