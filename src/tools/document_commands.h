#pragma once
// The document commands: New, Open, Save, Save As and the question about unsaved changes,
// over the file's reader and writer (shell/project_file.h). New and Open switch to the
// select tool before the document is replaced and, after an open, run the drawing check.
// Every open a user reaches (the menu, the demo document, the parts repository, the
// automation routes) goes through here and so through showProjectContent, which the
// editor core also runs for the document named on the command line or recovered from an
// auto-save while the editor is built (the window runs the drawing check once it stands).
#include <QString>

#include <memory>

namespace quillon {

class TEditor;
struct TProjectContent;

// Makes a document read by readProjectContent the open document, named `fileName`: the
// select tool, then showProjectContent, then the old document's auto-save file is deleted
// (deleteAutosaveFile), then the drawing check.
void openProjectContent(TEditor &editor, std::unique_ptr<TProjectContent> content, const QString &fileName);
// Reads the file and opens it; true when the document was read. A file that is missing
// shows "FileNotFound", one too large "FileTooLarge", any other failure "NotQNDFile"; the
// open document and the tool are then left untouched.
bool openProject(TEditor &editor, const QString &fileName);
// The same without any message: the reason of a failure goes to `error` when given.
bool openProjectQuietly(TEditor &editor, const QString &fileName, QString *error = nullptr);

// Save: with an empty fileName() runs saveProjectAs; otherwise writeProjectFile at the
// current time. A write error is shown in an error box (kSaveErrorKey) and gives false;
// the document stays marked changed.
bool saveProject(TEditor &editor);
// Save As: asks for a file name (proposing the current name without folder and extension,
// in its folder; for an untitled document the Documents folder); Cancel gives false. A
// name without extension gets ".qnd". fileName() becomes the chosen name (also when the
// write then fails).
bool saveProjectAs(TEditor &editor);
// The menu's Save and Save As: the command, then a saved document's auto-save file is
// deleted.
void actSaveProjectExecute(TEditor &editor);
void actSaveProjectAsExecute(TEditor &editor);

// True when the caller may discard the document: it is unchanged, or the user answered
// No, or Yes and the save succeeded. After Yes and the save the auto-save file is deleted
// (as after Save). After No it stays, and so does a running auto-save write: the caller
// deletes it (deleteAutosaveFile) once another document has taken this one's place or the
// window closes, so that a document left open and changed (a cancelled file dialog, a file
// that does not read) keeps its safety copy.
bool confirmSaveChanges(TEditor &editor);

// A new empty document without asking about the old one: a running auto-save write
// finishes and the text being typed ends, the select tool, then an empty document with the
// first state of a new history, every line type shown, View All; the demo's switch is
// hidden and the memo box folded away. The ID counter runs on from the old document.
void newDocument(TEditor &editor);
// New: newDocument after the save question (Cancel keeps the document); the old
// document's auto-save file goes with it.
void actNewProjectExecute(TEditor &editor);
// Open: the save question, the file dialog, then openProject; the demo's switch is
// hidden, and the memo box shows exactly when the document has a memo. The old
// document's auto-save file goes only when the file was read and took its place.
void actLoadProjectExecute(TEditor &editor);

}  // namespace quillon
