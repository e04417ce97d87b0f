#pragma once
// TThreadPickerForm: the modal thread picker of the thread-colour command. The user picks a
// series of the built-in thread catalogue, its size and colour, and the simulation's cycle
// length, leather thickness and start position; every change calls OnPreview, so the
// canvas shows it at once.
#include <QDialog>
#include <QImage>

#include <functional>

#include "stitching/thread_catalogue.h"
#include "stitching/thread_command.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quillon {

class TThreadPickerForm : public QDialog {
  Q_OBJECT
 public:
  // The labels follow `langID`; the hide box starts as `hideStrokeLines`.
  TThreadPickerForm(QWidget *parent, const QString &langID, bool hideStrokeLines);

  // Presets every control to the thread and settings, then handles the colour once (which
  // previews).
  void SetInitial(const QString &threadCode, float diameterMm, float cycleMm, float leatherMm, float startPhase);

  // SERIES:CODE of the selected colour; empty when no colour is selected.
  QString SelectedCode() const;
  // The selected size's diameter; 0 when none.
  float SelectedDiameter() const;
  // The cycle box read as a number (1260 when it does not read) while it is enabled; the
  // cycle length handed to SetInitial while it is disabled.
  float SelectedCycleMm() const;
  // The leather box read as a number; 2 when it does not read.
  float SelectedLeatherMm() const;
  // 0.5 for "5 : 5", 0.4 for "4 : 6", ... 0 for "0 : 10".
  float SelectedStartPhase() const;
  // All of the above as one choice.
  TThreadChoice choice() const;

  // The swatch of a colour: bands of its cycle colours, or its colour alone.
  static QImage MakeSwatch(const TThreadColorInfo &color);

  // Called on every change of the choice while the form is not filling its own controls.
  std::function<void()> OnPreview;
  // Called when the hide box is ticked or unticked.
  std::function<void(bool)> OnHideStrokeLines;

  QComboBox *FSeriesCmb = nullptr;
  QComboBox *FSiteCmb = nullptr;
  QComboBox *FSizeCmb = nullptr;
  QListWidget *FColorList = nullptr;
  QLineEdit *FCycleEd = nullptr;
  QLineEdit *FLeatherEd = nullptr;
  QComboBox *FStartCmb = nullptr;
  QCheckBox *FHideChk = nullptr;
  QLabel *FInfoLbl = nullptr;
  QPushButton *FOkBtn = nullptr;
  QPushButton *FCancelBtn = nullptr;

 private:
  void FillSites();
  void FillSizes();
  void FillColors();
  void SeriesChange();
  void SizeChange();
  void ColorChange();
  void DoPreview();
  void GoToProductPageClick();
  // The selected series, or null.
  const TThreadSeriesInfo *selectedSeries() const;
  // The selected colour of the selected series, or null.
  const TThreadColorInfo *selectedColor() const;

  QString FLangID;
  float FInitialCycleMm = 1260.0f;
  bool FUpdating = false;
};

}  // namespace quillon
