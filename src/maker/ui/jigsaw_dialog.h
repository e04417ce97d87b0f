#pragma once
// TfrmJigsaw: the jigsaw generator's settings (piece counts, piece length in the unit in
// use, random seed, straight border, flattened paths). Made on first use and kept, so its
// values stay between runs.
#include "maker/jigsaw_generator.h"
#include "shell/ui/length_dialog.h"

class QCheckBox;
class QPushButton;

namespace quillon {

class TNumberBox;

class TfrmJigsaw : public TLengthDialog {
  Q_OBJECT
 public:
  explicit TfrmJigsaw(QWidget *parent = nullptr);

  // The values shown, the length in millimetres and the counts and seed rounded.
  TJigsawSettings settings() const;

  TNumberBox *nbJIGSAW_NumPiecesX = nullptr;
  TNumberBox *nbJIGSAW_NumPiecesY = nullptr;
  TNumberBox *nbJIGSAW_PieceLen1 = nullptr;
  TNumberBox *nbJIGSAW_RandomSeed = nullptr;
  QCheckBox *chkJIGSAW_FlatEdge = nullptr;
  QCheckBox *chkJIGSAW_FlattenPath = nullptr;
  QPushButton *btnJIGSAW_OK = nullptr;
  QPushButton *Button2 = nullptr;
  QPushButton *btnJIGSAW_Random = nullptr;

 private:
  void btnJIGSAW_RandomClick();
};

}  // namespace quillon
