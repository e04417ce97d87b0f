#pragma once
// The parts repository on disk: the user's library of reusable outlines ("templates" in
// the interface). Every part is one shape kept in a file of its own, "{GUID}.qndr", in the
// repository folder; "repository_index.txt" records the parts' order and
// "repository_tree.json" arranges them in folders. The program carries the built-in parts
// as a zip archive in base64 text, extracted into the data folder at every start under a
// time rule that leaves unchanged files alone.
//
// The editor holds one TRepositoryState (TEditor::repository()); the repository window
// edits its part list and folder tree in place.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "platform/json_fwd.h"

namespace quillon {

class TEditor;
class TQN_Path;

// Every loaded part, in load order. The list owns its parts: a part is destroyed only
// when the user deletes it (deleteRepositoryPart) or at shutdown.
using TRepositoryPartList = std::vector<std::unique_ptr<TQN_Path>>;

// One folder of the repository tree. A folder owns its sub-folders (destroying a folder
// destroys every folder below it); it only refers to its parts, which the shared part
// list owns.
//
// Invariant kept by loading and by every edit of the window: every part of the part list
// is held by exactly one folder's Shapes, and every folder but the root by exactly one
// parent's TreeItems.
class TRepositoryTreeItem {
 public:
  // An empty folder bound to the shared part list: no sub-folders, no parts, empty name,
  // a new GUID text as ID, no row, not expanded.
  explicit TRepositoryTreeItem(const TRepositoryPartList *PartsList);
  ~TRepositoryTreeItem();
  TRepositoryTreeItem(const TRepositoryTreeItem &) = delete;
  TRepositoryTreeItem &operator=(const TRepositoryTreeItem &) = delete;

  // Sub-folders in display order (owned).
  std::vector<std::unique_ptr<TRepositoryTreeItem>> &TreeItems() { return FTreeItems; }
  const std::vector<std::unique_ptr<TRepositoryTreeItem>> &TreeItems() const { return FTreeItems; }
  // The parts of this folder in display order (not owned).
  std::vector<TQN_Path *> &Shapes() { return FShapes; }
  const std::vector<TQN_Path *> &Shapes() const { return FShapes; }
  // Folder name shown to the user (empty for the root).
  const QString &Name() const { return FName; }
  void setName(const QString &name) { FName = name; }
  // Folder identity, a braced GUID text.
  const QString &ID() const { return FID; }
  void setID(const QString &id) { FID = id; }
  // The window's row showing this folder: an opaque tag the window sets and reads; null
  // while no row exists.
  void *TreeViewItem() const { return FTreeViewItem; }
  void setTreeViewItem(void *row) { FTreeViewItem = row; }
  // Whether the folder's row is shown expanded.
  bool IsExpanded() const { return FIsExpanded; }
  void setIsExpanded(bool expanded) { FIsExpanded = expanded; }
  // The shared part list this folder is bound to.
  const TRepositoryPartList *PartsList() const { return FPartsList; }

  // Appends a sub-folder (or inserts it at `position` when that lies in the list) and
  // returns it.
  TRepositoryTreeItem *addTreeItem(std::unique_ptr<TRepositoryTreeItem> item, int position = -1);
  // Takes a direct sub-folder out of the list and hands it over; null when `item` is not
  // a direct sub-folder of this folder.
  std::unique_ptr<TRepositoryTreeItem> takeTreeItem(const TRepositoryTreeItem *item);
  // Removes the part from this folder's parts (every occurrence); whether it was there.
  bool removeShape(const TQN_Path *shape);

  // Searches, depth-first in list order (a folder's own test first, then its sub-folders
  // from first to last, each searched whole before the next). Names and IDs are compared
  // exactly, letter case counting.
  // The first descendant folder with that ID (this folder itself is not tested).
  TRepositoryTreeItem *findTreeItemByID(const QString &AID);
  // The first descendant folder with that name (this folder itself is not tested).
  TRepositoryTreeItem *findTreeItemByName(const QString &AName);
  // This folder when its parts hold the part, else the first such folder below; null
  // when none holds it.
  TRepositoryTreeItem *findTreeItemByShape(const TQN_Path *AShape);
  // The folder whose sub-folders directly hold ATreeItem; null when it is not below.
  TRepositoryTreeItem *findParentTreeItem(const TRepositoryTreeItem *ATreeItem);
  // The first part of the shared part list whose GUID text is exactly GUIDString.
  TQN_Path *findShapeFromPartsList(const QString &GUIDString) const;

  // Writes this folder and all below into the empty object Root: "name", "id", "exp",
  // "shapes" (GUID texts), "subTreeItems" (folder objects), in that order.
  void toJson(TJson &Root) const;
  // Reads this folder and all below from a folder object, appending to the lists. A GUID
  // text naming no loaded part, or a part already filed in this tree, is dropped. Throws
  // std::runtime_error when "name", "id", "shapes" or "subTreeItems" is missing or of the
  // wrong form; the folder may then hold part of what was read.
  void loadJson(const TJson &RootJO);

 private:
  // loadJson below the root: `filed` tells whether a part is already held somewhere.
  void loadJsonInto(const TJson &RootJO, const std::function<bool(const TQN_Path *)> &filed);

  std::vector<std::unique_ptr<TRepositoryTreeItem>> FTreeItems;
  std::vector<TQN_Path *> FShapes;
  QString FName;
  QString FID;
  const TRepositoryPartList *FPartsList;
  void *FTreeViewItem = nullptr;
  bool FIsExpanded = false;
};

// The parts repository of one editor.
struct TRepositoryState {
  TRepositoryState();
  // Frees the folders first, then the parts.
  ~TRepositoryState();
  TRepositoryState(const TRepositoryState &) = delete;
  TRepositoryState &operator=(const TRepositoryState &) = delete;

  // Every loaded part, in load order (owned).
  TRepositoryPartList FPartRepository;
  // The root folder; never shown as a row; bound to FPartRepository. Never null.
  std::unique_ptr<TRepositoryTreeItem> FRootRepositoryTreeItem;
  // The full target path of every entry of the built-in repository archive, in archive
  // order (whether or not the entry was written this time).
  QStringList FSystemRepositoryFiles;
  // Set when the part order changed (sort, up, down, a deleted part); the index is then
  // written when the repository window is opened. Never cleared.
  bool FIndexChanged = false;
};

// File names in the repository folder.
inline constexpr char kRepositoryIndexFile[] = "repository_index.txt";
inline constexpr char kRepositoryTreeFile[] = "repository_tree.json";
inline constexpr char kRepositoryPartSuffix[] = ".qndr";
// The built-in parts the user deleted, one GUID text per line: extraction leaves them out
// so that they do not come back at the next start.
inline constexpr char kRepositoryDeletedFile[] = "repository_deleted.txt";

// Resource paths of the two built-in archives (base64 text of a zip archive).
inline constexpr char kRepositoryArchiveResource[] = ":/builtin/repository_archive.b64";
inline constexpr char kDemoArchiveResource[] = ":/builtin/demo_archive.b64";

// ---------------------------------------------------------------------------------
// Archives

// Decodes base64 text into a zip archive and extracts it into `targetFolder`, entry by
// entry in archive order:
// - an entry whose target holds no file is written (folders made as needed);
// - an existing file is replaced only when the entry's time is strictly later than the
//   file's last-write time, and never when the entry is "repository_tree.json" or
//   "repository_index.txt";
// - every written file and folder gets the entry's time as its last-write time;
// - an entry for which `skip` (when given) returns true for its target is not written.
// Returns the target path of every entry, written or not. An entry name that would reach
// outside the target folder (an absolute name, a ".." step, a backslash, a drive letter)
// writes nothing and throws. Throws std::runtime_error on bad base64, a damaged archive
// or a failed write; files written before the failure stay.
QStringList extractBase64Zip(const QByteArray &base64, const QString &targetFolder,
                             const std::function<bool(const QString &target)> &skip = {});

// Extracts the built-in repository archive (kRepositoryArchiveResource) into the data
// folder and keeps the returned list as FSystemRepositoryFiles. Parts named in
// "repository_deleted.txt" are left out. Throws std::runtime_error as extractBase64Zip,
// and when the archive resource is missing.
void listSystemRepositoryFiles(TEditor &editor);

// Extracts the demo archive into the data folder (its projects land in "demo"). The text
// is `archiveText` when given, else the resource kDemoArchiveResource. A missing archive
// or a failed extraction shows a message box; the result tells whether it was extracted.
bool extractDemoProjects(TEditor &editor, const QByteArray *archiveText = nullptr);

// ---------------------------------------------------------------------------------
// Loading

// The part names (file names without ".qndr") of the "*.qndr" files directly in the
// repository folder.
QStringList listPartFiles(const QString &repositoryPath);

// Loads the parts: the index's names in order, then unlisted part files; a name whose
// part is loaded already (letter case ignored) is skipped. Built-in parts then lose their
// close commands (uncloseBuiltInPartOutlines).
void loadRepositoryParts(TEditor &editor);
// Loads one part file by name and appends the part; false when the file is missing, is
// not JSON, has no "repository" object or the shape does not read.
bool loadRepositoryPart(TEditor &editor, const QString &name);
// A new part from its shape object: its pricking iron found by blade letter and exact
// pitch among the editor's groups, else a new unknown iron ("Unknown 7mm"); the editor's
// current pen for what the object does not set; a palette index looked up when the object
// has none. Throws std::runtime_error when the object does not read as a shape.
std::unique_ptr<TQN_Path> repositoryPartFromJson(TEditor &editor, const TJson &jo);

// Whether the part came from the built-in archive: some path of FSystemRepositoryFiles
// contains its GUID text.
bool isBuiltInPart(const TRepositoryState &state, const TQN_Path &part);
// Removes every close command ("Z"/"z") from the outlines of the built-in parts.
void uncloseBuiltInPartOutlines(TRepositoryState &state);

// Reads the tree file into the root folder when it exists and reads, then files every part
// no folder holds into the root folder.
void loadRepositoryTree(TEditor &editor);
// Appends every part that no folder holds, in part-list order, to the root folder.
void addUnfiledPartsToRoot(TRepositoryState &state);

// ---------------------------------------------------------------------------------
// Saving

// Writes the part's file (byte-order mark, ASCII JSON, CR LF), replacing an earlier one.
// Throws std::runtime_error when the file cannot be written.
void saveRepositoryPart(const TEditor &editor, const TQN_Path &part);
// Writes the index (GUID texts, CR LF, no byte-order mark) when the part list is not
// empty; an existing index stays as it is otherwise.
void saveRepositoryIndex(const TEditor &editor);
// Writes the tree file from the root folder, replacing it.
void saveRepositoryTree(const TEditor &editor);

// ---------------------------------------------------------------------------------
// Import and delete

// Copies every file of `folder` that the repository folder lacks into it (never
// overwriting; "repository_deleted.txt" is left out), tells the user how many were copied, then loads the new parts into the
// root folder. An empty or missing folder shows nothing. Throws std::runtime_error at a
// failed copy (what was copied stays; nothing is loaded).
void importPartsFromFolder(TEditor &editor, const QString &folder);

// Deletes a part: its file, its place in the part list and in its folder, and the part
// itself; sets FIndexChanged. A built-in part is recorded in "repository_deleted.txt" so
// that it stays deleted. Returns whether the part file existed and was deleted. `part`
// must belong to the editor's part list; it is freed.
bool deleteRepositoryPart(TEditor &editor, TQN_Path *part);

// ---------------------------------------------------------------------------------
// Start-up and shutdown

// Makes the editor's repository state, extracts the built-in parts, loads the parts and
// the tree. An extraction that fails is reported on a message box; loading goes on.
void startRepository(TEditor &editor);
// Writes the index and the tree. Errors are reported on a message box.
void shutDownRepository(TEditor &editor);

}  // namespace quillon
