// The toolbox's commands: prong counts typed as text, the rules for adding, deleting and
// reordering iron groups, punching holes again, and the groups file written afterwards.
#include "stitching/toolbox_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/json_text.h"
#include "shell/pricking_iron_file.h"
#include "model/pricking_iron_store.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

TEST(BladeCountsText, TypedCountsFollowOneInTheOrderTyped) {
  struct Case {
    const char *text;
    std::vector<int> counts;
  };
  // A count of 1 comes first whether typed or not, and repeats are dropped, so "1 1 3" gives 1 and
  // 3. The rest keep the typed order: "10,5" becomes 1, 10, 5 without sorting. Hexadecimal is read
  // with $, 0x or x in front, so $A is 10.
  const Case cases[] = {
      {"2 5 10", {1, 2, 5, 10}}, {"10,5", {1, 10, 5}}, {"1 1 3", {1, 3}}, {"", {1}},
      {"6 4 2", {1, 6, 4, 2}},   {"$A 0x3 x2", {1, 10, 3, 2}},           {"+4", {1, 4}},
  };
  for (const Case &c : cases) {
    const TBladeCounts r = parseBladeCounts(QString::fromUtf8(c.text));
    EXPECT_TRUE(r.ErrorKey.isEmpty()) << c.text << " " << r.ErrorKey.toStdString();
    EXPECT_EQ(r.Counts, c.counts) << c.text;
  }
}

TEST(BladeCountsText, MalformedOrNonPositiveCountsAreRefusedWithTheirMessage) {
  struct Case {
    const char *text;
    const char *key;
  };
  // Exactly one space or comma may stand between two counts, so "1, 3" contains an empty count and
  // is malformed. 99999999999 does not fit into 32 bits. The counts are checked from the left and
  // the first fault decides: "-1 x" reports the non-positive number, "x 0" the malformed one.
  const Case cases[] = {
      {"1  3", "bladeformaterror"},  {"1, 3", "bladeformaterror"},      {"2 ", "bladeformaterror"},
      {" 2", "bladeformaterror"},    {"2,,3", "bladeformaterror"},      {"two", "bladeformaterror"},
      {"2.5", "bladeformaterror"},   {"99999999999", "bladeformaterror"}, {"0x", "bladeformaterror"},
      {"0", "bladeformaterror2"},    {"3 -2", "bladeformaterror2"},     {"-1 x", "bladeformaterror2"},
      {"x 0", "bladeformaterror"},
  };
  for (const Case &c : cases) {
    const TBladeCounts r = parseBladeCounts(QString::fromUtf8(c.text));
    EXPECT_EQ(r.ErrorKey.toStdString(), c.key) << c.text;
    // A refusal returns no partial list: "3 -2" does not hand back the valid 3.
    EXPECT_TRUE(r.Counts.empty()) << c.text;
  }
  EXPECT_EQ(bladeCountsText({1, 2, 4, 6}), QStringLiteral("1 2 4 6"));
}

class ToolboxCommands : public test::EditorTest {
 protected:
  const TPrickingIronGroups &groups() { return editor.prickingIronFile().groups(); }
  // Takes down the addresses of the groups, so that two orders can be compared by identity even
  // where groups have equal contents. The copy stays as it is when the live list behind groups()
  // is rearranged.
  std::vector<const TPrickingIronGroup *> order() {
    std::vector<const TPrickingIronGroup *> o;
    for (const auto &g : groups()) o.push_back(g.get());
    return o;
  }
};

TEST_F(ToolboxCommands, BuiltInGroupsCannotBeDeletedOthersAreKeptAliveForTheirHoles) {
  ASSERT_FALSE(groups().empty());
  const TPrickingIronGroup *builtIn = groups().front().get();
  ASSERT_TRUE(builtIn->IsSystemGroup);
  const std::size_t count = groups().size();
  EXPECT_FALSE(deletePrickingIronGroup(editor, builtIn));
  EXPECT_EQ(groups().size(), count);

  TPrickingIronGroup *added = addNewPrickingIronGroup(editor);
  EXPECT_FALSE(added->IsSystemGroup);
  EXPECT_EQ(added->PrickingIron->Name, "Unknown");
  EXPECT_EQ(added->PrickingIron->BladeType, "F");
  EXPECT_EQ(added->AvailableBlades, std::vector<int>{1});
  EXPECT_EQ(groups().back().get(), added);

  // A hole punched with the new iron keeps a working iron once the group is gone.
  TQN_Path *hole = addHole({10, 10});
  hole->SetSelected(true);
  ASSERT_EQ(repunchSelectedHoles(editor, added->PrickingIron.get(), false), 1);
  // Deleting takes the group off the list, but the group and its iron have to stay in memory: the
  // hole refers to the iron by a plain pointer, and the checks below still read through added.
  EXPECT_TRUE(deletePrickingIronGroup(editor, added));
  EXPECT_EQ(groups().size(), count);
  EXPECT_FALSE(deletePrickingIronGroup(editor, added));  // no longer listed
  ASSERT_EQ(hole->PrickingIron(), added->PrickingIron.get());
  applyStitchingHoleShape(editor);
  EXPECT_EQ(hole->PrickingIron()->Name, "Unknown");
}

TEST_F(ToolboxCommands, MovingAGroupOutsideTheListChangesNothing) {
  const auto before = order();
  const int last = static_cast<int>(before.size()) - 1;
  // Source and target both have to lie within the list. The first group cannot go further up, the
  // last cannot go further down, and -1 is no group; the order is compared after all three
  // refusals.
  EXPECT_FALSE(movePrickingIronGroup(editor, 0, -1));
  EXPECT_FALSE(movePrickingIronGroup(editor, last, last + 1));
  EXPECT_FALSE(movePrickingIronGroup(editor, -1, 0));
  EXPECT_EQ(order(), before);
  EXPECT_TRUE(movePrickingIronGroup(editor, 2, 1));
  auto expected = before;
  // Moving a group by one place is the same as swapping it with its neighbour, which gives the
  // expected order.
  std::swap(expected[1], expected[2]);
  EXPECT_EQ(order(), expected);
}

TEST_F(ToolboxCommands, RepunchingChangesOnlyTheSelectedHolesInOneUndoStep) {
  TPrickingIronGroup *diamond = findPrickingIronGroup(groups(), "D", 4.0f, false);
  TPrickingIronGroup *round = findPrickingIronGroup(groups(), "F", 4.0f, false);
  ASSERT_TRUE(diamond && round);
  TQN_Path *a = addHole({0, 0}), *b = addHole({5, 0}), *c = addHole({10, 0});
  // All three holes start with the diamond iron, not inverted, at -90 degrees. Punching again with
  // the round iron then changes the iron and the inversion visibly, while the rotation and the
  // centre have to be carried over.
  for (TQN_Path *h : {a, b, c})
    editor.modify(h, [&](TQN_Path &s) { s.createStichPath(s.Center(), false, diamond->PrickingIron.get(), -90.0f, 0.0f); });
  const TRectF untouched = c->getMinMaxRect();
  a->SetSelected(true);
  b->SetSelected(true);
  const std::size_t states = undoStates();

  EXPECT_EQ(repunchSelectedHoles(editor, round->PrickingIron.get(), true), 2);
  EXPECT_EQ(undoStates(), states + 1);
  for (TQN_Path *h : {a, b}) {
    EXPECT_EQ(h->PrickingIron(), round->PrickingIron.get());
    EXPECT_TRUE(h->FStitchInversed);
    EXPECT_FLOAT_EQ(h->Rotation(), -90.0f);
    // The outline of a French hole punched afresh at that place, inverted.
    TQN_Path fresh(kStitchingHolePaletteIndex, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
    fresh.FShapeType = TShapeKind::Hole;
    fresh.createStichPath(h->Center(), true, round->PrickingIron.get(), -90.0f, 0.0f);
    // The text form covers the whole outline, so this compares every point with a hole made from
    // scratch. An outline left over from the diamond iron would differ even though the iron
    // pointer is already right.
    EXPECT_EQ(h->Data().toText(), fresh.Data().toText());
  }
  EXPECT_EQ(c->PrickingIron(), diamond->PrickingIron.get());
  EXPECT_EQ(c->getMinMaxRect().Left, untouched.Left);
  EXPECT_EQ(c->getMinMaxRect().Bottom, untouched.Bottom);

  // Without an iron every selected hole keeps its own; nothing selected takes no step.
  EXPECT_EQ(repunchSelectedHoles(editor, nullptr, false), 2);
  EXPECT_EQ(a->PrickingIron(), round->PrickingIron.get());
  // The inversion is taken from the argument even when no iron is given: the hole was inverted by
  // the first call and is turned back here, while its round iron stays.
  EXPECT_FALSE(a->FStitchInversed);
  for (TQN_Path *h : {a, b}) h->SetSelected(false);
  const std::size_t after = undoStates();
  EXPECT_EQ(repunchSelectedHoles(editor, round->PrickingIron.get(), false), 0);
  EXPECT_EQ(undoStates(), after);
}

TEST_F(ToolboxCommands, ChangedGroupsWrittenAfterwardsReadBackTheSame) {
  TPrickingIronGroup *added = addNewPrickingIronGroup(editor);
  added->PrickingIron->Name = "Mine 3.2";
  added->PrickingIron->Pitch = 3.2f;
  added->AvailableBlades = parseBladeCounts(QStringLiteral("10,5")).Counts;
  // The new group goes from the last place to the first, so the file has to keep the order of the
  // list too. The group added and deleted next must not turn up in it.
  ASSERT_TRUE(movePrickingIronGroup(editor, static_cast<int>(groups().size()) - 1, 0));
  ASSERT_TRUE(deletePrickingIronGroup(editor, addNewPrickingIronGroup(editor)));
  savePrickingIronGroupsAfterChange(editor);
  EXPECT_FALSE(ui.boxKeys.contains(QStringLiteral("prickingIronsNotSaved")));

  const QByteArray bytes = readWholeFile(prickingIronGroupsPath(editor));
  // The file begins with the three bytes of the UTF-8 byte order mark. They are cut off with
  // mid(3) below, before the text goes to the JSON parser.
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  TPrickingIronGroups read;
  const TIronGroupsRead result = readPrickingIronGroups(parseJsonText(bytes.mid(3).toStdString()), read);
  EXPECT_EQ(result.Skipped, 0);
  ASSERT_EQ(read.size(), groups().size());
  // The lists hold pointers to different objects, so they are compared through their JSON. The two
  // checks that follow look at the values themselves, which would catch a field missing from the
  // written form.
  EXPECT_EQ(prickingIronGroupsToJson(read), prickingIronGroupsToJson(groups()));
  EXPECT_EQ(read.front()->PrickingIron->Name, "Mine 3.2");
  EXPECT_EQ(read.front()->AvailableBlades, (std::vector<int>{1, 10, 5}));
}

}  // namespace
}  // namespace quillon
