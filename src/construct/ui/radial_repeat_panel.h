#pragma once
// The controls of the right-hand "Mandala" tab (tabTop_Mandara): the mode switch, the
// section count and angle, the guide circles, the centre change and the intersection
// buttons. Thin: each change calls the radial-repeat commands (construct/radial_repeat.h)
// and sync() shows the editor's state again.
#include <QObject>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quillon {

class TEditor;
class TNumberBox;

class TRadialRepeatPanel : public QObject {
  Q_OBJECT
 public:
  TRadialRepeatPanel(TEditor &editor, QWidget *page);
  // Shows the editor's state: the switch, the section count, the angle and the check box.
  void sync();
  // While the guide template box has the focus, each pointer move over the drawing box
  // reads the guides again; a press on the drawing box takes the focus from it.
  void watchCanvas(QWidget *canvas);
  // The guide template box gives up the focus (a tool is chosen).
  void releaseTemplateFocus();

  QCheckBox *swMandalaMode = nullptr;
  TNumberBox *nbMandala_NumSections = nullptr;
  TNumberBox *nbMandala_Rotation = nullptr;
  QLineEdit *edMandala_circle_template = nullptr;
  TNumberBox *nbMandala_circle_factor = nullptr;
  QCheckBox *chkMandala_RelativeDiameter = nullptr;
  QPushButton *btnSetNewMandalaCenter = nullptr;
  QCheckBox *chkMandala_NoIntersectionCalc = nullptr;
  QPushButton *btnMandala_ClearIntersections = nullptr;
  QPushButton *btnMandala_CalcIntersections = nullptr;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // Runs a change through the guarded call, then shows the state again.
  template <class Body>
  void change(const char *what, Body &&body);
  // The guide circles from the template text, the multiplier and the relative check box.
  void readGuides();

  TEditor &FEditor;
  QWidget *FCanvas = nullptr;
  bool FSyncing = false;
};

}  // namespace quillon
