#pragma once
// TfrmDiceCup ("Dice Cup Designer"): the sizes of a dice cup, the offsets of its stitching
// lines, the thickness correction and whether the top rim is stitched. OK closes it; the
// command then makes the cup (maker/dice_cup.h). Made on first use and kept, so the
// values stay between uses.
#include "maker/dice_cup.h"
#include "shell/ui/length_dialog.h"

class QCheckBox;
class QPushButton;

namespace quillon {

class TfrmDiceCup : public TLengthDialog {
  Q_OBJECT
 public:
  explicit TfrmDiceCup(QWidget *parent = nullptr);

  // The values in millimetres (the factor in per cent).
  TDiceCupParams params() const;

  TNumberBox *nbDC_TopD = nullptr;
  TNumberBox *nbDC_BottomD = nullptr;
  TNumberBox *nbDC_CupHeight = nullptr;
  TNumberBox *nbDC_LeatherThickness = nullptr;
  TNumberBox *nbDC_OffsetToStitchLine_sb = nullptr;
  TNumberBox *nbDC_OffsetToStitchLine_ss = nullptr;
  TNumberBox *nbDC_OffsetToStitchLine_sd = nullptr;
  TNumberBox *nbDC_OffsetToStitchLine_st = nullptr;
  TNumberBox *nbDC_CompensationFactor = nullptr;
  QCheckBox *chkStitchTopRim = nullptr;
  QPushButton *btnDC_OK = nullptr;
  QPushButton *btnBJ_Cancel = nullptr;
};

}  // namespace quillon
