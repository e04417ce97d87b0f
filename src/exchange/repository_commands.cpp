/*
 * Carries out the commands on the parts repository, a tree of folders and parts, and opens the
 * demo project. Folders are owned by their parent folder, while parts are owned by FPartRepository
 * and folders merely point at them, so deleting has to deal with both. A row names one folder or
 * one part by pointer. Commands on several rows first pass them through inDisplayOrder, which
 * matches them against the present tree. Part files are written as parts are registered or
 * renamed, whereas sorting and stepping set FIndexChanged for a later save of the index.
 */
#include "exchange/repository_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <unordered_set>

#include "edit/regularize.h"
#include "exchange/repository_storage.h"
#include "model/shape.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/color_scheme.h"
#include "shell/new_shapes.h"
#include "shell/options.h"
#include "shell/project_file.h"
#include "tools/document_commands.h"
#include "shell/selection.h"
#include "tools/mark_tools.h"

namespace quillon {

// Each id serves twice: to find a folder in the tree and as the key of its translated name.
const char *const kTranslatedRepositoryFolderIDs[6] = {
    "{A3B49CF4-19B4-4E58-BE20-355B76F5C40E}", "{8799D1DF-5129-42A9-9673-0C0D46F81C82}",
    "{2AB4D730-B592-4640-8F68-952CFBE6BED0}", "{7A088D31-0A73-4EEB-9D54-9EE015CA53A1}",
    "{C66BDC6B-5091-47BE-AC26-9D3E41B31335}", "{9FAD8492-B9CE-470B-8224-3FE4B521450C}",
};

namespace {

const QString kNewFolderName = QStringLiteral("New Folder");

// Goes depth first: each subfolder, then its content, then the folder's own parts. A root with
// folder A holding part a, and with a part p of its own, gives A, a, p. The starting folder itself
// is not listed, so the root can never be picked for deleting or moving through these rows.
void collectRows(TRepositoryTreeItem &folder, std::vector<TRepositoryRow> &rows) {
  for (const auto &sub : folder.TreeItems()) {
    rows.push_back({sub.get(), nullptr});
    collectRows(*sub, rows);
  }
  for (TQN_Path *part : folder.Shapes()) rows.push_back({nullptr, part});
}

// Whether a folder with exactly this name lies anywhere below `folder`.
bool hasFolderNamed(const TRepositoryTreeItem &folder, const QString &name) {
  for (const auto &sub : folder.TreeItems())
    if (sub->Name() == name || hasFolderNamed(*sub, name)) return true;
  return false;
}

// A folder does not count as below itself; checkNoLoop tests that case separately.
bool isBelow(const TRepositoryTreeItem &ancestor, const TRepositoryTreeItem *folder) {
  for (const auto &sub : ancestor.TreeItems())
    if (sub.get() == folder || isBelow(*sub, folder)) return true;
  return false;
}

// Unlike the folder test, this includes parts lying directly in the given folder.
bool isPartBelow(const TRepositoryTreeItem &ancestor, const TQN_Path *part) {
  if (std::find(ancestor.Shapes().begin(), ancestor.Shapes().end(), part) != ancestor.Shapes().end()) return true;
  for (const auto &sub : ancestor.TreeItems())
    if (isPartBelow(*sub, part)) return true;
  return false;
}

// The given rows that are in the tree, in display order, each once.
std::vector<TRepositoryRow> inDisplayOrder(TRepositoryTreeItem &root, const std::vector<TRepositoryRow> &rows) {
  std::vector<TRepositoryRow> ordered;
  // Walking the tree instead of the given list provides the order, drops repeated rows and leaves
  // out rows no longer in the tree.
  for (const TRepositoryRow &row : repositoryRowsInDisplayOrder(root))
    if (std::find(rows.begin(), rows.end(), row) != rows.end()) ordered.push_back(row);
  return ordered;
}

// Deletes one part and lets the dot tool's template go with it.
void deletePart(TEditor &editor, TQN_Path *part) {
  // Must come before the delete, or the tool would be left pointing at a part that no longer
  // exists.
  if (editor.tool().FRepositoryTemplate == part) editor.tool().FRepositoryTemplate = nullptr;
  deleteRepositoryPart(editor, part);
}

template <class List, class Item>
int positionIn(const List &list, const Item *item) {
  // Dereferencing and taking the address again works for owning pointers (folders) and plain ones
  // (parts) alike, so one template serves both lists.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (&*list[i] == item) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Throws when no repository is loaded, so callers can use the reference without a check.
TRepositoryState &repositoryOf(TEditor &editor) {
  TRepositoryState *state = editor.repository();
  if (!state) throw std::runtime_error("the parts repository is not loaded");
  return *state;
}

std::vector<TRepositoryRow> repositoryRowsInDisplayOrder(TRepositoryTreeItem &root) {
  std::vector<TRepositoryRow> rows;
  collectRows(root, rows);
  return rows;
}

// Returns nullptr for a row that is neither folder nor part; callers also use that to detect rows
// they cannot handle.
TRepositoryTreeItem *holdingFolder(TRepositoryTreeItem &root, const TRepositoryRow &row) {
  if (row.isFolder()) return root.findParentTreeItem(row.Folder);
  if (row.isPart()) return root.findTreeItemByShape(row.Part);
  return nullptr;
}

// True means the move is allowed. With B inside A, moving A into B or into itself is refused,
// because the branch would hang below itself, but moving B into A is fine.
bool checkNoLoop(const TRepositoryTreeItem *from, const TRepositoryTreeItem *to) {
  if (from == to) return false;
  return !isBelow(*from, to);
}

// Takes the lowest number free in the whole tree, not just in one folder: with "New Folder1" and
// "New Folder3" present the result is "New Folder2".
QString nextNewFolderName(TRepositoryTreeItem &root) {
  for (int n = 1;; ++n) {
    const QString name = kNewFolderName + QString::number(n);
    if (!hasFolderNamed(root, name)) return name;
  }
}

TRepositoryTreeItem *newRepositoryFolder(TRepositoryState &state, const TRepositoryRow *selected) {
  TRepositoryTreeItem &root = *state.FRootRepositoryTreeItem;
  TRepositoryTreeItem *parent = &root;
  // A selected folder becomes the parent. For a selected part it is the folder holding that part,
  // and the root serves when nothing is selected or no holder is found.
  if (selected && selected->isFolder()) parent = selected->Folder;
  else if (selected && selected->isPart())
    if (TRepositoryTreeItem *holder = root.findTreeItemByShape(selected->Part)) parent = holder;
  auto folder = std::make_unique<TRepositoryTreeItem>(&state.FPartRepository);
  // The name is chosen before the folder joins the tree, so the search does not meet the new
  // folder itself.
  folder->setName(nextNewFolderName(root));
  return parent->addTreeItem(std::move(folder));
}

bool renameRepositoryRow(TEditor &editor, const TRepositoryRow &row) {
  if (!row.isFolder() && !row.isPart()) return false;
  const QString current = row.isFolder() ? row.Folder->Name() : row.Part->FName;
  const std::optional<QString> answer =
      editor.ui().inputBox(QStringLiteral("renametemplate"), editor.tr(QStringLiteral("renametemplate")),
                           QStringLiteral("renametemplatebody"), editor.tr(QStringLiteral("renametemplatebody")), current);
  // Cancelling gives no answer at all; an empty text is still an answer and is passed on as the
  // name.
  if (!answer) return false;
  renameRepositoryRowTo(editor, row, *answer);
  return true;
}

void renameRepositoryRowTo(TEditor &editor, const TRepositoryRow &row, const QString &name) {
  if (row.isFolder()) {
    row.Folder->setName(name);
  } else if (row.isPart()) {
    row.Part->FName = name;
    // A part's name is saved with its own file straight away, after the new name is set so that
    // the file gets it. A folder has no such file, so its branch only changes the tree.
    saveRepositoryPart(editor, *row.Part);
  }
}

// True means the user confirmed, not that a row was found and deleted.
bool deleteRepositoryRows(TEditor &editor, const std::vector<TRepositoryRow> &rows) {
  if (rows.empty()) return false;
  if (!editor.ui().confirmRemoval(QStringLiteral("ok2delete?"), editor.tr(QStringLiteral("ok2delete?")))) return false;
  deleteRepositoryRowsNow(editor, rows);
  return true;
}

void deleteRepositoryRowsNow(TEditor &editor, const std::vector<TRepositoryRow> &rows) {
  TRepositoryState &state = repositoryOf(editor);
  TRepositoryTreeItem &root = *state.FRootRepositoryTreeItem;
  const std::vector<TRepositoryRow> ordered = inDisplayOrder(root, rows);

  // A row below a selected folder goes with that folder: handling it first would leave the
  // folder's own pass with rows and parts that are gone.
  std::vector<TRepositoryTreeItem *> folders;
  for (const TRepositoryRow &row : ordered)
    if (row.isFolder()) folders.push_back(row.Folder);
  // With folder A, its subfolder B and a part in B all selected, only A is kept; its own pass
  // removes the other two.
  const auto underSelectedFolder = [&](const TRepositoryRow &row) {
    return std::any_of(folders.begin(), folders.end(), [&](const TRepositoryTreeItem *folder) {
      return row.isFolder() ? isBelow(*folder, row.Folder) : isPartBelow(*folder, row.Part);
    });
  };

  std::vector<TRepositoryRow> kept;
  for (const TRepositoryRow &row : ordered)
    if (!underSelectedFolder(row)) kept.push_back(row);

  // Kept rows do not contain one another, so no pass here can remove something a later row still
  // points at.
  for (const TRepositoryRow &row : kept)
    if (row.isPart()) deletePart(editor, row.Part);
  for (const TRepositoryRow &row : kept) {
    if (!row.isFolder()) continue;
    // Emptying comes first because the folder does not own its parts: taken out as it is, it would
    // leave them in the part list without a folder.
    deleteRepositoryFolderContent(editor, *row.Folder);
    if (TRepositoryTreeItem *parent = root.findParentTreeItem(row.Folder)) parent->takeTreeItem(row.Folder);
  }
}

// Works from the deepest folders upwards and returns whether the folder ended up empty, which
// tells the level above that it may take it out.
bool deleteRepositoryFolderContent(TEditor &editor, TRepositoryTreeItem &folder) {
  // The index moves on only when a subfolder stays; after a removal the next one has slid into the
  // same position.
  for (std::size_t i = 0; i < folder.TreeItems().size();) {
    TRepositoryTreeItem *sub = folder.TreeItems()[i].get();
    if (deleteRepositoryFolderContent(editor, *sub)) folder.takeTreeItem(sub);
    else ++i;
  }
  while (!folder.Shapes().empty()) {
    TQN_Path *part = folder.Shapes().front();
    const std::size_t before = folder.Shapes().size();
    deletePart(editor, part);
    // A part the part list does not own stays in the list; take it out here so that the
    // loop ends.
    if (folder.Shapes().size() == before) folder.removeShape(part);
  }
  return folder.TreeItems().empty() && folder.Shapes().empty();
}

// Sorts the parts of the folder that holds the row, so for a folder row these are its parent's
// parts and not its own. Subfolders keep their order.
void sortRepositoryFolderOf(TRepositoryState &state, const TRepositoryRow &row) {
  TRepositoryTreeItem *folder = holdingFolder(*state.FRootRepositoryTreeItem, row);
  if (!folder) return;
  // The comparison is case-sensitive by character code, so "Zip" comes before "belt". Parts with
  // equal names keep their order.
  std::stable_sort(folder->Shapes().begin(), folder->Shapes().end(),
                   [](const TQN_Path *a, const TQN_Path *b) { return QString::compare(a->FName, b->FName) < 0; });
  state.FIndexChanged = true;
}

namespace {

bool stepRow(TRepositoryState &state, const TRepositoryRow &row, int step) {
  TRepositoryTreeItem *folder = holdingFolder(*state.FRootRepositoryTreeItem, row);
  if (!folder) return false;
  state.FIndexChanged = true;
  const auto swapIn = [step](auto &list, int at) {
    const int to = at + step;
    // Covers a row that was not found (-1) and a step past either end: the first row moved up
    // would go to -1 and stays where it is.
    if (at < 0 || to < 0 || to >= static_cast<int>(list.size())) return false;
    // Swapping folder entries exchanges the owning pointers while the folders stay where they are
    // in memory, so rows that point at them remain valid.
    std::swap(list[std::size_t(at)], list[std::size_t(to)]);
    return true;
  };
  // Folders trade places with folders and parts with parts, within one parent; a step never
  // carries a row into another folder.
  if (row.isFolder()) return swapIn(folder->TreeItems(), positionIn(folder->TreeItems(), row.Folder));
  return swapIn(folder->Shapes(), positionIn(folder->Shapes(), row.Part));
}

}  // namespace

bool moveRepositoryRowUp(TRepositoryState &state, const TRepositoryRow &row) { return stepRow(state, row, -1); }

bool moveRepositoryRowDown(TRepositoryState &state, const TRepositoryRow &row) { return stepRow(state, row, 1); }

// Clicking a part means the folder it lies in. Clicking nothing gives nullptr, which
// moveRepositoryRows refuses.
TRepositoryTreeItem *moveDestinationOf(TRepositoryTreeItem &root, const TRepositoryRow &clicked) {
  if (clicked.isFolder()) return clicked.Folder;
  if (clicked.isPart()) return root.findTreeItemByShape(clicked.Part);
  return nullptr;
}

bool moveRepositoryRows(TRepositoryState &state, const std::vector<TRepositoryRow> &rows,
                        TRepositoryTreeItem *destination) {
  TRepositoryTreeItem &root = *state.FRootRepositoryTreeItem;
  if (!destination) return false;
  const std::vector<TRepositoryRow> ordered = inDisplayOrder(root, rows);
  // Every folder is checked before the first one moves, so a refusal leaves the tree as it was.
  for (const TRepositoryRow &row : ordered)
    if (row.isFolder() && !checkNoLoop(row.Folder, destination)) return false;
  // Each row moves on its own: if folder A and a part inside it are both selected, both end up
  // directly in the destination and the part leaves A.
  for (const TRepositoryRow &row : ordered) {
    if (row.isFolder()) {
      TRepositoryTreeItem *parent = root.findParentTreeItem(row.Folder);
      if (!parent) continue;
      destination->addTreeItem(parent->takeTreeItem(row.Folder));
    } else if (TRepositoryTreeItem *holder = root.findTreeItemByShape(row.Part)) {
      // Removing before appending means that a part already in the destination goes to the end of
      // its list instead of being listed twice.
      holder->removeShape(row.Part);
      destination->Shapes().push_back(row.Part);
    }
  }
  return true;
}

TQN_Path *addRepositoryPartToCanvas(TEditor &editor, const TQN_Path &part) {
  return stampTemplateAt(editor, part, {-1.0f, -1.0f}, {1.0f, 0.0f});
}

void translateRepositoryFolders(TEditor &editor) {
  TRepositoryTreeItem &root = *repositoryOf(editor).FRootRepositoryTreeItem;
  for (const char *id : kTranslatedRepositoryFolderIDs) {
    const QString key = QString::fromLatin1(id);
    // A folder the user has deleted is passed over, and an empty translation leaves the present
    // name alone.
    if (TRepositoryTreeItem *folder = root.findTreeItemByID(key)) {
      const QString name = editor.tr(key);
      if (!name.isEmpty()) folder->setName(name);
    }
  }
}

void prepareRepositoryForWindow(TEditor &editor) {
  // Translation comes first so that an index written by the next line already contains the
  // translated names.
  translateRepositoryFolders(editor);
  if (repositoryOf(editor).FIndexChanged) saveRepositoryIndex(editor);
}

TQN_Path *registerSelectedShapesAsPart(TEditor &editor) {
  TRepositoryState &state = repositoryOf(editor);
  const std::optional<QString> name =
      editor.ui().inputBox(QStringLiteral("regSelPartsToRepo"), editor.tr(QStringLiteral("regSelPartsToRepo")),
                           QStringLiteral("regSelPartsToRepoBody"), editor.tr(QStringLiteral("regSelPartsToRepoBody")),
                           QString());
  // A cancelled box, an empty name or an empty selection ends the command before anything is
  // changed.
  if (!name || name->isEmpty()) return nullptr;
  // The shapes must be collected before deselectAll, which would leave nothing to collect.
  const std::vector<TQN_Path *> shapes = getSelectedPaths(editor, false, false);
  if (shapes.empty()) return nullptr;
  deselectAll(editor);
  std::unique_ptr<TQN_Path> part = shapesToPathObject(editor, shapes, true);
  part->FName = *name;
  part->SetSelected(true);
  // The plain pointer is taken before the move, which empties `part`. The part list then owns the
  // object and the root folder refers to it through this pointer.
  TQN_Path *added = part.get();
  state.FPartRepository.push_back(std::move(part));
  state.FRootRepositoryTreeItem->Shapes().push_back(added);
  // The part's file is written before the index, so if saving it throws, the index on disk does
  // not yet mention the part.
  saveRepositoryPart(editor, *added);
  saveRepositoryIndex(editor);
  editor.ui().informationBox(QStringLiteral("templatereg"),
                             QLatin1Char('"') + *name + QLatin1Char('"') + editor.tr(QStringLiteral("templatereg")));
  editor.ui().refreshCanvas();
  return added;
}

void importRepositoryFolder(TEditor &editor, const QString &folder) {
  try {
    importPartsFromFolder(editor, folder);
  } catch (const std::exception &e) {
    editor.ui().messageBox(QString(), QString::fromStdString(e.what()));
  }
}

int exportRepositoryParts(TEditor &editor, const std::vector<TRepositoryRow> &rows, const QString &folder) {
  TRepositoryState &state = repositoryOf(editor);
  TRepositoryTreeItem &root = *state.FRootRepositoryTreeItem;
  // The parts to go, each once, in display order.
  std::vector<TQN_Path *> parts;
  std::unordered_set<const TQN_Path *> taken;
  // A part can come up both as its own row and through a selected folder; the set lets it in once,
  // and the vector keeps the display order.
  const auto take = [&](TQN_Path *part) {
    if (taken.insert(part).second) parts.push_back(part);
  };
  const std::vector<TRepositoryRow> all = repositoryRowsInDisplayOrder(root);
  // An empty selection means the whole repository.
  for (const TRepositoryRow &row : rows.empty() ? all : inDisplayOrder(root, rows)) {
    if (row.isPart()) take(row.Part);
    if (row.isFolder())
      for (const TRepositoryRow &below : repositoryRowsInDisplayOrder(*row.Folder))
        if (below.isPart()) take(below.Part);
  }

  const QDir target(folder);
  const QDir repository(editor.repositoryPath());
  // Canonical paths resolve links and relative steps, so the repository is recognised under
  // another spelling too. Exporting into it would delete each part's file just before copying from
  // it.
  const bool intoItself = QFileInfo(target.absolutePath()).canonicalFilePath() ==
                          QFileInfo(repository.absolutePath()).canonicalFilePath();
  int count = 0;
  // With no folder, a missing one or the repository itself, the loop is skipped and the user gets
  // the "Nothing2Export" message.
  if (!folder.isEmpty() && target.exists() && !intoItself) {
    for (TQN_Path *part : parts) {
      const QString name = QString::fromStdString(part->FGUID.toString()) + QString::fromLatin1(kRepositoryPartSuffix);
      try {
        // A part whose file went missing gets it back first.
        if (!QFileInfo::exists(repository.filePath(name))) saveRepositoryPart(editor, *part);
      } catch (const std::exception &e) {
        editor.ui().messageBox(QString(), QString::fromStdString(e.what()));
        return count;
      }
      // QFile::copy does not overwrite, so a file left by an earlier export has to go first.
      QFile::remove(target.filePath(name));
      QFile source(repository.filePath(name));
      if (!source.copy(target.filePath(name))) {
        editor.ui().messageBox(QString(), QStringLiteral("Cannot copy \"") + source.fileName() +
                                              QStringLiteral("\": ") + source.errorString());
        // Stops at the first failure without the closing message. Files copied so far stay in the
        // target and are counted in the result.
        return count;
      }
      ++count;
    }
  }
  const QString success = editor.tr(QStringLiteral("ExportSuccess"));
  if (count == 0)
    editor.ui().informationBox(QStringLiteral("Nothing2Export"), editor.tr(QStringLiteral("Nothing2Export")));
  else if (count == 1)
    editor.ui().informationBox(QStringLiteral("ExportSuccess"), editor.tr(QStringLiteral("OneTemplateWas")) + success);
  else
    editor.ui().informationBox(QStringLiteral("ExportSuccess"),
                               QString::number(count) + editor.tr(QStringLiteral("MultipleTemplateWere")) + success);
  return count;
}

void actOpenDemoProjectExecute(TEditor &editor) {
  const QString fileName = demoProjectFileName(editor);
  finishTextEditing(editor);
  // Declining ends the command with the current project still open; only the text editing has been
  // finished by then.
  if (!confirmSaveChanges(editor)) return;
  resetTextEditor(editor, false);
  setAllPalettesVisible(editor, true);
  if (!QFileInfo::exists(fileName)) {
    const QString text = QString::fromLatin1(kDemoNotFoundText);
    editor.ui().messageBox(text, text);
    return;
  }
  // The display settings below are applied only once the demo has really loaded.
  if (!openProject(editor, fileName)) return;
  // The demo shows its shapes on every layer alike ("No layer highlight").
  editor.display().HighlightActiveLayer = true;
  regularizeAllShapes(editor);
  editor.display().FShow_intersections = false;
  // Must follow the regularizing, which works on the shapes, so that the freshly opened demo does
  // not count as edited.
  editor.setDocumentChanged(false);
  editor.ui().refreshCanvas();
  // With the demo comes its switch for the start-up; the memo box stays folded away.
  editor.panel().ShowOpenDemoPanel = true;
  editor.panel().MemoExpanded = false;
}

void openDemoProject(TEditor &editor) {
  // Demo files already on disk are left alone and extracted only when the wanted one is missing.
  // If it is still missing afterwards, the command called next reports that.
  if (!QFileInfo::exists(demoProjectFileName(editor))) extractDemoProjects(editor);
  actOpenDemoProjectExecute(editor);
}

void openDemoProjectAtStartUp(TEditor &editor) {
  if (editor.options().LoadDemoProjectAtStartup) openDemoProject(editor);
}

}  // namespace quillon
