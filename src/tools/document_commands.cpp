#include "tools/document_commands.h"

#include <utility>

#include "edit/drawing_check.h"
#include "edit/regularize.h"
#include "shell/color_scheme.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/project_file.h"
#include "shell/selection.h"
#include "tools/tool_change.h"

namespace quillon {

namespace {

// Opens what was read; false when nothing was.
bool openRead(TEditor &editor, std::unique_ptr<TProjectContent> content, const QString &fileName) {
  if (!content) return false;
  openProjectContent(editor, std::move(content), fileName);
  return true;
}

}  // namespace

void openProjectContent(TEditor &editor, std::unique_ptr<TProjectContent> content, const QString &fileName) {
  resetToSelectTool(editor);
  showProjectContent(editor, std::move(content), fileName);
  resyncBezierEnds(editor);
  refreshDrawingCheck(editor);
}

bool openProject(TEditor &editor, const QString &fileName) {
  return openRead(editor, readProjectFileShowingErrors(editor, fileName), fileName);
}

bool openProjectQuietly(TEditor &editor, const QString &fileName, QString *error) {
  return openRead(editor, readProjectFile(editor, fileName, error), fileName);
}

void newDocument(TEditor &editor) {
  leaveDocument(editor);
  resetToSelectTool(editor);
  showNewDocument(editor);
}

void actNewProjectExecute(TEditor &editor) {
  finishTextEditing(editor);
  if (!confirmSaveChanges(editor)) return;
  newDocument(editor);
}

void actLoadProjectExecute(TEditor &editor) {
  finishTextEditing(editor);
  if (!confirmSaveChanges(editor)) return;
  const QString fileName = editor.ui().openFileDialog(editor.tr(QStringLiteral("actLoadProject")),
                                                      QString::fromLatin1(kProjectFileFilter));
  if (fileName.isEmpty()) return;
  resetTextEditor(editor, false);
  setAllPalettesVisible(editor, true);
  // The print pages come from the file (or are the one default page): a successful open
  // replaces them, a failed one keeps the open document's.
  openProject(editor, fileName);
}

}  // namespace quillon
