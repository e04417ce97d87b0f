#pragma once
// TfrmChangeStitchingHoleType, the pricking-iron toolbox: the editor's iron groups in a
// list (add, delete, reorder; built-in groups cannot be deleted), the values of the
// selected group's iron and its prong counts with three live previews, and the inversion
// with which OK punches the selected holes again. Changes to the groups act on the
// editor's groups at once and stay after Cancel.
#include <QString>

#include <functional>
#include <memory>

#include "shell/ui/length_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;
class QTimer;
class QWidget;

namespace quillon {

class TEditor;
class TNumberBox;
class TPrickingIron;
class TPrickingIronGroup;

class TfrmChangeStitchingHoleType : public TLengthDialog {
  Q_OBJECT
 public:
  TfrmChangeStitchingHoleType(TEditor &editor, QWidget *parent = nullptr);

  // One list item per group of the editor, in list order, named by its iron.
  void fillList();
  // The group of the selected list item; none without a selection.
  TPrickingIronGroup *getSelectedGroup() const;
  // The controls' values written into `iron` (lengths in millimetres).
  void copyControlsToIron(TPrickingIron &iron) const;
  // Whether the groups were added, deleted, moved or changed while the dialog was open.
  bool isUpdated() const { return FIsUpdated; }

  // The buttons' handlers (tests drive them directly).
  void lbPrickingIronGroupsChange();
  // Apply: false when the prong counts were refused (the message shown) or no group is
  // selected.
  bool btnPTB_ApplyChangeClick();
  void btnCreateNewGroupClick();
  void btnDeletePrickingIronGroupClick();
  void btnUpClick(bool up);
  void Button1Click();

  // The previews painted into `painter` over a box of `width` x `height` pixels.
  void paintMag(QPainter &painter, int width, int height) const;
  void paintHorizontal(QPainter &painter, int width, int height) const;
  void paintVertical(QPainter &painter, int width, int height) const;

  QLabel *lblPTB_Title = nullptr;
  QListWidget *lbPrickingIronGroups = nullptr;
  QPushButton *btnCreateNewGroup = nullptr;
  QPushButton *btnDeletePrickingIronGroup = nullptr;
  QPushButton *btnUp = nullptr;
  QPushButton *btnDown = nullptr;
  QWidget *pnlProperties = nullptr;
  QComboBox *cmbStitchingHoleType = nullptr;
  TNumberBox *nbWidth1 = nullptr;
  TNumberBox *nbHeight1 = nullptr;
  TNumberBox *nbAngle = nullptr;
  TNumberBox *nbPitch1 = nullptr;
  QLineEdit *edPrickingIronName = nullptr;
  QLineEdit *edNumOfBlades = nullptr;
  QWidget *pbMag = nullptr;
  QCheckBox *chkShow5mm = nullptr;
  QWidget *pbHorizontal = nullptr;
  QWidget *pbVertical = nullptr;
  QCheckBox *chkPTB_Invert = nullptr;
  QPushButton *btnPTB_ApplyChange = nullptr;
  QPushButton *Button1 = nullptr;
  QPushButton *Button2 = nullptr;
  QTimer *Timer1 = nullptr;

 private:
  // Any control's change: the previews follow; an edit of the iron enables Apply.
  void nbWidth1Change(QObject *sender);
  void repaintPreviews();
  // The iron of the selected group with the controls' values, for the previews.
  std::unique_ptr<TPrickingIron> editedIron() const;

  TEditor &FEditor;
  QString FNumBladesString;
  TPrickingIron *FSelectedPrickingIron = nullptr;
  TPrickingIronGroup *FSelectedPrickingIronGroup = nullptr;
  bool FIsUpdated = false;
  bool FFilling = false;  // the controls are being filled from a group
};

// actChangeStitchingHoleShape: opens the toolbox over `parent`; on OK the selected holes
// are punched again with the chosen iron (their own without one) in one undo step. When
// the groups changed, every hole follows its iron's values and the groups file is written.
void actChangeStitchingHoleShapeExecute(TEditor &editor, QWidget *parent);

}  // namespace quillon
