#include "tools/document_commands.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <utility>

#include "edit/drawing_check.h"
#include "platform/date_time.h"
#include "platform/file_names.h"
#include "platform/folders.h"
#include "platform/free_memory.h"
#include "shell/autosave.h"
#include "shell/color_scheme.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/layer_list.h"
#include "shell/project_file.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "tools/tool_change.h"

namespace quillon {

namespace {

// Opens what was read; false when nothing was.
bool openRead(TEditor &editor, std::unique_ptr<TProjectContent> content, const QString &fileName) {
  if (!content) return false;
  openProjectContent(editor, std::move(content), fileName);
  return true;
}

// The editor core's parts of replacing the document by a new empty one; newDocument
// switches to the select tool between them.
void leaveDocument(TEditor &editor) {
  awaitAutoSave(editor, TAutoSaveEnd::Finish);
  finishTextEditing(editor);
  resetTextEditor(editor, false);
}

void showNewDocument(TEditor &editor) {
  // The old document takes what a control still holds for it before it goes.
  editor.ui().commitPendingEdits();
  clearUndoHistory(editor);
  deselectAll(editor);
  clearDocumentShapes(editor);
  editor.display().FBackdropAlpha = 0.8f;
  editor.tracingImages().clear();
  editor.tracingImages().FShown = true;
  editor.ui().showTracingImages();
  editor.ui().documentReplaced();
  editor.pointer().FIsRotationCenterSpecified = false;
  editor.pointer().FIsSnapPointManuallySet = false;
  editor.display().FIsPrintAreaAvailable = false;
  editor.setFileName(QString());
  setAllPalettesVisible(editor, true);
  editor.updateCaption(QString());
  editor.setActiveLayer(0);
  editor.display().HighlightActiveLayer = false;
  rebuildLayerList(editor);
  // The first state of the new history; the ID counter runs on from the old document.
  commandFinished(editor);
  editor.setDocumentChanged(false);
  actResetViewExecute(editor);
  returnFreeMemoryToSystem();  // what the old document and its history took
}

}  // namespace

void openProjectContent(TEditor &editor, std::unique_ptr<TProjectContent> content, const QString &fileName) {
  resetToSelectTool(editor);
  showProjectContent(editor, std::move(content), fileName);
  // The old document is gone, and its auto-save file with it; until this point (a file
  // dialog cancelled, a file that did not read) it kept its safety copy.
  deleteAutosaveFile(editor);
  refreshDrawingCheck(editor);
}

bool openProject(TEditor &editor, const QString &fileName) {
  return openRead(editor, readProjectFileShowingErrors(editor, fileName), fileName);
}

bool openProjectQuietly(TEditor &editor, const QString &fileName, QString *error) {
  return openRead(editor, readProjectFile(editor, fileName, error), fileName);
}

bool saveProject(TEditor &editor) {
  // The memo box's edit is part of the document written, however the save was asked for
  // (a command, the question before closing or replacing the document).
  editor.ui().commitPendingEdits();
  if (editor.fileName().isEmpty()) return saveProjectAs(editor);
  try {
    writeProjectFile(editor, dateTimeNow());
    return true;
  } catch (const std::exception &e) {
    editor.ui().messageBox(QString::fromLatin1(kSaveErrorKey), QString::fromUtf8(e.what()));
    return false;
  }
}

bool saveProjectAs(TEditor &editor) {
  // An untitled document is proposed in the Documents folder, not wherever the program
  // was started.
  QString proposed = documentsDir();
  if (!editor.fileName().isEmpty()) {
    const QFileInfo current(editor.fileName());
    proposed = current.completeBaseName();
    if (editor.fileName().contains(QLatin1Char('/'))) proposed = QDir(current.path()).filePath(proposed);
  }
  const QString chosen = editor.ui().saveFileDialog(editor.tr(QStringLiteral("actSaveProjectAs")),
                                              QString::fromLatin1(kProjectFileFilter), proposed);
  if (chosen.isEmpty()) return false;
  editor.setFileName(withDefaultExtension(chosen, QString::fromLatin1(kProjectFileExtension)));
  return saveProject(editor);
}

void actSaveProjectExecute(TEditor &editor) {
  if (saveProject(editor)) deleteAutosaveFile(editor);
}

void actSaveProjectAsExecute(TEditor &editor) {
  if (saveProjectAs(editor)) deleteAutosaveFile(editor);
}

bool confirmSaveChanges(TEditor &editor) {
  if (!editor.doc().PathList().IsChanged) return true;
  const QString key = QStringLiteral("SaveProject?");
  switch (editor.ui().warningYesNoCancel(key, editor.tr(key))) {
    case TModalResult::Yes:
      if (!saveProject(editor)) return false;
      // The document is in its file now: its safety copy goes, as after Save.
      deleteAutosaveFile(editor);
      return true;
    case TModalResult::No:
      // The document is still open and changed, and stays so when the command ends
      // without replacing it (a cancelled file dialog, a file that does not read): its
      // auto-save file and a running write stay until another document takes its place.
      return true;
    default:
      return false;
  }
}

void newDocument(TEditor &editor) {
  leaveDocument(editor);
  resetToSelectTool(editor);
  editor.panel().ShowOpenDemoPanel = false;
  editor.panel().MemoExpanded = false;
  showNewDocument(editor);
}

void actNewProjectExecute(TEditor &editor) {
  finishTextEditing(editor);
  if (!confirmSaveChanges(editor)) return;
  // The new document takes the old one's place at once: the old one's auto-save goes
  // (a running write stops instead of being waited for).
  deleteAutosaveFile(editor);
  newDocument(editor);
}

void actLoadProjectExecute(TEditor &editor) {
  finishTextEditing(editor);
  if (!confirmSaveChanges(editor)) return;
  const QString fileName = editor.ui().openFileDialog(editor.tr(QStringLiteral("actLoadProject")),
                                                      QString::fromLatin1(kProjectFileFilter));
  if (fileName.isEmpty()) return;
  resetTextEditor(editor, false);
  editor.panel().ShowOpenDemoPanel = false;
  setAllPalettesVisible(editor, true);
  // The print pages come from the file (or are the one default page): a successful open
  // replaces them, a failed one keeps the open document's.
  openProject(editor, fileName);
  // The document's memo is shown when it has one.
  editor.panel().MemoExpanded = !editor.doc().PathList().Memo.isEmpty();
}

}  // namespace quillon
