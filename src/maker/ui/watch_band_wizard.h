#pragma once
// TfrmWatchWizard: the watch band wizard. Five measurements (typed arithmetic allowed);
// "Calculate" computes the strap lengths, appends the total length to the result lines
// and enables "Create", which closes the window with OK. Made on first use and kept, so
// the values and result lines stay between runs.
#include "maker/watch_band.h"
#include "shell/ui/length_dialog.h"

class QPlainTextEdit;
class QPushButton;

namespace quillon {

class TNumberBox;

class TfrmWatchWizard : public TLengthDialog {
  Q_OBJECT
 public:
  explicit TfrmWatchWizard(QWidget *parent = nullptr);

  // The measurements shown, in millimetres.
  TWatchBandInputs inputs() const;
  // The lengths of the last calculation.
  const TWatchBandResult &result() const { return FResult; }
  void btnWB_CalcClick();

  TNumberBox *nbWatchLength1 = nullptr;
  TNumberBox *nbBandWidthWatch1 = nullptr;
  TNumberBox *nbBandWidthBucke1 = nullptr;
  TNumberBox *nbBackleLen1 = nullptr;
  TNumberBox *nbWristLength1 = nullptr;
  QPlainTextEdit *Memo1 = nullptr;
  QPushButton *btnWB_Calc = nullptr;
  QPushButton *btnWB_Close = nullptr;
  QPushButton *btnWB_Create = nullptr;

 private:
  TWatchBandResult FResult;
};

}  // namespace quillon
