#pragma once
// The save of the STL export dialog: the checks, the file name asked for, the file
// written, the settings kept and the message afterwards, in that order. The dialog
// supplies its boxes and questions; everything else happens here.
#include <QString>

#include <functional>

namespace quillon {

class TSTLExport;

// What the save asks of its window.
struct TSTLSaveCalls {
  std::function<void(const QString &key, const QString &text)> ShowMessage;
  // The file name chosen in a save dialog with this filter, starting at `suggestedName`;
  // empty when the user cancels.
  std::function<QString(const QString &filter, const QString &suggestedName)> AskSaveFileName;
  std::function<QString(const char *key)> Phrase;
  // Writes the dialog's settings file.
  std::function<void()> SaveSettings;
};

class TSTLSaveFlow {
 public:
  // Saves the last build of the pattern (or of the jig) to a file the user names: with no
  // mesh the message of that case and nothing else; a cancelled question saves nothing.
  // Both saves start in the Documents folder, the jig's proposing the name "template"; a
  // pattern's save writes the settings too. True when a file was written (the dialog then
  // closes). Throws std::runtime_error when a file cannot be written.
  bool SavePatternSTL(const TSTLExport &exporter, bool multiColor, const TSTLSaveCalls &calls) {
    return save(exporter, false, multiColor, calls);
  }
  bool SaveJigSTL(const TSTLExport &exporter, bool multiColor, const TSTLSaveCalls &calls) {
    return save(exporter, true, multiColor, calls);
  }
  // The filter of the save that first asked for a file name: one save dialog serves both
  // modes for the run.
  const QString &SaveFilter() const { return FSaveFilter; }

 private:
  bool save(const TSTLExport &exporter, bool jig, bool multiColor, const TSTLSaveCalls &calls);

  QString FSaveFilter;
};

}  // namespace quillon
