#pragma once
// TfrmBoxJoint: the box joint generator's window. The box's outer size, the board
// thickness of each panel, pin width and overhang, kerf, bottom offset and the lid style;
// a preview of the unfolded pattern redraws on every change. "Make Pattern" closes it with
// OK; the command then adds the pattern (maker/box_joint.h). The window is made once and
// keeps its inputs between runs.
#include <QWidget>

#include "maker/box_joint.h"
#include "shell/ui/length_dialog.h"

class QCheckBox;
class QPainter;
class QPushButton;
class QRadioButton;

namespace quillon {

class TBoxJointPreview;

class TfrmBoxJoint : public TLengthDialog {
  Q_OBJECT
 public:
  explicit TfrmBoxJoint(QWidget *parent = nullptr);

  // The inputs in millimetres, as the pattern is built from them.
  TBoxJointInputs readBoxInputs() const;
  // Rebuilds the pattern from the inputs and repaints the preview.
  void buildBoxPattern();
  const TBoxJointPattern &pattern() const { return FPattern; }
  // The unit of the settings, with the boxes' change handlers quiet while they convert.
  void setUnitMode(const TQN_Options &options);
  // Paints the preview into a box of that size.
  void paintPreview(QPainter &painter, QSizeF size) const;

  TNumberBox *nbBJ_BoxWidth = nullptr;
  TNumberBox *nbBJ_BoxHeight = nullptr;
  TNumberBox *nbBJ_BoxDepth = nullptr;
  TNumberBox *nbBJ_PinWidth = nullptr;
  TNumberBox *nbBJ_PinOverhang = nullptr;
  TNumberBox *nbBJ_BottomOffset = nullptr;
  TNumberBox *nbBJ_Thickness[7] = {};  // 1..6
  QCheckBox *chkBJ_IsSameThickness = nullptr;
  TNumberBox *nbBJ_Kerf = nullptr;
  QRadioButton *rbBJ_ClosedBox = nullptr;
  QRadioButton *rbBJ_OpenBox = nullptr;
  QRadioButton *rbBJ_NoLid = nullptr;
  QRadioButton *rbBJ_WithLid = nullptr;
  QRadioButton *rbBJ_WithSlidingLid = nullptr;
  TNumberBox *nbBJ_GrooveOffset = nullptr;
  TNumberBox *nbBJ_GrooveDepth = nullptr;
  QPushButton *btnBJ_MakePattern = nullptr;
  QPushButton *btnBJ_Cancel = nullptr;
  TBoxJointPreview *pbBoxJoint = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void thicknessOneChanged();
  void inputChanged(QObject *sender);
  void sameThicknessChanged();
  void lidStyleChanged();
  void openBoxChanged();

  TBoxJointPattern FPattern;
  bool FUpdating = false;
};

// The preview's paint box.
class TBoxJointPreview : public QWidget {
  Q_OBJECT
 public:
  TBoxJointPreview(TfrmBoxJoint &owner, QWidget *parent);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  TfrmBoxJoint &FOwner;
};

}  // namespace quillon
