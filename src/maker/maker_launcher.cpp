/*
 * Holds the fixed table of launcher tools and runs the command found under a chosen key.
 */
#include "maker/maker_launcher.h"

namespace quillon {

const std::vector<TMakerTool> &makerTools() {
  static const std::vector<TMakerTool> tools = {
      {"watchband", "actSecret_WatchBand", "Watch Band"},
      {"jigsaw", "actSecret_JigSaw", "Jigsaw Puzzle"},
      {"boxjoint", "actSecret_BoxJoint", "Box Joint Maker"},
      {"stampsimulator", "actSecret_letter_stamp_simulator", "Letter Stamp Simulator"},
      {"dicecup", "actSecret_MakeDiceCup", "Dice Cup Designer"},
      {"3d_pattern", "actExportAsSTL", "Export 3D Pattern/Positioning Jig STL"},
      {"dye_simulator", "actSecret_DyeSimulator", "Leather Dye Color Simulator"},
  };
  return tools;
}

bool runMakerTool(const QString &key, const TMakerToolCommands &commands) {
  const auto it = commands.find(key);
  // A key whose std::function is empty counts as having no command; calling it would throw
  // std::bad_function_call. False therefore covers an unknown key and an unset command alike.
  if (it == commands.end() || !it->second) return false;
  it->second();
  return true;
}

}  // namespace quillon
