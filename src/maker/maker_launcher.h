#pragma once
// The maker tools launcher's keys and the dispatch of a chosen key to its command. The
// launcher window records the key of the tile the user picked; the main window runs the
// command that belongs to it.
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace quillon {

// One tool of the launcher: its key, the phrase key of its caption and that phrase's
// English text.
struct TMakerTool {
  const char *Key;
  const char *CaptionKey;
  const char *English;
};

// The seven tools in the order of their tiles: watch band, jigsaw, box joint (first row);
// letter stamp, dice cup, 3D pattern export (second row); the dye simulator beside them.
const std::vector<TMakerTool> &makerTools();

// The commands of the keys a launcher offers; a key without a command has no tool yet.
using TMakerToolCommands = std::map<QString, std::function<void()>>;

// Runs the command of `key` when there is one; returns whether a command ran. An empty
// or unknown key runs nothing.
bool runMakerTool(const QString &key, const TMakerToolCommands &commands);

}  // namespace quillon
