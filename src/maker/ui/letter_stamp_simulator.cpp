/*
 * Manages sets of letter stamps in a two-page window and works out which stamps a text needs. The
 * main page picks a set and calculates; the edit page shows one set as a grid, which is read back
 * and checked when saved. Changes to the sets are made in FFontSets and then written to one file
 * in the application data folder. The command at the end clears and reloads that state before each
 * run, because the window is kept, and places a frame in the document if the user asked for one.
 */
#include "maker/ui/letter_stamp_simulator.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

#include "platform/folders.h"
#include "shell/editor.h"
#include "shell/pointer_state.h"
#include "shell/ui/dialog_texts.h"
#include "shell/ui/save_file_dialog.h"
#include "tools/snapping.h"

namespace quillon {

namespace {

// The row count is fixed and clearGrid puts an item in every cell, which is why the fill functions
// can use item() without a null check.
constexpr int kGridRows = 200;
constexpr int kLetterColumn = 0, kQuantityColumn = 1, kWidthColumn = 2;

// Returns the widget it was given, so creating, naming and assigning fit in one expression. The
// name doubles as the phrase key that translate() looks up.
template <class W>
W *named(W *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QDoubleSpinBox *lengthBox(QWidget *parent, const char *name, double value) {
  auto *box = named(new QDoubleSpinBox(parent), name);
  // The C locale makes the box show and read a decimal point whatever the system's regional
  // settings are.
  box->setLocale(QLocale::c());
  box->setDecimals(1);
  box->setRange(0.0, 1000.0);
  box->setSingleStep(0.5);
  box->setValue(value);
  return box;
}

QFont stampFont(const QString &family) {
  QFont font(family);
  font.setPointSize(18);
  return font;
}

const QString kFileFilter = QStringLiteral("Letter stamp file for Quillon (*.qnls)");

}  // namespace

// Builds both pages, sets the starting state and only then connects the signals, so the first
// clearGrid runs before any handler is listening. Page 0 is the main page and page 1 the edit
// page, and the other methods rely on that order. translate() comes after the widgets are named,
// since their texts come from their names.
TfrmLetterStampSimulator::TfrmLetterStampSimulator(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmLetterStampSimulator"));
  setModal(true);
  auto *column = new QVBoxLayout(this);
  pages = new QStackedWidget(this);
  column->addWidget(pages);

  // Main page.
  auto *main = new QWidget(pages);
  auto *mainColumn = new QVBoxLayout(main);
  auto *setRow = new QHBoxLayout;
  setRow->addWidget(named(new QLabel(main), "lblLS_FontSet"));
  cmbLS_FontSet = named(new QComboBox(main), "cmbLS_FontSet");
  cmbLS_FontSet->setMinimumWidth(200);
  setRow->addWidget(cmbLS_FontSet, 1);
  btnLS_AddFont = named(new QPushButton(main), "btnLS_AddFont");
  btnLS_DeleteFont = named(new QPushButton(main), "btnLS_DeleteFont");
  btnLS_EditFont = named(new QPushButton(main), "btnLS_EditFont");
  btnLS_Rename = named(new QPushButton(main), "btnLS_Rename");
  btnLS_Export = named(new QPushButton(main), "btnLS_Export");
  btnLS_Import = named(new QPushButton(main), "btnLS_Import");
  for (QPushButton *b : {btnLS_AddFont, btnLS_DeleteFont, btnLS_EditFont, btnLS_Rename, btnLS_Export, btnLS_Import})
    setRow->addWidget(b);
  mainColumn->addLayout(setRow);
  mainColumn->addWidget(named(new QLabel(main), "lblLS_StampText"));
  memoText = named(new QPlainTextEdit(main), "memoText");
  memoText->setFont(stampFont(QStringLiteral("Arial")));
  memoText->setLineWrapMode(QPlainTextEdit::NoWrap);
  mainColumn->addWidget(memoText, 1);
  auto *sizeRow = new QHBoxLayout;
  sizeRow->addWidget(named(new QLabel(main), "lblLS_StampHeight"));
  nbLS_LetterHeight = lengthBox(main, "nbLS_LetterHeight", 7.0);
  sizeRow->addWidget(nbLS_LetterHeight);
  sizeRow->addWidget(named(new QLabel(main), "lblLS_GapBetweenLines"));
  nbLS_LineGap = lengthBox(main, "nbLS_LineGap", 0.0);
  sizeRow->addWidget(nbLS_LineGap);
  sizeRow->addStretch(1);
  btnLS_Calc = named(new QPushButton(main), "btnLS_Calc");
  btnLS_MakePlaceholder = named(new QPushButton(main), "btnLS_MakePlaceholder");
  sizeRow->addWidget(btnLS_Calc);
  sizeRow->addWidget(btnLS_MakePlaceholder);
  mainColumn->addLayout(sizeRow);
  memoUsage = named(new QPlainTextEdit(main), "memoUsage");
  memoUsage->setReadOnly(true);
  memoUsage->setFont(stampFont(QStringLiteral("Arial")));
  mainColumn->addWidget(memoUsage, 2);
  pages->addWidget(main);

  // Edit page.
  auto *edit = new QWidget(pages);
  auto *editColumn = new QVBoxLayout(edit);
  auto *nameRow = new QHBoxLayout;
  nameRow->addWidget(named(new QLabel(edit), "lblLS_FontFace"));
  edFontName = named(new QLineEdit(edit), "edFontName");
  nameRow->addWidget(edFontName, 1);
  editColumn->addLayout(nameRow);
  sgrid = named(new QTableWidget(kGridRows, 3, edit), "sgrid");
  sgrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  editColumn->addWidget(sgrid, 1);
  auto *saveRow = new QHBoxLayout;
  btnLS_Save = named(new QPushButton(edit), "btnLS_Save");
  btnLS_SaveAs = named(new QPushButton(edit), "btnLS_SaveAs");
  btnLS_Close = named(new QPushButton(edit), "btnLS_Close");
  saveRow->addStretch(1);
  for (QPushButton *b : {btnLS_Save, btnLS_SaveAs, btnLS_Close}) saveRow->addWidget(b);
  editColumn->addLayout(saveRow);
  pages->addWidget(edit);

  // These buttons need a font set, or a finished calculation, to work on. Adding, importing and
  // exporting stay available from the start.
  for (QPushButton *b : {btnLS_DeleteFont, btnLS_EditFont, btnLS_Rename, btnLS_Calc, btnLS_MakePlaceholder})
    b->setEnabled(false);
  // Push buttons in a QDialog are auto-default, so Enter in a number or name field would click one
  // of them. The loop has to come after all the buttons have been created.
  for (QPushButton *b : findChildren<QPushButton *>()) b->setAutoDefault(false);
  clearGrid();

  connect(btnLS_AddFont, &QPushButton::clicked, this, [this] { btnLS_AddFontClick(); });
  connect(btnLS_EditFont, &QPushButton::clicked, this, [this] { btnLS_EditFontClick(); });
  connect(btnLS_Save, &QPushButton::clicked, this, [this] { btnLS_SaveClick(false); });
  connect(btnLS_SaveAs, &QPushButton::clicked, this, [this] { btnLS_SaveClick(true); });
  connect(btnLS_Close, &QPushButton::clicked, this, [this] { btnLS_CloseClick(); });
  connect(btnLS_DeleteFont, &QPushButton::clicked, this, [this] { btnLS_DeleteFontClick(); });
  connect(btnLS_Rename, &QPushButton::clicked, this, [this] { btnLS_RenameClick(); });
  connect(btnLS_Export, &QPushButton::clicked, this, [this] { exportClick(); });
  connect(btnLS_Import, &QPushButton::clicked, this, [this] { importClick(); });
  connect(btnLS_Calc, &QPushButton::clicked, this, [this] { btnLS_CalcClick(); });
  // Accepting ends exec(), and the flag tells the command that the window was closed to place a
  // frame and not merely dismissed.
  connect(btnLS_MakePlaceholder, &QPushButton::clicked, this, [this] {
    FFrameCreate = true;
    accept();
  });
  connect(cmbLS_FontSet, &QComboBox::currentIndexChanged, this, [this] {
    if (const TLS_FontSet *set = selectedFontSet()) memoText->setFont(stampFont(set->FFontFace));
  });
  // textEdited fires for the user's typing but not for setText, so fillGridWithFontSet has to set
  // the grid's font itself.
  connect(edFontName, &QLineEdit::textEdited, this, [this](const QString &text) {
    QFont font = sgrid->font();
    font.setFamily(text);
    sgrid->setFont(font);
  });
  // cellChanged also fires when code writes a cell; FFilling keeps those writes from counting as
  // the user's edits.
  connect(sgrid, &QTableWidget::cellChanged, this, [this] {
    if (!FFilling) FIsModified = true;
  });
  translate();
  // Fits a 1366 x 768 screen with the main window.
  resize(860, 680);
}

void TfrmLetterStampSimulator::translate() {
  setWindowTitle(phrase(this, "frmLetterStampSimulator"));
  for (QLabel *l : findChildren<QLabel *>())
    if (!l->objectName().isEmpty()) l->setText(phrase(this, l->objectName().toLatin1().constData()));
  for (QPushButton *b : findChildren<QPushButton *>())
    if (!b->objectName().isEmpty()) b->setText(phrase(this, b->objectName().toLatin1().constData()));
}

// The path is built from FAppDataPath at each call, so the application data path must be set
// before anything is loaded or saved.
QString TfrmLetterStampSimulator::getFilename() const {
  return QDir(FAppDataPath).filePath(QString::fromLatin1(kLetterStampFileName));
}

// ---- The grid ----

void TfrmLetterStampSimulator::clearGrid() {
  // Setting items emits cellChanged, so the guard stays up until all rows are reset. Afterwards
  // the grid counts as unmodified.
  FFilling = true;
  sgrid->setHorizontalHeaderLabels({QStringLiteral("Letter"), QStringLiteral("Qty."), QStringLiteral("Width (mm)")});
  for (int r = 0; r < kGridRows; ++r) {
    // The table takes ownership of each new item and deletes the one it replaces.
    sgrid->setItem(r, kLetterColumn, new QTableWidgetItem(QString()));
    sgrid->setItem(r, kQuantityColumn, new QTableWidgetItem(QStringLiteral("0")));
    sgrid->setItem(r, kWidthColumn, new QTableWidgetItem(QStringLiteral("3.0")));
  }
  FFilling = false;
  FIsModified = false;
}

// Writes the letter column only, so the quantity 0 and width 3.0 left by clearGrid remain. The
// guard keeps FIsModified false, and closing an untouched new set therefore asks nothing.
void TfrmLetterStampSimulator::fillGirdWithDefaultLetters() {
  FFilling = true;
  const QStringList letters = defaultStampLetters();
  for (int r = 0; r < letters.size() && r < kGridRows; ++r) sgrid->item(r, kLetterColumn)->setText(letters[r]);
  FFilling = false;
}

void TfrmLetterStampSimulator::fillGridWithFontSet(const TLS_FontSet &set) {
  edFontName->setText(set.FFontFace);
  QFont font = sgrid->font();
  font.setFamily(set.FFontFace);
  sgrid->setFont(font);
  clearGrid();
  // The guard must be raised again here, because clearGrid lowers it on its way out; without this
  // the loop below would mark a freshly loaded set as modified.
  FFilling = true;
  int r = 0;
  for (const TLetterStamp &s : set.FLetterStamps) {
    if (r >= kGridRows) break;
    sgrid->item(r, kLetterColumn)->setText(stampGridLetter(s));
    sgrid->item(r, kQuantityColumn)->setText(QString::number(s.FQuantity));
    sgrid->item(r, kWidthColumn)->setText(stampGridWidth(s.FWidth));
    ++r;
  }
  FFilling = false;
}

// Returns every row of the grid, blank ones included, as plain text; stampsFromGrid does the
// interpreting and rejects what it cannot read. A cell without an item reads as an empty string.
std::vector<TStampGridRow> TfrmLetterStampSimulator::gridRows() const {
  std::vector<TStampGridRow> rows;
  const auto text = [this](int r, int c) {
    const QTableWidgetItem *item = sgrid->item(r, c);
    return item ? item->text() : QString();
  };
  for (int r = 0; r < sgrid->rowCount(); ++r)
    rows.push_back({text(r, kLetterColumn), text(r, kQuantityColumn), text(r, kWidthColumn)});
  return rows;
}

// ---- The list ----

TLS_FontSet *TfrmLetterStampSimulator::selectedFontSet() const { return FFontSets.at(cmbLS_FontSet->currentIndex()); }

bool TfrmLetterStampSimulator::isEditPageShown() const { return pages->currentIndex() == 1; }

void TfrmLetterStampSimulator::addListItem(const TLS_FontSet &set) { cmbLS_FontSet->addItem(set.FName); }

// The placeholder button is left out on purpose of this group, as it depends on a calculation and
// not just on a set being there.
void TfrmLetterStampSimulator::enableSetCommands(bool on) {
  for (QPushButton *b : {btnLS_DeleteFont, btnLS_EditFont, btnLS_Rename, btnLS_Calc}) b->setEnabled(on);
}

void TfrmLetterStampSimulator::clearFontSets() {
  cmbLS_FontSet->clear();
  FFontSets.clearAll();
  // The pointer refers to a set the list owned, so it must not outlive the clearing.
  FEditingFontSet = nullptr;
  enableSetCommands(false);
  // A frame size from an earlier run must not be used, so each run needs a new calculation first.
  btnLS_MakePlaceholder->setEnabled(false);
}

void TfrmLetterStampSimulator::showError(const QString &key, const QString &detail) {
  QMessageBox::warning(this, windowTitle(), phrase(this, key.toLatin1().constData()) + QStringLiteral("\n\n") + detail);
}

bool TfrmLetterStampSimulator::loadAllFontSets(const QString &file) {
  std::optional<TLetterStampFile> read;
  try {
    read = readLetterStampFile(file);
  } catch (const std::exception &e) {
    showError(QStringLiteral("LS_FileNotRead"), QDir::toNativeSeparators(file) + QStringLiteral("\n") +
                                                    QString::fromUtf8(e.what()));
    return false;
  }
  // An empty result without an exception counts as success and leaves the sets, height and gap
  // alone, so the window can still open with nothing loaded.
  if (!read) return true;
  nbLS_LetterHeight->setValue(read->LetterHeight);
  nbLS_LineGap->setValue(read->Gap);
  // The address is taken before the vector is moved away. Moving a unique_ptr does not move the
  // set it owns, so the pointer can still be compared with the merge result below.
  const TLS_FontSet *first = read->Sets.empty() ? nullptr : read->Sets.front().get();
  const std::vector<TLS_FontSet *> added = mergeFontSets(FFontSets, std::move(read->Sets));
  for (const TLS_FontSet *set : added) addListItem(*set);
  // Entry 0 is selected only if the first set of the file was itself added and heads the added
  // ones.
  if (!added.empty() && added.front() == first) cmbLS_FontSet->setCurrentIndex(0);
  enableSetCommands(FFontSets.count() > 0);
  return true;
}

bool TfrmLetterStampSimulator::saveFontSets(const QString &file) {
  try {
    saveLetterStampFile(file, nbLS_LetterHeight->value(), nbLS_LineGap->value(), FFontSets);
  } catch (const std::exception &e) {
    showError(QStringLiteral("LS_FileNotWritten"), QString::fromUtf8(e.what()));
    return false;
  }
  // Reached only after a successful write, so a failed save keeps the edits marked as unsaved.
  FIsModified = false;
  return true;
}

void TfrmLetterStampSimulator::showMainPage() {
  pages->setCurrentIndex(0);
  // The window is kept between runs; without this reset, a frame requested once would be placed
  // again after a later run that was merely closed.
  FFrameCreate = false;
}

// Asks until the name is free or the user gives up, and writes name only on success. A rejected
// name is offered again for correction.
bool TfrmLetterStampSimulator::askFontSetName(const QString &initial, QString &name) {
  QString typed = initial;
  for (;;) {
    bool ok = false;
    typed = QInputDialog::getText(this, phrase(this, "LS_FontsetNameCaption"), phrase(this, "LS_FontsetNameQ"),
                                  QLineEdit::Normal, typed, &ok);
    // An unchanged answer counts as cancelling: for a rename it means nothing to do, and for a new
    // set, where initial is empty, it turns down a blank name.
    if (!ok || typed == initial) return false;
    if (!FFontSets.findFontSetByName(typed)) {
      name = typed;
      return true;
    }
    // Two sets of one name cannot both be kept: the file keeps the first one only.
    QMessageBox::warning(this, windowTitle(), phrase(this, "LS_FontsetNameInUse").arg(typed));
  }
}

// ---- The buttons ----

void TfrmLetterStampSimulator::btnLS_AddFontClick() {
  // A null FEditingFontSet is what makes the next save ask for a name and append a new set.
  FEditingFontSet = nullptr;
  clearGrid();
  fillGirdWithDefaultLetters();
  pages->setCurrentIndex(1);
}

void TfrmLetterStampSimulator::btnLS_EditFontClick() {
  TLS_FontSet *set = selectedFontSet();
  if (!set) return;
  FEditingFontSet = set;
  fillGridWithFontSet(*set);
  FIsModified = false;
  pages->setCurrentIndex(1);
}

void TfrmLetterStampSimulator::btnLS_SaveClick(bool saveAs) {
  // The grid is read first: a cell that does not read leaves every set as it was.
  std::vector<TLetterStamp> stamps;
  try {
    stamps = stampsFromGrid(gridRows());
  } catch (const std::invalid_argument &e) {
    showError(QStringLiteral("LS_GridNotRead"), QString::fromUtf8(e.what()));
    return;
  }
  // Plain Save on an opened set reuses that set. Save As, or Save on a newly added one, leaves
  // target null, so a new set is appended and the one opened before keeps its contents.
  TLS_FontSet *target = FEditingFontSet && !saveAs ? FEditingFontSet : nullptr;
  if (!target) {
    QString name;
    if (!askFontSetName(QString(), name)) return;
    auto set = std::make_unique<TLS_FontSet>();
    set->FName = name;
    target = FFontSets.append(std::move(set));
    addListItem(*target);
    // The new set was appended last, so with three sets its index is 2.
    cmbLS_FontSet->setCurrentIndex(FFontSets.count() - 1);
    FEditingFontSet = target;
    enableSetCommands(true);
  }
  target->FFontFace = edFontName->text();
  target->FLetterStamps = std::move(stamps);
  // After a failed write the edit page stays open with the grid intact. The set is already updated
  // in memory and FEditingFontSet points to it, so another Save retries without asking for a name
  // again.
  if (!saveFontSets(getFilename())) return;
  // For a new set, the selection change above ran while FFontFace was still unset, and for an
  // existing one no selection change happens, so the text's font is set here.
  memoText->setFont(stampFont(edFontName->text()));
  pages->setCurrentIndex(0);
}

void TfrmLetterStampSimulator::btnLS_CloseClick() {
  // Only an explicit Yes discards the edits; No is the default button, and dismissing the question
  // also keeps the page open.
  if (FIsModified && QMessageBox::question(this, windowTitle(), phrase(this, "LS_ok2close"),
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  pages->setCurrentIndex(0);
}

void TfrmLetterStampSimulator::btnLS_DeleteFontClick() {
  const int index = cmbLS_FontSet->currentIndex();
  if (index < 0 || !FFontSets.at(index)) return;
  if (QMessageBox::question(this, windowTitle(), phrase(this, "LS_ok2delete"), QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) !=
      QMessageBox::Yes)
    return;
  // The list owns its sets, so the editing pointer has to be dropped before removeAt, or a later
  // save could write through a dangling pointer.
  if (FEditingFontSet == FFontSets.at(index)) FEditingFontSet = nullptr;
  cmbLS_FontSet->removeItem(index);
  FFontSets.removeAt(index);
  saveFontSets(getFilename());
  if (FFontSets.count() == 0)
    enableSetCommands(false);
  else
    cmbLS_FontSet->setCurrentIndex(0);
}

void TfrmLetterStampSimulator::btnLS_RenameClick() {
  TLS_FontSet *set = selectedFontSet();
  if (!set) return;
  QString name;
  if (!askFontSetName(set->FName, name)) return;
  set->FName = name;
  cmbLS_FontSet->setItemText(cmbLS_FontSet->currentIndex(), name);
  saveFontSets(getFilename());
}

void TfrmLetterStampSimulator::btnLS_CalcClick() {
  TLS_FontSet *set = selectedFontSet();
  if (!set) return;
  const TStampUsage usage =
      calcStampUsage(*set, memoText->toPlainText(), nbLS_LetterHeight->value(), nbLS_LineGap->value());
  memoUsage->setPlainText(usage.Report.join(QLatin1Char('\n')));
  // The point serves as a size: x holds the width and y the height, the order in which the command
  // reads them back.
  FFrameSize = QPointF(usage.Width, usage.Height);
  // A text without any stamped line gives no block to frame.
  btnLS_MakePlaceholder->setEnabled(usage.StampedLines > 0);
}

// Writes all the sets with the current height and gap, not only the selected set.
bool TfrmLetterStampSimulator::exportFontSets(const QString &file) { return saveFontSets(file); }

bool TfrmLetterStampSimulator::importFontSets(const QString &file) {
  // Imported sets are merged in memory first and then written to the application data file, so
  // they are there on the next run. If reading fails, that file is left untouched.
  if (!loadAllFontSets(file)) return false;
  return saveFontSets(getFilename());
}

void TfrmLetterStampSimulator::exportClick() {
  const QString suggested = QDir(documentsDir()).filePath(QStringLiteral("letter_stamp_export_from_quillon.qnls"));
  const QString file = askSaveFileName(this, phrase(this, "btnLS_Export"), kFileFilter, suggested);
  if (file.isEmpty()) return;
  exportFontSets(file);
}

void TfrmLetterStampSimulator::importClick() {
  QFileDialog dialog(this, phrase(this, "btnLS_Import"), documentsDir(), kFileFilter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("qnls"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  importFontSets(dialog.selectedFiles().front());
}

// ---- The command ----

void actSecret_letter_stamp_simulatorExecute(TEditor &editor, QWidget &mainWindow) {
  auto *window = mainWindow.findChild<TfrmLetterStampSimulator *>(QStringLiteral("frmLetterStampSimulator"),
                                                                  Qt::FindDirectChildrenOnly);
  if (!window) window = new TfrmLetterStampSimulator(&mainWindow);
  window->translate();
  window->setAppDataPath(editor.appDataPath());
  // Loading merges into whatever the list holds, so sets left from the previous run must go first.
  window->clearFontSets();
  // If the file cannot be read, the error has been shown and the window stays closed; opening it
  // with an empty list would let the next save replace that file.
  if (!window->loadAllFontSets(window->getFilename())) return;
  window->showMainPage();
  window->exec();
  if (!window->frameCreate()) return;
  const QPointF size = window->frameSize();
  // The last mouse position is converted to document coordinates only once the window has closed,
  // and that point becomes the corner passed for the frame.
  const TPointF corner = virtualToReal(editor, editor.pointer().FLastMousePos);
  placeLetterStampFrame(editor, corner, static_cast<float>(size.x()), static_cast<float>(size.y()));
}

}  // namespace quillon
