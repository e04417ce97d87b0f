// The thread-colour command: which holes it changes, the preview of each choice, Cancel
// putting every hole's own thread and the settings back, OK with one undo state and the
// default thread (kept when no colour is chosen); and the thread automation routes.
#include "shell/command_end.h"
#include "stitching/thread_command.h"

#include <gtest/gtest.h>

#include "automation/mcp_routes.h"
#include "model/shape.h"
#include "platform/json_text.h"
#include "shell/options.h"
#include "shell/tool_state.h"
#include "shell/undo.h"
#include "stitching/thread_catalogue.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

// Every test starts from the same sewn row a, b, c and an unrelated line. What the command offers
// its picker is copied into started, startedDiameter and picked, so a test can check it after the
// command has returned.
class ThreadColorCommand : public test::EditorTest {
 protected:
  // Three holes with threads of their own, sewn in order (the leather simulator the
  // command switches to finds nothing to repair), and a line.
  void SetUp() override {
    a = addHole({0, 0});
    b = addHole({4, 0});
    c = addHole({8, 0});
    a->FNextStitchID = b->ID();
    b->FPrevStitchID = a->ID();
    b->FNextStitchID = c->ID();
    c->FPrevStitchID = b->ID();
    line = addLine({0, 5}, {10, 5});
    // The three holes stand for three states that Cancel has to tell apart: a has a code, a
    // diameter and a colour, b has a code but no diameter or colour, and c is left without a
    // thread.
    a->FThreadCode = QStringLiteral("MEISI_LN:MS002");
    a->FThreadDiameter = 0.55f;
    a->FThreadColor = 0xFF112233u;
    b->FThreadCode = QStringLiteral("VINIMO:Black");
    b->FThreadDiameter = 0.0f;
    b->FThreadColor.reset();
    // The set-up is finished before a test reads undoStates(), so that the holes and threads made
    // here do not count towards the step being measured.
    commandFinished(editor);
  }
  // Runs the command with a picker that shows each choice in turn and answers OK with the
  // last one, or Cancel.
  void run(const std::vector<TThreadChoice> &choices, bool ok) {
    actChangeThreadColorExecute(editor, [&](TThreadColorCommand &command) -> std::optional<TThreadChoice> {
      started = command.initialCode();
      startedDiameter = command.initialDiameter();
      picked = command.holes();
      // The flag has to be up while the picker runs; the tests check after the command that it is
      // down again, for OK and for Cancel.
      EXPECT_TRUE(editor.display().ThreadDialogOpen);
      for (const TThreadChoice &choice : choices) command.preview(choice);
      // OK without a choice is treated as Cancel, since back() on an empty vector is undefined.
      if (!ok || choices.empty()) return std::nullopt;
      return choices.back();
    });
  }
  static TThreadChoice choice(const char *code, float diameter = 0.45f) {
    TThreadChoice c;
    c.Code = QString::fromLatin1(code);
    c.DiameterMm = diameter;
    // The leather and start phase differ from those of a fresh editor, which the reply of the
    // /thread route shows as 2.00 and 0.50. A setting that is not applied, or not put back,
    // therefore shows up in the comparison.
    c.CycleMm = 900.0f;
    c.LeatherMm = 3.5f;
    c.StartPhase = 0.2f;
    return c;
  }

  TQN_Path *a = nullptr, *b = nullptr, *c = nullptr, *line = nullptr;
  QString started;
  float startedDiameter = -1.0f;
  std::vector<TQN_Path *> picked;
};

TEST_F(ThreadColorCommand, CancelPutsEveryHolesOwnThreadAndTheSettingsBack) {
  // Begins in the simulator with the stitch pattern off. The preview switches the pattern on, so
  // Cancel has to restore this setting along with the thread values.
  editor.tool().FTool = TTool::LeatherSimulator;
  editor.changeOptions().ShowStitchPattern = false;
  // A copy, not a reference: the previews write to the same options object, and a reference would
  // compare it with itself.
  const TQN_Options before = editor.options();
  const std::size_t states = undoStates();
  // Three previews in a row, the middle one without a colour. Cancel has to return to the threads
  // from before the first preview, so a command that saved the holes anew at each preview would
  // restore MEISI_SF:MS037 and fail.
  run({choice("MEISI_SF:MS037", 0.65f), choice(""), choice("MEISI_SF:MS001", 0.35f)}, false);

  EXPECT_EQ(picked.size(), 3u) << "no hole selected: every hole of the drawing";
  EXPECT_EQ(started, QLatin1String("MEISI_LN:MS002")) << "the first hole with a thread";
  EXPECT_FLOAT_EQ(startedDiameter, 0.55f);
  EXPECT_EQ(a->FThreadCode, QLatin1String("MEISI_LN:MS002"));
  EXPECT_FLOAT_EQ(a->FThreadDiameter, 0.55f);
  EXPECT_EQ(a->FThreadColor, std::optional<TAlphaColor>(0xFF112233u));
  EXPECT_EQ(b->FThreadCode, QLatin1String("VINIMO:Black"));
  EXPECT_FALSE(b->FThreadColor.has_value());
  EXPECT_TRUE(c->FThreadCode.isEmpty());
  EXPECT_FLOAT_EQ(c->FThreadDiameter, 0.0f);
  const TQN_Options &after = editor.options();
  EXPECT_EQ(after.ThreadCycleMm, before.ThreadCycleMm);
  EXPECT_EQ(after.LeatherThicknessMm, before.LeatherThicknessMm);
  EXPECT_EQ(after.ThreadStartPhase, before.ThreadStartPhase);
  EXPECT_FALSE(after.ShowStitchPattern) << "the simulation goes off again";
  EXPECT_EQ(after.LastThreadCode, before.LastThreadCode);
  EXPECT_EQ(after.ThreadDiameterMm, before.ThreadDiameterMm);
  EXPECT_FALSE(editor.display().ThreadDialogOpen);
  EXPECT_EQ(undoStates(), states);
}

TEST_F(ThreadColorCommand, PreviewShowsEachChoiceOnTheHoles) {
  // Uses a picker of its own instead of run(), because the state has to be checked between the
  // previews, while the command is still open.
  actChangeThreadColorExecute(editor, [&](TThreadColorCommand &command) -> std::optional<TThreadChoice> {
    EXPECT_EQ(editor.tool().FTool, TTool::LeatherSimulator) << "the thread shows in the leather simulator";
    command.preview(choice("MEISI_SF:MS101", 0.55f));
    for (TQN_Path *h : {a, b, c}) {
      EXPECT_EQ(h->FThreadCode, QLatin1String("MEISI_SF:MS101"));
      EXPECT_FLOAT_EQ(h->FThreadDiameter, 0.55f);
      // The choice holds a code but no colour. The command looks the colour up in the catalogue
      // and stores it in the hole, also in hole c, which had none before.
      EXPECT_EQ(h->FThreadColor, std::optional<TAlphaColor>(0xFFE0D4B4u));
    }
    EXPECT_EQ(editor.options().ThreadCycleMm, 900.0f);
    EXPECT_EQ(editor.options().LeatherThicknessMm, 3.5f);
    EXPECT_EQ(editor.options().ThreadStartPhase, 0.2f);
    EXPECT_TRUE(editor.options().ShowStitchPattern);
    // No colour chosen: the settings follow, the holes stay.
    TThreadChoice none = choice("");
    none.CycleMm = 700.0f;
    command.preview(none);
    // The hole keeps the thread of the last preview that had a colour, not the one it had when the
    // picker opened.
    EXPECT_EQ(a->FThreadCode, QLatin1String("MEISI_SF:MS101"));
    EXPECT_EQ(editor.options().ThreadCycleMm, 700.0f);
    return std::nullopt;
  });
}

TEST_F(ThreadColorCommand, OkAppliesToTheSelectedHolesInOneUndoStep) {
  b->SetSelected(true);
  c->SetSelected(true);
  // The line is selected as well, to show that the command filters the selection down to holes:
  // picked contains b and c but not the line.
  line->SetSelected(true);
  const std::size_t states = undoStates();
  run({choice("MEISI_SF:MS037", 0.65f), choice("JK_RITZA25:JK6", 0.8f)}, true);

  EXPECT_EQ(picked, (std::vector<TQN_Path *>{b, c}));
  // The picker starts from the first hole that is to be changed. Hole a comes earlier in the row
  // but is not selected, so its thread is not offered.
  EXPECT_EQ(started, QLatin1String("VINIMO:Black"));
  EXPECT_EQ(a->FThreadCode, QLatin1String("MEISI_LN:MS002")) << "not selected";
  for (TQN_Path *h : {b, c}) {
    EXPECT_EQ(h->FThreadCode, QLatin1String("JK_RITZA25:JK6"));
    EXPECT_FLOAT_EQ(h->FThreadDiameter, 0.8f);
    // Series 10 is JK_RITZA25, and index 1 is the second colour on its card, JK6, which is the
    // last choice previewed.
    EXPECT_EQ(h->FThreadColor, std::optional<TAlphaColor>(GetThreadSeries(10).Colors[1].Color));
  }
  EXPECT_EQ(editor.options().LastThreadCode, QLatin1String("JK_RITZA25:JK6"));
  EXPECT_FLOAT_EQ(editor.options().ThreadDiameterMm, 0.8f);
  EXPECT_EQ(editor.options().ThreadCycleMm, 900.0f);
  EXPECT_TRUE(editor.options().ShowStitchPattern);
  EXPECT_FALSE(editor.display().ThreadDialogOpen);
  // Two previews and the OK add a single undo state. The test stops here on failure, as the undo
  // below would otherwise take back something else.
  ASSERT_EQ(undoStates(), states + 1);

  // One undo takes the whole change back.
  actUndoExecute(editor);
  // Asks the drawing for its holes again instead of going through b and c, so the check does not
  // depend on pointers taken before the undo.
  for (TQN_Path *h : holes()) EXPECT_NE(h->FThreadCode, QLatin1String("JK_RITZA25:JK6"));
}

TEST_F(ThreadColorCommand, OkWithoutAColourKeepsTheDefaultThread) {
  editor.changeOptions().LastThreadCode = QStringLiteral("MEISI_SF:MS010");
  editor.changeOptions().ThreadDiameterMm = 0.35f;
  // An empty code with diameter 0 changes neither the holes nor the default thread. If OK stored
  // the choice regardless, the default code would become empty and its 0.35 mm would become 0.
  run({choice("", 0.0f)}, true);
  EXPECT_EQ(editor.options().LastThreadCode, QLatin1String("MEISI_SF:MS010"));
  EXPECT_FLOAT_EQ(editor.options().ThreadDiameterMm, 0.35f);
  EXPECT_EQ(a->FThreadCode, QLatin1String("MEISI_LN:MS002"));
}

TEST_F(ThreadColorCommand, WithoutHolesOnlyTheLeatherSimulatorStarts) {
  for (TQN_Path *h : holes()) editor.doc().remove(h);
  bool asked = false;
  actChangeThreadColorExecute(editor, [&](TThreadColorCommand &) -> std::optional<TThreadChoice> {
    asked = true;
    return std::nullopt;
  });
  // With no hole to change the picker is not called, but the switch of tool still happens.
  EXPECT_FALSE(asked);
  EXPECT_EQ(editor.tool().FTool, TTool::LeatherSimulator);
}

TEST_F(ThreadColorCommand, AHoleRemovedWhileThePickerIsOpenIsLetGo) {
  actChangeThreadColorExecute(editor, [&](TThreadColorCommand &command) -> std::optional<TThreadChoice> {
    command.preview(choice("MEISI_SF:MS001"));
    // Hole b has already been previewed, so the command holds its old thread for Cancel. It has to
    // drop the hole from its list, or Cancel would write to a shape that is no longer in the
    // drawing; a and c are still restored.
    editor.doc().remove(b);
    EXPECT_EQ(command.holes().size(), 2u);
    return std::nullopt;
  });
  EXPECT_EQ(a->FThreadCode, QLatin1String("MEISI_LN:MS002"));
  EXPECT_TRUE(c->FThreadCode.isEmpty());
}

class ThreadRoutes : public test::EditorTest {};

TEST_F(ThreadRoutes, GetThreadsListsTheWholeCatalogue) {
  const TMcpReply reply = routeRequest(editor, {"GET", "/threads", ""});
  ASSERT_EQ(reply.Status, 200);
  const TJson json = parseJsonText(reply.Body);
  EXPECT_EQ(json["ok"], true);
  ASSERT_EQ(json["series"].size(), 11u);
  std::size_t colours = 0;
  for (const TJson &s : json["series"]) colours += s["colors"].size();
  EXPECT_EQ(colours, 692u);
  const TJson &first = json["series"][0];
  std::vector<std::string> keys;
  // Collected in the order of the reply, so the comparison below covers the order of the fields as
  // well as their names.
  for (auto it = first.begin(); it != first.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"key", "brand", "brandJa", "series", "seriesJa", "material", "materialJa",
                                            "twist", "strands", "sizes", "colors"}));
  EXPECT_EQ(first["key"], "MEISI_SF");
  EXPECT_EQ(first["materialJa"], "リネン");
  EXPECT_EQ(first["twist"], "twZ");
  EXPECT_EQ(first["strands"], 3);
  // The list counts from 0, so entry 96 is the 97th colour, MS101, entry 36 is MS037 and entry 65
  // is MS066. The hex value leaves out the alpha byte: 0xFFE0D4B4 becomes #E0D4B4.
  EXPECT_EQ(first["colors"][96]["code"], "MS101");
  EXPECT_EQ(first["colors"][96]["hex"], "#E0D4B4");
  EXPECT_EQ(first["colors"][36]["kind"], "sequence");
  EXPECT_EQ(first["colors"][65]["kind"], "gradient");
  EXPECT_EQ(json["series"][9]["twist"], "twS");
  EXPECT_EQ(json["series"][10]["twist"], "twBraid");
  // Diameters with two decimals, as written.
  EXPECT_NE(reply.Body.find(R"({"mm":0.45,"name":"M40"})"), std::string::npos);
  // Searched for in the raw text because a parsed number would no longer show whether it was
  // written as 1.10 or 1.1.
  EXPECT_NE(reply.Body.find(R"({"mm":1.10,"name":"#00"})"), std::string::npos);
}

TEST_F(ThreadRoutes, PostThreadSetsTheHolesAndSettings) {
  TQN_Path *h1 = addHole({0, 0});
  TQN_Path *h2 = addHole({4, 0});
  TQN_Path *l = addLine({0, 5}, {10, 5});
  struct Case {
    std::string body;
    std::string reply;
  };
  // Names one hole and the line. The line's id is passed over without an error, so the reply
  // counts one shape applied, not two.
  const std::string only2 = R"({"code":"VINIMO:White","diameterMm":0.65,"shapeIds":[)" + std::to_string(h2->ID()) +
                            "," + std::to_string(l->ID()) + "]}";
  const std::size_t states = undoStates();
  // Without a code the request changes settings but no hole, hence applied 0. It still switches
  // the stitch pattern on and takes an undo step, one of the three counted below. Fields left out
  // keep their values, so the 800 mm return in the later replies.
  EXPECT_EQ(routeRequest(editor, {"POST", "/thread", R"({"cycleMm":800})"}).Body,
            R"({"ok":true,"applied":0,"cycleMm":800.0,"leatherMm":2.00,"startPhase":0.50})");
  EXPECT_TRUE(editor.options().ShowStitchPattern);
  EXPECT_EQ(routeRequest(editor, {"POST", "/thread", only2}).Body,
            R"({"ok":true,"applied":1,"cycleMm":800.0,"leatherMm":2.00,"startPhase":0.50})");
  EXPECT_TRUE(h1->FThreadCode.isEmpty());
  EXPECT_EQ(h2->FThreadCode, QLatin1String("VINIMO:White"));
  EXPECT_FLOAT_EQ(h2->FThreadDiameter, 0.65f);
  // Without shapeIds the thread goes to both holes in the drawing. A code given as a number is
  // stored as its text, "12", although it names no series in the catalogue.
  EXPECT_EQ(routeRequest(editor, {"POST", "/thread", R"({"code":12,"leatherMm":1.5,"startPhase":0.3})"}).Body,
            R"({"ok":true,"applied":2,"cycleMm":800.0,"leatherMm":1.50,"startPhase":0.30})");
  EXPECT_EQ(h1->FThreadCode, QLatin1String("12"));
  EXPECT_EQ(undoStates(), states + 3);

  // Refusals and failures change nothing.
  EXPECT_EQ(routeRequest(editor, {"POST", "/thread", "[1]"}).Body, R"({"error":"invalid JSON body"})");
  // The code in this request is valid by itself, but the cycle has the wrong type. Nothing may be
  // applied before all fields are read, or h1 would end up with X:1.
  EXPECT_EQ(routeRequest(editor, {"POST", "/thread", R"({"cycleMm":"long","code":"X:1"})"}).Status, 500);
  EXPECT_EQ(routeRequest(editor, {"POST", "/thread", R"({"code":"X:1","shapeIds":3})"}).Status, 500);
  // 1e300 does not fit into a float. The status is 200 all the same, yet neither the code nor the
  // cycle is taken over, so the status alone does not tell whether a thread was applied.
  EXPECT_EQ(routeRequest(editor, {"POST", "/thread", R"({"code":"X:1","cycleMm":1e300})"}).Status, 200);
  EXPECT_EQ(h1->FThreadCode, QLatin1String("12"));
  EXPECT_EQ(editor.options().ThreadCycleMm, 800.0f);
}

}  // namespace
}  // namespace quillon
