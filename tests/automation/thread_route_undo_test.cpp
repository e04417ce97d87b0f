// The thread request (POST /thread) on holes whose sewing order looks broken: the request
// is one undo step. It shows the stitch simulation, which relinks the holes inside the
// request's own state; the state before keeps the links it stored. With the simulation
// hidden again (the pricking panel's box), undo gives back the document as it stood before the request, links
// included, and redo the relinked one. (While the simulation is on view, an undo step
// relinks the restored holes for the view, without a state of its own.)
#include <gtest/gtest.h>

#include <QByteArray>

#include <string>
#include <vector>

#include "automation/mcp_routes.h"
#include "model/shape.h"
#include "shell/command_end.h"
#include "shell/options.h"
#include "shell/project_file.h"
#include "stitching/sewing_order.h"
#include "stitching/stitch_simulation_commands.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace thread_route_undo_test {

// Eleven holes 4 mm apart on a line, given and linked in a shuffled order: the links jump
// far along the line, so the order looks broken.
class ThreadRouteUndo : public test::EditorTest {
 protected:
  void SetUp() override {
    addLine({0, 0}, {40, 0});
    std::vector<TQN_Path *> given;
    for (int i : {7, 2, 10, 0, 5, 9, 3, 1, 8, 6, 4}) given.push_back(addHole({4.0f * float(i), 0.0f}));
    for (std::size_t i = 0; i < given.size(); ++i) {
      given[i]->FPrevStitchID = i > 0 ? given[i - 1]->ID() : -1;
      given[i]->FNextStitchID = i + 1 < given.size() ? given[i + 1]->ID() : -1;
    }
    commandFinished(editor);
    ASSERT_TRUE(isStitchOrderBroken(doc()));
  }
  TMcpReply post(const std::string &path, const std::string &body) { return routeRequest(editor, {"POST", path, body}); }
};

TEST_F(ThreadRouteUndo, UndoGivesBackTheLinksAsTheyWereBeforeTheRequest) {
  struct Case {
    const char *name;
    const char *body;
  };
  const Case cases[] = {
      {"settings only", R"({"cycleMm":6})"},
      {"a thread code for every hole", R"({"code":"T-12","diameterMm":0.6})"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(isStitchOrderBroken(doc()));
    const QByteArray before = projectFileBytes(editor);
    const std::size_t states = undoStates();

    ASSERT_EQ(post("/thread", c.body).Status, 200);
    EXPECT_TRUE(editor.options().ShowStitchPattern);
    EXPECT_FALSE(isStitchOrderBroken(doc()));
    EXPECT_EQ(undoStates(), states + 1);
    const QByteArray after = projectFileBytes(editor);

    editor.panel().ShowStitchPattern = false;  // the pricking panel's box unticked
    chkShowStitchPatternChange(editor);
    ASSERT_FALSE(editor.options().ShowStitchPattern);
    ASSERT_EQ(post("/undo", "").Status, 200);
    EXPECT_TRUE(isStitchOrderBroken(doc()));
    EXPECT_EQ(projectFileBytes(editor), before);
    EXPECT_EQ(undoStates(), states);

    ASSERT_EQ(post("/redo", "").Status, 200);
    EXPECT_EQ(projectFileBytes(editor), after);
    // The next case starts from the broken order again.
    ASSERT_EQ(post("/undo", "").Status, 200);
  }
}

}  // namespace thread_route_undo_test
}  // namespace quillon
