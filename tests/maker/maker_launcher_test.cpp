// The launcher's keys and the dispatch of a picked key to its command.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "maker/maker_launcher.h"

namespace quillon {
namespace {

TEST(MakerLauncher, SevenToolsWithDistinctKeysInTileOrder) {
  std::vector<std::string> keys;
  for (const TMakerTool &t : makerTools()) keys.emplace_back(t.Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"watchband", "jigsaw", "boxjoint", "stampsimulator", "dicecup", "3d_pattern",
                                            "dye_simulator"}));
}

TEST(MakerLauncher, EachKeyRunsOnlyItsOwnCommand) {
  std::vector<QString> ran;
  TMakerToolCommands commands;
  for (const TMakerTool &t : makerTools()) {
    const QString key = QString::fromLatin1(t.Key);
    commands[key] = [&ran, key] { ran.push_back(key); };
  }
  for (const TMakerTool &t : makerTools()) {
    ran.clear();
    EXPECT_TRUE(runMakerTool(QString::fromLatin1(t.Key), commands));
    EXPECT_EQ(ran, std::vector<QString>{QString::fromLatin1(t.Key)});
  }
  // Keys are compared exactly: no other key, case or blank runs anything.
  ran.clear();
  for (const char *other : {"", "Jigsaw", "jigsaw ", "unknown"}) EXPECT_FALSE(runMakerTool(QString::fromLatin1(other), commands));
  EXPECT_TRUE(ran.empty());
  // A key whose tool has no command runs nothing.
  commands.erase(QStringLiteral("watchband"));
  EXPECT_FALSE(runMakerTool(QStringLiteral("watchband"), commands));
}

}  // namespace
}  // namespace quillon
