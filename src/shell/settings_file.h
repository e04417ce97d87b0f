#pragma once
// The settings file qn_options.ini in the data folder: read once at start-up into the
// settings object, the line types and the panel values, and written back at shutdown.
#include <QString>

namespace quillon {

class TEditor;
class TIniFile;

// The data folder + "/qn_options.ini".
QString optionsFilePath(const TEditor &editor);

// Reads the settings file when it exists. A missing key, or one whose text is not a
// number of its kind, gives that key's default; a number outside the range of the control
// that edits it is taken into that range (shell/setting_ranges.h). A line type's missing
// key (its dash among them) keeps the value the line type has. A missing or unreadable
// file changes nothing.
void loadOptions(TEditor &editor);

// Writes every setting into the settings file. Keys the program does not write (such as
// [MCP] EnableServer) are kept. Throws std::runtime_error when the file cannot be written.
void saveOptions(TEditor &editor);

// A float key: its text with every "," taken as ".", read in the C locale. A missing key,
// or a text that is still not a finite number within the float range, gives the default.
float readIniFloat(const TIniFile &ini, const QString &section, const QString &key, float def);

// [MCP] EnableServer of the settings file at iniPath: true when it is a non-zero integer.
// A missing file or key, or any other text, gives false.
bool readMcpEnableServer(const QString &iniPath);

}  // namespace quillon
