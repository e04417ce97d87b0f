#pragma once
// LayoutTangent: the tangent tool's floating options panel over the drawing box. It is
// shown while chkTangentCircleMode is on, can be dragged by a press anywhere on it that no
// control takes (its title bar or background), and passes its controls to the editor's
// tangent tool (construct/tangent_scene_tool.h), which rebuilds its scene on every change.
#include <QFrame>
#include <QPoint>

class QCheckBox;
class QEvent;
class QMouseEvent;
class QLabel;
class QRadioButton;
class QToolButton;
class QWidget;

namespace quillon {

class TEditor;

class TTangentPanel : public QFrame {
  Q_OBJECT

 public:
  // `drawingBox` is the canvas the panel floats over; the panel is a child of its parent.
  TTangentPanel(TEditor &editor, QWidget *drawingBox);

  // The panel follows the tool: shown while the mode is on, its controls' states.
  void syncFromTool();

  QLabel *lblTG_Caption = nullptr;
  QToolButton *spdTG_Close = nullptr;
  QRadioButton *rbTG_TangentCircle = nullptr;
  QRadioButton *rbTG_CommonTangent = nullptr;
  QWidget *LayoutTangentCircle2 = nullptr;
  QRadioButton *rbTG_InscribedCircles = nullptr;
  QRadioButton *rbTG_CircumscribedCircles = nullptr;
  QRadioButton *rbTG_BothCircles = nullptr;
  QCheckBox *chkTG_ArcMode = nullptr;
  QCheckBox *chkTG_SymmetryMode = nullptr;

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  QString phrase(const char *key) const;
  // rbTG_TangentCircleChange: the controls' values to the tool, which is rebuilt.
  void optionsChanged();
  void placeOverDrawingBox();

  TEditor &FEditor;
  QWidget *FDrawingBox;
  QWidget *rectTG_Top = nullptr;
  bool FLayoutTG_Dragging = false;
  QPoint FLayoutTG_DragOffset;
  bool FSyncing = false;
};

}  // namespace quillon
