/*
 * Runs one save from start to finish: a missing mesh or an empty file name ends it before anything
 * is written, and the message box comes last.
 */
#include "stl/stl_save.h"

#include <QDir>

#include "platform/folders.h"
#include "stl/stl_export.h"

namespace quillon {

bool TSTLSaveFlow::save(const TSTLExport &exporter, bool jig, bool multiColor, const TSTLSaveCalls &calls) {
  const QString noMesh = exporter.NoMeshKey(jig);
  if (!noMesh.isEmpty()) {
    calls.ShowMessage(noMesh, calls.Phrase(noMesh.toLatin1().constData()));
    return false;
  }
  if (FSaveFilter.isEmpty()) FSaveFilter = jig ? QStringLiteral("STL (*.stl)") : QStringLiteral("STL files (*.stl)");
  const QString folder = documentsDir();
  const QString fileName =
      calls.AskSaveFileName(FSaveFilter, jig ? QDir(folder).filePath(QStringLiteral("template")) : folder);
  if (fileName.isEmpty()) return false;
  const TSTLSaveResult result = jig ? exporter.SaveJig(fileName, multiColor) : exporter.SavePattern(fileName, multiColor);
  // Reached only after the write has returned, so a write that throws leaves the settings file as
  // it was and shows no result message.
  if (!jig) calls.SaveSettings();
  if (!result.MessageKey.isEmpty()) calls.ShowMessage(result.MessageKey, result.Message);
  return true;
}

}  // namespace quillon
