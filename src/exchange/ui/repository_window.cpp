/*
 * Runs the floating window that shows the repository's folders and parts as a tree, with the main
 * window's commands for it. Each tree item stores a kind and a raw pointer; handlers turn the
 * selection into TRepositoryRow values, call the repository functions and then rebuild all rows
 * from the state, selecting the same entries again. The items own nothing, so a change to the
 * repository's structure must be followed by a rebuild. FRebuilding silences the selection and
 * expansion signals meanwhile, and FMoveMode turns the next click on a row into the choice of a
 * destination. While the window is visible, the single selected part is also set in the editor's
 * tool.
 */
#include "exchange/ui/repository_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "exchange/repository_storage.h"
#include "model/shape.h"
#include "render/shape_painters.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/guarded_call.h"
#include "shell/ui/language_ui.h"
#include "shell/ui/dialog_texts.h"

namespace quillon {

namespace {

// Qt leaves the roles from UserRole upwards to the application. Both values are written together
// in addFolderRows and read together in rowOf.
constexpr int kRowKindRole = Qt::UserRole;
constexpr int kRowPointerRole = Qt::UserRole + 1;
// The kinds start at 1 because an item without data reads as 0, which rowOf then takes for neither
// a folder nor a part.
constexpr int kFolderRow = 1;
constexpr int kPartRow = 2;

QString text(const TEditor &editor, const char *key, const char *english) {
  const QString phrase = editor.tr(QString::fromLatin1(key));
  // An empty phrase counts as missing and gives way to the English text.
  return phrase.isEmpty() ? QString::fromUtf8(english) : phrase;
}

}  // namespace

// The red band that asks for the destination of a move: filled opaque red, the phrase in
// white, centred, on one line.
class TRepositoryMoveCaption : public QWidget {
 public:
  explicit TRepositoryMoveCaption(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlMoveCaption"));
    setFixedHeight(33);
  }
  void setText(const QString &text) {
    FText = text;
    update();
  }
  const QString &text() const { return FText; }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 0, 0));
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, FText);
  }

 private:
  QString FText;
};

// The outline of the selected part, scaled to fit, with its size in millimetres.
class TRepositoryPreview : public QWidget {
 public:
  explicit TRepositoryPreview(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlPreview"));
    setMinimumHeight(150);
  }
  // The widget keeps the outline as a path of its own and not the part's pointer, so a later
  // repaint does not depend on the part still existing. A null part clears the picture.
  void setPart(const TQN_Path *part) {
    FPath = part ? toPainterPath(part->Data()) : QPainterPath();
    update();
  }
  bool hasPart() const { return !FPath.isEmpty(); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 255));
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (FPath.isEmpty()) return;
    const QRectF box = FPath.boundingRect();
    // The larger bottom margin keeps room for the line with the size. A widget of 248 by 150
    // pixels leaves an area of 232 by 118 for the outline.
    const QRectF area = QRectF(rect()).adjusted(8, 8, -8, -24);
    const double w = std::max(box.width(), 1e-3), h = std::max(box.height(), 1e-3);
    const double scale = std::min(area.width() / w, area.height() / h);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    // The three steps act on a point in reverse order: the outline's centre is moved to the
    // origin, then scaled, then placed at the centre of the area.
    painter.translate(area.center());
    painter.scale(scale, scale);
    painter.translate(-box.center());
    QPen pen(QColor(0, 0, 139));
    // A cosmetic pen ignores the painter's scale, so the outline is 1.2 pixels wide for small and
    // large parts alike.
    pen.setCosmetic(true);
    pen.setWidthF(1.2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(FPath);
    // The text below is placed in widget pixels, so the scale has to be taken off first.
    painter.restore();
    painter.setPen(QColor(0, 0, 0));
    // The true size is printed and not the bounded one used for the scale: the level line above
    // reads "100.0 x 0.0 mm".
    const QString size = QStringLiteral("%1 x %2 mm").arg(box.width(), 0, 'f', 1).arg(box.height(), 0, 'f', 1);
    painter.drawText(QRectF(rect()).adjusted(4, 0, -4, -4), Qt::AlignBottom | Qt::AlignHCenter, size);
  }

 private:
  QPainterPath FPath;
};

TfrmRepository::TfrmRepository(TEditor &editor, QWidget *parent) : QDialog(parent), FEditor(editor) {
  setObjectName(QStringLiteral("frmRepository"));
  // As a non-modal tool window on top, it stays in sight while the user goes on working in the
  // editor.
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setModal(false);
  resize(256, 524);

  const auto button = [this](const char *name) {
    auto *b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    // Neither the buttons nor the tree take the focus, so that keys, Escape above all, reach the
    // window's own keyPressEvent.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  sbAddToCanvas = button("sbAddToCanvas");
  btnClose = button("btnClose");
  sbRename = button("sbRename");
  btnSortTemplate = button("btnSortTemplate");
  sbDelete = button("sbDelete");
  sbRT_NewFolder = button("sbRT_NewFolder");
  sbRT_Move = button("sbRT_Move");
  sbRT_Up = button("sbRT_Up");
  sbRT_Down = button("sbRT_Down");

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(3);
  auto *top = new QHBoxLayout;
  top->addWidget(sbAddToCanvas);
  top->addStretch(1);
  top->addWidget(btnClose);
  column->addLayout(top);
  auto *second = new QHBoxLayout;
  for (QPushButton *b : {sbRename, btnSortTemplate, sbDelete}) second->addWidget(b);
  column->addLayout(second);
  auto *third = new QHBoxLayout;
  for (QPushButton *b : {sbRT_NewFolder, sbRT_Move, sbRT_Up, sbRT_Down}) third->addWidget(b);
  column->addLayout(third);

  pnlMoveCaption = new TRepositoryMoveCaption(this);
  pnlMoveCaption->hide();
  column->addWidget(pnlMoveCaption);

  tvRepository = new QTreeWidget(this);
  tvRepository->setObjectName(QStringLiteral("tvRepository"));
  tvRepository->setHeaderHidden(true);
  // Several rows can be deleted, moved or exported together; the commands meant for one row test
  // the count themselves.
  tvRepository->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tvRepository->setFocusPolicy(Qt::NoFocus);
  // Rows are not dragged: a drop would file a row under another without the folder tree
  // knowing (Move does that job).
  tvRepository->setDragEnabled(false);
  column->addWidget(tvRepository, 1);

  pnlPreview = new TRepositoryPreview(this);
  column->addWidget(pnlPreview);

  // The connection keeps the name as a bare pointer, so callers must pass a string that outlives
  // the window, such as a literal.
  const auto connectClick = [this](QPushButton *b, const char *name, void (TfrmRepository::*run)()) {
    connect(b, &QPushButton::clicked, this, [this, name, run] { guarded(FEditor.ui(), name, [&] { (this->*run)(); }); });
  };
  connectClick(sbAddToCanvas, "sbAddToCanvasClick", &TfrmRepository::sbAddToCanvasClick);
  // Closing only hides the window, so the object and its rows stay until the next opening rebuilds
  // them.
  connect(btnClose, &QPushButton::clicked, this, &QDialog::hide);
  connectClick(sbRename, "sbRenameClick", &TfrmRepository::sbRenameClick);
  connectClick(btnSortTemplate, "btnSortTemplateClick", &TfrmRepository::btnSortTemplateClick);
  connectClick(sbDelete, "sbDeleteClick", &TfrmRepository::sbDeleteClick);
  connectClick(sbRT_NewFolder, "sbRT_NewFolderClick", &TfrmRepository::sbRT_NewFolderClick);
  connectClick(sbRT_Move, "sbRT_MoveClick", &TfrmRepository::sbRT_MoveClick);
  connectClick(sbRT_Up, "sbRT_UpClick", &TfrmRepository::sbRT_UpClick);
  connectClick(sbRT_Down, "sbRT_DownClick", &TfrmRepository::sbRT_DownClick);
  // Clearing and refilling the tree also changes the selection. Those signals are skipped, and
  // rebuildRows does the update once at its end.
  connect(tvRepository, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!FRebuilding) tvRepositoryChange();
  });
  connect(tvRepository, &QTreeWidget::itemClicked, this, [this] {
    guarded(FEditor.ui(), "tvRepositoryClick", [&] { tvRepositoryClick(); });
  });
  connect(tvRepository, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
    guarded(FEditor.ui(), "tvRepositoryDblClick", [&] { tvRepositoryDblClick(item); });
  });
  // The folder keeps the state of its row, so that the tree file and the next opening
  // show it as the user left it.
  const auto keepExpanded = [this](QTreeWidgetItem *item, bool expanded) {
    // During a rebuild the rows are expanded from the folders' own state, so nothing has to be
    // written back.
    if (FRebuilding) return;
    if (TRepositoryTreeItem *folder = rowOf(item).Folder) folder->setIsExpanded(expanded);
  };
  connect(tvRepository, &QTreeWidget::itemExpanded, this, [keepExpanded](QTreeWidgetItem *i) { keepExpanded(i, true); });
  connect(tvRepository, &QTreeWidget::itemCollapsed, this,
          [keepExpanded](QTreeWidgetItem *i) { keepExpanded(i, false); });

  translate();
  updateButtonStatus();
}

TfrmRepository::~TfrmRepository() {
  // The rows go without telling anybody: the tree and the editor may be gone already.
  FRebuilding = true;
  // The tree widget is a child and is deleted later by the base class, when the members of this
  // class are gone. With its signals blocked the lambdas connected above cannot run then.
  tvRepository->blockSignals(true);
}

// The result may be null, so the handlers that work on the state directly test it first.
TRepositoryState *TfrmRepository::state() const { return FEditor.repository(); }

// Called at each opening too, so a language changed in the meantime shows up then.
void TfrmRepository::translate() {
  setWindowTitle(text(FEditor, "frmRepository", "Template Repository"));
  sbAddToCanvas->setText(text(FEditor, "sbAddToCanvas", "Add To Canvas"));
  btnClose->setText(phrase(this, "btnWB_Close"));
  // This button's phrase key differs from its object name, so the key is stored on the button as a
  // property.
  btnClose->setProperty(kPhraseKeyProperty, QStringLiteral("btnWB_Close"));
  sbRename->setText(text(FEditor, "sbRename", "Rename"));
  btnSortTemplate->setText(text(FEditor, "btnSortTemplate", "Sort"));
  sbDelete->setText(text(FEditor, "sbDelete", "Delete"));
  sbRT_NewFolder->setText(text(FEditor, "sbRT_NewFolder", "New Folder"));
  sbRT_Move->setText(text(FEditor, "sbRT_Move", "Move"));
  sbRT_Up->setText(text(FEditor, "sbRT_Up", "Up"));
  sbRT_Down->setText(text(FEditor, "sbRT_Down", "Down"));
  pnlMoveCaption->setText(
      text(FEditor, "RT_SelectMoveDestination", "Click the destination (Press ESC to cancel)"));
}

void TfrmRepository::openRepository() {
  translate();
  // Rows waiting for a move are dropped before anything else touches the tree, because FMoveList
  // holds raw pointers into it.
  clearMoveStatus();
  if (state()) prepareRepositoryForWindow(FEditor);
  rebuildRows({});
  show();
  raise();
  activateWindow();
}

// The kind decides to which type the stored address is cast back, so it must match what
// addFolderRows stored. A null item or an unknown kind gives a row that is neither folder nor
// part.
TRepositoryRow TfrmRepository::rowOf(const QTreeWidgetItem *item) {
  TRepositoryRow row;
  if (!item) return row;
  void *pointer = reinterpret_cast<void *>(item->data(0, kRowPointerRole).value<quintptr>());
  switch (item->data(0, kRowKindRole).toInt()) {
    case kFolderRow: row.Folder = static_cast<TRepositoryTreeItem *>(pointer); break;
    case kPartRow: row.Part = static_cast<TQN_Path *>(pointer); break;
    default: break;
  }
  return row;
}

// Walks the whole tree, rows inside collapsed folders included, and returns null when the entry
// has no row.
QTreeWidgetItem *TfrmRepository::itemOf(const TRepositoryRow &row) const {
  for (QTreeWidgetItemIterator it(tvRepository); *it; ++it)
    if (rowOf(*it) == row) return *it;
  return nullptr;
}

// The rows come in the order of the tree from top to bottom and not in the order they were
// clicked, so the first one is the uppermost.
std::vector<TRepositoryRow> TfrmRepository::selectedRows() const {
  std::vector<TRepositoryRow> rows;
  for (QTreeWidgetItemIterator it(tvRepository, QTreeWidgetItemIterator::Selected); *it; ++it)
    rows.push_back(rowOf(*it));
  return rows;
}

void TfrmRepository::selectRows(const std::vector<TRepositoryRow> &rows) {
  tvRepository->clearSelection();
  // Entries without a row are passed over, so a list taken before the rebuild can be handed in as
  // it is.
  for (const TRepositoryRow &row : rows)
    if (QTreeWidgetItem *item = itemOf(row)) {
      item->setSelected(true);
      tvRepository->scrollToItem(item);
    }
}

TQN_Path *TfrmRepository::getSelectedTemplate() const {
  const std::vector<TRepositoryRow> rows = selectedRows();
  // Null for no row, for several rows and also for a single folder, whose Part is not set.
  return rows.size() == 1 ? rows.front().Part : nullptr;
}

// Adds the content of a folder and not the folder itself. A null parent means the top level, so
// the root folder never gets a row; the function then calls itself for each subfolder.
void TfrmRepository::addFolderRows(QTreeWidgetItem *parent, TRepositoryTreeItem &folder) {
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  const auto newRow = [&](const QString &name, int kind, void *pointer) {
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvRepository);
    item->setText(0, name);
    item->setData(0, kRowKindRole, kind);
    item->setData(0, kRowPointerRole, QVariant::fromValue(reinterpret_cast<quintptr>(pointer)));
    return item;
  };
  for (const auto &sub : folder.TreeItems()) {
    QTreeWidgetItem *item = newRow(sub->Name(), kFolderRow, sub.get());
    item->setIcon(0, folderIcon);
    // The link is renewed at each rebuild, because clearing the tree deletes the items made
    // before.
    sub->setTreeViewItem(item);
    addFolderRows(item, *sub);
    // The state is applied after the folder's own rows are in place, so that there is something to
    // open.
    item->setExpanded(sub->IsExpanded());
  }
  // At each level the parts follow the subfolders, both in the order the folder keeps them.
  for (TQN_Path *part : folder.Shapes()) newRow(part->FName, kPartRow, part);
}

void TfrmRepository::rebuildRows(const std::vector<TRepositoryRow> &select) {
  // The flag covers clearing, filling and selecting, since all three can emit signals that would
  // otherwise act on a half-built tree.
  FRebuilding = true;
  tvRepository->clear();
  if (TRepositoryState *s = state()) addFolderRows(nullptr, *s->FRootRepositoryTreeItem);
  selectRows(select);
  FRebuilding = false;
  // With the flag down again, these two calls make up for the selection signals skipped above.
  syncTemplate();
  updateButtonStatus();
}

// The tool gets the part only while the window is visible; the preview shows the selected part in
// either case.
void TfrmRepository::syncTemplate() {
  TQN_Path *part = isVisible() ? getSelectedTemplate() : nullptr;
  FEditor.tool().FRepositoryTemplate = part;
  pnlPreview->setPart(getSelectedTemplate());
}

void TfrmRepository::updateButtonStatus() {
  const std::vector<TRepositoryRow> rows = selectedRows();
  const bool one = rows.size() == 1;
  // These values stay as they are unless exactly one row is selected, which leaves Up and Down
  // off.
  int position = -1, siblings = 0;
  if (one) {
    QTreeWidgetItem *item = itemOf(rows.front());
    QTreeWidgetItem *parent = item ? item->parent() : nullptr;
    position = parent ? parent->indexOfChild(item) : tvRepository->indexOfTopLevelItem(item);
    siblings = parent ? parent->childCount() : tvRepository->topLevelItemCount();
  }
  btnSortTemplate->setEnabled(one);
  sbRename->setEnabled(one);
  // The count is tested first, as front() must not be called on an empty list.
  sbAddToCanvas->setEnabled(one && rows.front().isPart());
  sbRT_Up->setEnabled(one && position > 0);
  // Positions start at 0. Of three siblings the middle one has position 1, so both directions are
  // on; the last has position 2, and 2 < 2 is false, so Down is off.
  sbRT_Down->setEnabled(one && position >= 0 && position < siblings - 1);
  sbDelete->setEnabled(!rows.empty());
  sbRT_Move->setEnabled(!rows.empty());
  sbRT_NewFolder->setEnabled(true);
}

void TfrmRepository::tvRepositoryChange() {
  syncTemplate();
  // In move mode the selection is only the destination being picked, so the buttons keep the state
  // they had before.
  if (!FMoveMode) updateButtonStatus();
}

void TfrmRepository::clearMoveStatus() {
  FMoveMode = false;
  FMoveList.clear();
  pnlMoveCaption->hide();
}

void TfrmRepository::sbAddToCanvasClick() {
  if (TQN_Path *part = getSelectedTemplate()) addRepositoryPartToCanvas(FEditor, *part);
}

void TfrmRepository::tvRepositoryDblClick(QTreeWidgetItem *item) {
  const TRepositoryRow row = rowOf(item);
  if (row.isPart()) {
    // The row under the double click is used and not the selection, which may hold several rows.
    addRepositoryPartToCanvas(FEditor, *row.Part);
  } else if (row.isFolder()) {
    // The tree's own double-click has already turned the row; keep the folder in step.
    row.Folder->setIsExpanded(item->isExpanded());
  }
}

void TfrmRepository::sbRenameClick() {
  const std::vector<TRepositoryRow> rows = selectedRows();
  if (rows.size() != 1) return;
  // Only a rename that took place rebuilds the tree. The entry is found again by its identity and
  // not by its name, so it stays selected.
  if (renameRepositoryRow(FEditor, rows.front())) rebuildRows(rows);
}

void TfrmRepository::btnSortTemplateClick() {
  const std::vector<TRepositoryRow> rows = selectedRows();
  if (rows.size() != 1 || !state()) return;
  sortRepositoryFolderOf(*state(), rows.front());
  // The sorted row may stand elsewhere now; it is selected and scrolled to wherever it is.
  rebuildRows(rows);
}

void TfrmRepository::sbDeleteClick() {
  const std::vector<TRepositoryRow> rows = selectedRows();
  if (!rows.empty() && deleteRepositoryRows(FEditor, rows)) {
    // Rows deleted in move mode take no part in the move.
    clearMoveStatus();
    // The old selection must not be passed on here, since its pointers lead to deleted entries.
    rebuildRows({});
  }
  updateButtonStatus();
}

void TfrmRepository::sbRT_NewFolderClick() {
  if (!state()) return;
  const std::vector<TRepositoryRow> rows = selectedRows();
  const TRepositoryRow *selected = rows.size() == 1 ? &rows.front() : nullptr;
  // The flag is set on the folder and not on its tree item, because the rebuild below makes new
  // items and takes their state from the folders.
  if (selected && selected->isFolder()) selected->Folder->setIsExpanded(true);
  // The pointer leads into the local list, which therefore must not change before this call has
  // returned.
  newRepositoryFolder(*state(), selected);
  rebuildRows(rows);
}

void TfrmRepository::sbRT_MoveClick() {
  const std::vector<TRepositoryRow> rows = selectedRows();
  if (rows.empty()) return;
  // The rows are remembered now because the click on the destination will replace the selection.
  // The move itself happens in tvRepositoryClick.
  FMoveList = rows;
  FMoveMode = true;
  pnlMoveCaption->show();
}

void TfrmRepository::tvRepositoryClick() {
  if (!FMoveMode || !state()) return;
  const std::vector<TRepositoryRow> rows = selectedRows();
  if (rows.empty()) return;
  TRepositoryTreeItem &root = *state()->FRootRepositoryTreeItem;
  // The click has already changed the selection, so its first row is what the destination is
  // derived from.
  TRepositoryTreeItem *destination = moveDestinationOf(root, rows.front());
  // After a refused move the window stays in move mode with its list intact, so that another
  // destination can be clicked.
  if (!moveRepositoryRows(*state(), FMoveList, destination)) return;  // into itself: ignored
  // The root has no row of its own to expand; any other destination is opened so that the moved
  // rows can be seen.
  if (destination != &root) destination->setIsExpanded(true);
  // The copy is needed because clearMoveStatus empties FMoveList before the rebuild selects the
  // moved rows.
  const std::vector<TRepositoryRow> moved = FMoveList;
  clearMoveStatus();
  rebuildRows(moved);
}

void TfrmRepository::sbRT_UpClick() {
  const std::vector<TRepositoryRow> rows = selectedRows();
  if (rows.size() != 1 || !state()) return;
  moveRepositoryRowUp(*state(), rows.front());
  // Selecting the row again lets the user press the button repeatedly to carry it further; the
  // rebuild also switches Up off once the row is first.
  rebuildRows(rows);
}

void TfrmRepository::sbRT_DownClick() {
  const std::vector<TRepositoryRow> rows = selectedRows();
  if (rows.size() != 1 || !state()) return;
  moveRepositoryRowDown(*state(), rows.front());
  rebuildRows(rows);
}

void TfrmRepository::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    // Esc leaves move mode; otherwise the window stays (Close hides it).
    if (FMoveMode) clearMoveStatus();
    // The event must not reach QDialog, whose own handling of Escape closes the dialog.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmRepository::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // The rows were built while the window was still hidden, when syncTemplate gives the tool no
  // part; now that it is visible the selection counts.
  syncTemplate();
}

void TfrmRepository::hideEvent(QHideEvent *event) {
  QDialog::hideEvent(event);
  // Once the window is hidden the tool must not go on holding a part chosen in it.
  if (!FRebuilding) FEditor.tool().FRepositoryTemplate = nullptr;
}

// ---------------------------------------------------------------------------------
// The main window's commands

void btnOpenRepositoryClick(TfrmRepository &window) { window.openRepository(); }

void miToPartsClick(TEditor &editor, TfrmRepository *window) {
  // Hidden first, so that the next opening shows the new part.
  if (window) window->hide();
  registerSelectedShapesAsPart(editor);
}

void actImportRepositoryExecute(TEditor &editor, TfrmRepository *window, QWidget *dialogParent) {
  // The window may be null, and it is hidden before the folder dialog opens, so it does not lie on
  // top of that dialog.
  if (window) window->hide();
  const QString folder = QFileDialog::getExistingDirectory(dialogParent, phrase(dialogParent, "selectFolder"));
  // A cancelled dialog returns an empty string, and nothing is imported then.
  if (folder.isEmpty()) return;
  importRepositoryFolder(editor, folder);
}

void actExportRepositoryExecute(TEditor &editor, TfrmRepository *window, QWidget *dialogParent) {
  // The selection is read before the folder dialog opens. A hidden or absent window gives an empty
  // list, so rows still selected in a hidden window have no effect.
  const std::vector<TRepositoryRow> rows =
      window && window->isVisible() ? window->selectedRows() : std::vector<TRepositoryRow>();
  const QString folder = QFileDialog::getExistingDirectory(dialogParent, phrase(dialogParent, "selectFolder"));
  if (folder.isEmpty()) return;
  exportRepositoryParts(editor, rows, folder);
}

}  // namespace quillon
