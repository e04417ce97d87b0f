#pragma once
// The parts repository window ("Template Repository"): a modeless tool window over the
// editor's part list and folder tree. It shows the folders and parts as a multi-select
// tree with a preview of the selected part, and runs the commands of
// exchange/repository_commands.h on them: add to the drawing, rename, sort, delete, new
// folder, move to another folder, up and down. While it is visible its selected part is
// the template the dot tool stamps (TToolState::FRepositoryTemplate).
//
// The rows are rebuilt from the tree after every command, so a row never outlives its
// folder or part; a folder's expanded state lives in the folder itself.
#include <QDialog>

#include <vector>

#include "exchange/repository_commands.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillon {

class TEditor;
class TRepositoryPreview;
class TRepositoryMoveCaption;

class TfrmRepository : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmRepository(TEditor &editor, QWidget *parent = nullptr);
  ~TfrmRepository() override;

  // Opens the window: texts in the current language, move mode off, every row rebuilt
  // (none selected), the built-in folder names translated, the window shown, and the
  // index written when the part order changed.
  void openRepository();

  // The part of the selected row; null when no single part row is selected.
  TQN_Path *getSelectedTemplate() const;
  // The selected rows in display order.
  std::vector<TRepositoryRow> selectedRows() const;
  // Selects exactly these rows (the tree's rows for them).
  void selectRows(const std::vector<TRepositoryRow> &rows);
  // The row a tree item shows.
  static TRepositoryRow rowOf(const QTreeWidgetItem *item);
  QTreeWidgetItem *itemOf(const TRepositoryRow &row) const;
  bool isMoveMode() const { return FMoveMode; }

  // The commands, as the buttons run them.
  void sbAddToCanvasClick();
  void sbRenameClick();
  void btnSortTemplateClick();
  void sbDeleteClick();
  void sbRT_NewFolderClick();
  void sbRT_MoveClick();
  void sbRT_UpClick();
  void sbRT_DownClick();
  // In move mode, the click that chooses the destination (the selected row).
  void tvRepositoryClick();
  void clearMoveStatus();
  void updateButtonStatus();

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void translate();
  // Rebuilds every row from the tree, then selects `select`.
  void rebuildRows(const std::vector<TRepositoryRow> &select);
  void addFolderRows(QTreeWidgetItem *parent, TRepositoryTreeItem &folder);
  void tvRepositoryChange();
  void tvRepositoryDblClick(QTreeWidgetItem *item);
  // The dot tool's template and the preview follow the selection.
  void syncTemplate();
  TRepositoryState *state() const;

  TEditor &FEditor;
  bool FMoveMode = false;
  std::vector<TRepositoryRow> FMoveList;
  bool FRebuilding = false;

  QPushButton *sbAddToCanvas = nullptr;
  QPushButton *btnClose = nullptr;
  QPushButton *sbRename = nullptr;
  QPushButton *btnSortTemplate = nullptr;
  QPushButton *sbDelete = nullptr;
  QPushButton *sbRT_NewFolder = nullptr;
  QPushButton *sbRT_Move = nullptr;
  QPushButton *sbRT_Up = nullptr;
  QPushButton *sbRT_Down = nullptr;
  TRepositoryMoveCaption *pnlMoveCaption = nullptr;
  QTreeWidget *tvRepository = nullptr;
  TRepositoryPreview *pnlPreview = nullptr;
};

// The main window's commands of the repository: opening the window (button and key Y),
// registering the selected shapes, importing parts from a folder and exporting them to one. `window` may be null
// for the registration and the import.
void btnOpenRepositoryClick(TfrmRepository &window);
void miToPartsClick(TEditor &editor, TfrmRepository *window);
void actImportRepositoryExecute(TEditor &editor, TfrmRepository *window, QWidget *dialogParent);
// Exports the parts of the rows selected in the window while it shows, else every part,
// into a folder the user chooses.
void actExportRepositoryExecute(TEditor &editor, TfrmRepository *window, QWidget *dialogParent);

}  // namespace quillon
