#pragma once
// New and Open: the editor core replaces the document (shell/project_file.h); these
// commands switch to the select tool before and, after an open, rebuild the BEZIERs whose
// outline drifted from their ends and run the drawing check. Every open a user reaches
// (the menu, the demo document, the automation routes) goes through here; the document
// named on the command line or recovered from an auto-save is opened by the editor core
// while the editor is built, and the window runs the drawing check once it stands.
#include <QString>

#include <memory>

namespace quillon {

class TEditor;
struct TProjectContent;

// Makes a document read by readProjectContent the open document, named `fileName`: the
// select tool, then showProjectContent, then the BEZIER ends and the drawing check.
void openProjectContent(TEditor &editor, std::unique_ptr<TProjectContent> content, const QString &fileName);
// Reads the file and opens it; true when the document was read. A file that is missing
// shows "FileNotFound", one too large "FileTooLarge", any other failure "NotQNDFile"; the
// open document and the tool are then left untouched.
bool openProject(TEditor &editor, const QString &fileName);
// The same without any message: the reason of a failure goes to `error` when given.
bool openProjectQuietly(TEditor &editor, const QString &fileName, QString *error = nullptr);

// A new empty document without asking about the old one: the select tool, an empty
// document with the first state of a new history, every line type shown, View All. The ID
// counter runs on from the old document.
void newDocument(TEditor &editor);
// New: newDocument after the save question (Cancel keeps the document).
void actNewProjectExecute(TEditor &editor);
// Open: the save question, the file dialog, then openProject.
void actLoadProjectExecute(TEditor &editor);

}  // namespace quillon
