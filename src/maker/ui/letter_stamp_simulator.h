#pragma once
// TfrmLetterStampSimulator: the letter-stamp simulator. The main page chooses a stamp set,
// takes the text to stamp and reports the stamps it needs and the size of the stamped
// block; the edit page edits one set's stamps in a grid. The sets live in the font-set file
// of the data folder, which every Save, Delete, Rename and Import rewrites. Made on first
// use and kept as a child of the main window.
#include <QDialog>
#include <QPointF>

#include "maker/letter_stamp.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace quillon {

class TEditor;

class TfrmLetterStampSimulator : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmLetterStampSimulator(QWidget *parent = nullptr);

  // The texts of the language in use.
  void translate();
  // The data folder whose font-set file the window reads and writes.
  void setAppDataPath(const QString &path) { FAppDataPath = path; }
  // The font-set file of the data folder.
  QString getFilename() const;

  // Empties the set list (the file is not touched).
  void clearFontSets();
  // Adds the sets of `file` whose names are not in the list yet and takes its letter
  // height and gap. A missing file or text that is no JSON object adds nothing. A file that
  // does not read is reported in a message box and changes nothing; then false.
  bool loadAllFontSets(const QString &file);
  // Writes every set with the letter height and gap; false after reporting a failure.
  bool saveFontSets(const QString &file);
  // The main page, with the frame request cleared: the state at each opening.
  void showMainPage();

  // Import and Export once the file is chosen. Import rewrites the data folder's file only
  // when the chosen file reads.
  bool importFontSets(const QString &file);
  bool exportFontSets(const QString &file);

  TLS_FontSet *selectedFontSet() const;
  const TLS_FontSets &fontSets() const { return FFontSets; }
  bool isEditPageShown() const;
  bool isModified() const { return FIsModified; }
  // Width and height of the last counted block, and whether the window was closed with
  // "Create Frame".
  QPointF frameSize() const { return FFrameSize; }
  bool frameCreate() const { return FFrameCreate; }

  // The button handlers (the buttons call them; tests call them too).
  void btnLS_AddFontClick();
  void btnLS_EditFontClick();
  void btnLS_SaveClick(bool saveAs);
  void btnLS_CloseClick();
  void btnLS_DeleteFontClick();
  void btnLS_RenameClick();
  void btnLS_CalcClick();

  QStackedWidget *pages = nullptr;
  QComboBox *cmbLS_FontSet = nullptr;
  QPushButton *btnLS_AddFont = nullptr;
  QPushButton *btnLS_DeleteFont = nullptr;
  QPushButton *btnLS_EditFont = nullptr;
  QPushButton *btnLS_Rename = nullptr;
  QPushButton *btnLS_Export = nullptr;
  QPushButton *btnLS_Import = nullptr;
  QPlainTextEdit *memoText = nullptr;
  QDoubleSpinBox *nbLS_LetterHeight = nullptr;
  QDoubleSpinBox *nbLS_LineGap = nullptr;
  QPushButton *btnLS_Calc = nullptr;
  QPushButton *btnLS_MakePlaceholder = nullptr;
  QPlainTextEdit *memoUsage = nullptr;
  QLineEdit *edFontName = nullptr;
  QTableWidget *sgrid = nullptr;
  QPushButton *btnLS_Save = nullptr;
  QPushButton *btnLS_SaveAs = nullptr;
  QPushButton *btnLS_Close = nullptr;

 private:
  void clearGrid();
  void fillGirdWithDefaultLetters();
  void fillGridWithFontSet(const TLS_FontSet &set);
  std::vector<TStampGridRow> gridRows() const;
  // Asks a set name pre-filled with `initial`; true only when confirmed with another name
  // that no other set has (a name in use is refused with a message and asked again).
  bool askFontSetName(const QString &initial, QString &name);
  void addListItem(const TLS_FontSet &set);
  void enableSetCommands(bool on);
  void showError(const QString &key, const QString &detail);
  void exportClick();
  void importClick();

  TLS_FontSets FFontSets;
  TLS_FontSet *FEditingFontSet = nullptr;
  bool FIsModified = false;
  bool FFilling = false;  // the grid is being filled by the program, not typed in
  QString FAppDataPath;
  QPointF FFrameSize;
  bool FFrameCreate = false;
};

// "Letter Stamp Simulator": reloads the sets from the data folder's font-set file and shows
// the simulator modally; "Create Frame" then puts a frame of the counted block's size at
// the last pointer position, attached to the pointer. A font-set file that does not read
// is reported and the simulator is not shown.
void actSecret_letter_stamp_simulatorExecute(TEditor &editor, QWidget &mainWindow);

}  // namespace quillon
