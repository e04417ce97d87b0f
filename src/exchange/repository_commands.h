#pragma once
// The commands of the parts repository window on the editor's repository (part list and
// folder tree), without the window: making, renaming, deleting, sorting, reordering and
// moving folders and parts, stamping a part into the drawing, registering the selected
// shapes as a new part, importing parts from a folder, and opening the demo project.
//
// A row of the window is a folder or a part. Under every folder (and at the top level,
// which is the root folder's content) the sub-folders come first, in the folder's order,
// then the parts, in the folder's order; the window shows exactly that order.
#include <QString>

#include <vector>

namespace quillon {

class TEditor;
class TQN_Path;
class TRepositoryTreeItem;
struct TRepositoryState;

struct TRepositoryRow {
  TRepositoryTreeItem *Folder = nullptr;  // a folder row
  TQN_Path *Part = nullptr;               // a part row
  bool isFolder() const { return Folder != nullptr; }
  bool isPart() const { return Part != nullptr; }
  bool operator==(const TRepositoryRow &) const = default;
};

// The IDs of the six built-in folders whose names come from the phrase table (the ID is
// the phrase key).
extern const char *const kTranslatedRepositoryFolderIDs[6];

// The editor's repository; throws std::runtime_error when it has none (before start-up).
TRepositoryState &repositoryOf(TEditor &editor);

// Every row below the root in display order, depth-first.
std::vector<TRepositoryRow> repositoryRowsInDisplayOrder(TRepositoryTreeItem &root);
// The folder that holds the row: a folder's parent, a part's folder; null when the row is
// not in the tree.
TRepositoryTreeItem *holdingFolder(TRepositoryTreeItem &root, const TRepositoryRow &row);
// Whether `to` is neither `from` nor any folder below it.
bool checkNoLoop(const TRepositoryTreeItem *from, const TRepositoryTreeItem *to);

// "New Folder" followed by the smallest n from 1 up that no folder below the root is
// named with.
QString nextNewFolderName(TRepositoryTreeItem &root);
// New Folder: the new folder goes after the sub-folders of the selected folder, of the
// folder holding the selected part, or of the root when nothing is selected (null).
TRepositoryTreeItem *newRepositoryFolder(TRepositoryState &state, const TRepositoryRow *selected);

// Rename: asks for the new name (the row's text proposed); on OK a folder takes it, a part
// takes it and its file is written again. Whether the row was renamed.
bool renameRepositoryRow(TEditor &editor, const TRepositoryRow &row);
void renameRepositoryRowTo(TEditor &editor, const TRepositoryRow &row, const QString &name);

// Delete: asks "Is it okay to delete?"; on Yes deleteRepositoryRowsNow. Whether it deleted.
bool deleteRepositoryRows(TEditor &editor, const std::vector<TRepositoryRow> &rows);
// Deletes the rows without asking: a row below another selected folder goes with that
// folder and is not handled on its own. First the parts (their files too), in display
// order, then the folders with everything below them, in display order. The dot tool's
// template is let go when its part goes.
void deleteRepositoryRowsNow(TEditor &editor, const std::vector<TRepositoryRow> &rows);
// Deletes every part and sub-folder below the folder (not the folder itself); true when
// it ends empty.
bool deleteRepositoryFolderContent(TEditor &editor, TRepositoryTreeItem &folder);

// Sort: the parts of the folder holding the row, by name (ordinal, case-sensitive).
// Marks the index changed.
void sortRepositoryFolderOf(TRepositoryState &state, const TRepositoryRow &row);
// Up and Down within the row's own list (a folder among its parent's sub-folders, a part
// among its folder's parts). True when the row moved; the index is marked changed
// whenever a row is given.
bool moveRepositoryRowUp(TRepositoryState &state, const TRepositoryRow &row);
bool moveRepositoryRowDown(TRepositoryState &state, const TRepositoryRow &row);

// The destination of a move when `clicked` is clicked: the folder itself, or the folder
// holding the part.
TRepositoryTreeItem *moveDestinationOf(TRepositoryTreeItem &root, const TRepositoryRow &clicked);
// Moves the remembered rows (in display order) into the destination: parts to the end of
// its parts, folders to the end of its sub-folders. Nothing moves and the result is false
// when a remembered folder is the destination or lies above it.
bool moveRepositoryRows(TRepositoryState &state, const std::vector<TRepositoryRow> &rows,
                        TRepositoryTreeItem *destination);

// Add To Canvas: a copy of the part at the drawing's default stamping place, unturned.
TQN_Path *addRepositoryPartToCanvas(TEditor &editor, const TQN_Path &part);

// The six built-in folders take their names from the phrase table in the current language.
void translateRepositoryFolders(TEditor &editor);
// What opening the window does to the repository: the built-in folder names, and the
// index written when the part order changed since the start.
void prepareRepositoryForWindow(TEditor &editor);

// Registers the selected shapes as a new part (asked for its name): one path object at the
// origin with a new GUID, appended to the part list and the root folder, its file and the
// index written, and the user told. The part, or null when cancelled, unnamed or nothing
// is selected.
TQN_Path *registerSelectedShapesAsPart(TEditor &editor);

// Imports the parts of a folder (importPartsFromFolder); a failed copy is reported in a
// message box instead of being thrown.
void importRepositoryFolder(TEditor &editor, const QString &folder);

// Exports parts into a folder for another repository to import: the part files of the
// given rows (a folder's whole content) or of every part when no row is given, in display
// order, each written over a file of the same name there. The user is told how many went
// ("3 templates were exported successfully."), or "There was nothing to export." when
// none did (the folder is the repository itself, or there are no parts). A failed copy is
// reported in a message box and ends the export. The number of files written.
int exportRepositoryParts(TEditor &editor, const std::vector<TRepositoryRow> &rows, const QString &folder);

// Opens the demo document of the current language (shell/project_file.h:
// demoProjectFileName) when it is there, after the question whether to save the open one,
// and regularises the whole drawing; it is then unchanged and shows no intersections, all
// layers alike ("No layer highlight" ticked), the switch that opens the demo at start-up,
// and its memo box folded away.
void actOpenDemoProjectExecute(TEditor &editor);
// Open Demo Project: unpacks the demo archive when the demo file is missing, then opens it.
void openDemoProject(TEditor &editor);
// Start-up: opens the demo when the setting LoadDemoProjectAtStartup is on. The start
// calls it only when the command line named no document and is not that of a further
// window.
void openDemoProjectAtStartUp(TEditor &editor);

}  // namespace quillon
