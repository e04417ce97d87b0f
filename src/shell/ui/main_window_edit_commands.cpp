// The shape editing commands of the window: rotation, scaling and the pivot, alignment,
// flips and the symmetry command, reversing, extend-or-trim, the angle and size dialogs,
// the Bezier handle and smoothing commands, and the buttons of the Home page (with the
// Edit menu's delete, clear all, copy and paste).
#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>

#include "edit/bezier_handles.h"
#include "edit/corner_rounding.h"
#include "edit/mirror_flip.h"
#include "edit/numeric_edit.h"
#include "edit/rotate_scale_align.h"
#include "model/shape.h"
#include "shell/editor.h"
#include "shell/length_units.h"
#include "shell/ui/main_window.h"
#include "shell/ui/number_box.h"
#include "shell/ui/shape_size_dialog.h"

namespace quillon {

// Builds the editing actions and puts them in their menus and on the Home page. It relies on
// miEdit, miHelp and the two pop-up menus being there already, and on the undo, delete, clipboard
// and view actions that the Home buttons look up by name.
void TfrmQuil::buildEditingCommands() {
  TEditor &ed = *FEditor;
  // Shortens the calls below: the name identifies the command and the English text is its default
  // caption. The lambda captures by reference but is used only inside this method.
  const auto add = [&](QMenu *menu, const char *name, const char *english, std::function<void()> run) {
    return addCommand(menu, name, QString::fromUtf8(english), {}, std::move(run));
  };

  // Edit menu: alignment, extend-or-trim and the typed sizes.
  miEdit->addSeparator();
  QMenu *miAlignment = miEdit->addMenu(caption("actAlignment", QStringLiteral("Alignment")));
  miAlignment->setObjectName(QStringLiteral("miAlignment"));
  // The menu's object name differs from the key of its caption, so the key is stored on the menu
  // itself. The two menus captioned Alignment need different object names but share this one key.
  miAlignment->setProperty(kPhraseKeyProperty, QStringLiteral("actAlignment"));
  // This array and the next are read with the same index, so their orders must agree: index 4
  // joins actAlignMiddleH with TAlignment::MiddleH. A new alignment needs an entry in both and a
  // higher loop limit.
  const std::pair<const char *, const char *> alignNames[] = {
      {"actAlignLeft", "Align Left"},   {"actAlignRight", "Align Right"},
      {"actAlignTop", "Align Top"},     {"actAlignBottom", "Align Bottom"},
      {"actAlignMiddleH", "Align Middle Horizontally"}, {"actAlignMiddleV", "Align Middle Vertically"}};
  const TAlignment alignments[] = {TAlignment::Left, TAlignment::Right,   TAlignment::Top,
                                   TAlignment::Bottom, TAlignment::MiddleH, TAlignment::MiddleV};
  for (int i = 0; i < 6; ++i)
    add(miAlignment, alignNames[i].first, alignNames[i].second,
        [&ed, a = alignments[i]] { alignSelection(ed, a); });
  // The returned pointers are kept so that the selection's pop-up menu can show the same actions
  // further down.
  QAction *extendOrTrim = add(miEdit, "actExtendOrTrimLines", "Extend or tim two lines to intersection",
                              [&ed] { actExtendOrTrimLinesExecute(ed); });
  QAction *lineAngle = add(miEdit, "actEditLineAngle", "Change angle of two lines", [&ed] { actEditLineAngleExecute(ed); });
  QAction *shapeSize = add(miEdit, "actEditShapeSize", "Specify the size of the selected shape(s) by number",
                           [&ed] { actEditShapeSizeExecute(ed); });

  // Flips, symmetry and reversing; the window holds them so that their keys work.
  QAction *flipH = add(miEdit, "actFlipHorizontally", "Flip Horizontally", [&ed] { actFlipSelectedPathsExecute(ed, true); });
  QAction *flipV = add(miEdit, "actFlipVertically", "Flip Vertically", [&ed] { actFlipSelectedPathsExecute(ed, false); });
  QAction *symmetry = add(miEdit, "actLineSymmetry", "Symmetry", [&ed] { actLineSymmetryExecute(ed); });
  // The selection enables the symmetry button (and so the command) by the button's name.
  FActions[QStringLiteral("btnLineSymmetry")] = symmetry;
  // This action goes straight into the pop-up menu and not into a menu of the menu bar.
  QAction *reverse = add(pmForSelectedItems, "actReversePath", "Reverse Path Drawing Direction",
                         [&ed] { actReversePathExecute(ed); });
  // An action that sits only in a pop-up menu does not get its shortcut from the window, so the
  // window takes it as its own action too.
  addAction(reverse);

  // The selection's pop-up menu.
  pmForSelectedItems->addSeparator();
  QMenu *miRotation = pmForSelectedItems->addMenu(caption("miRotation", QStringLiteral("Rotation / Scaling")));
  miRotation->setObjectName(QStringLiteral("miRotation"));
  // The angle is in degrees and its sign gives the direction: positive turns clockwise, negative
  // counter-clockwise.
  add(miRotation, "actRotateCW1Deg", "Rotate 1 degree clockwise", [&ed] { rotateSelection(ed, 1.0f, true); });
  add(miRotation, "actRotateCW5Deg", "Rotate 5 degree clockwise", [&ed] { rotateSelection(ed, 5.0f, true); });
  add(miRotation, "actRotateCCW1Deg", "Rotate 1 degree counter-clockwise", [&ed] { rotateSelection(ed, -1.0f, true); });
  add(miRotation, "actRotateCCW5Deg", "Rotate 5 degree counter-clockwise", [&ed] { rotateSelection(ed, -5.0f, true); });
  add(miRotation, "actSpecifyRotationAngle", "Specify rotation angle", [&ed] { actSpecifyRotationAngleExecute(ed); });
  miRotation->addSeparator();
  // The factors multiply the current size, so a step up and a step down do not cancel out: 1.05
  // times 0.95 is 0.9975, which brings a length of 100 back as 99.75.
  add(miRotation, "actScaleUp1", "Scale up by 1%", [&ed] { scaleSelection(ed, 1.01f, 1.01f, true); });
  add(miRotation, "actScaleUp5", "Scale up by 5%", [&ed] { scaleSelection(ed, 1.05f, 1.05f, true); });
  add(miRotation, "actScaleDown1", "Scale down by 1%", [&ed] { scaleSelection(ed, 0.99f, 0.99f, true); });
  add(miRotation, "actScaleDown5", "Scale down by 5%", [&ed] { scaleSelection(ed, 0.95f, 0.95f, true); });
  // The three ratio commands share one function; the axes argument decides whether the width, the
  // height or both are scaled.
  add(miRotation, "actSpecifyScaleRatio", "Scale Selected Items With Specified Ratio",
      [&ed] { actSpecifyScaleRatioExecute(ed, TScaleAxes::Both); });
  add(miRotation, "actSpecifyScaleRatioHorizontally", "Scale Horizontally With Specified Ratio",
      [&ed] { actSpecifyScaleRatioExecute(ed, TScaleAxes::Horizontal); });
  add(miRotation, "actSpecifyScaleRatioVertically", "Scale Vertically With Specified Ratio",
      [&ed] { actSpecifyScaleRatioExecute(ed, TScaleAxes::Vertical); });
  miRotation->addSeparator();
  add(miRotation, "actSetAsRotationCenter",
      "Make mouse pointer position as the rotation/scaling center of the selected shapes",
      [&ed] { actSetAsRotationCenterExecute(ed); });
  add(miRotation, "actSetAsSnapPoint", "Set mouse pointer position as the snap point of the Selected Shapes",
      [&ed] { actSetAsRotationCenterExecute(ed); });
  miRotation->addSeparator();
  add(miRotation, "actMakeSelectedLineHorizontal", "Make the specified line horizontal",
      [&ed] { actMakeSelectedLineAxisExecute(ed, true); });
  add(miRotation, "actMakeSelectedLineVertical", "Make the specified line vertical",
      [&ed] { actMakeSelectedLineAxisExecute(ed, false); });
  QMenu *pmiAlignment = pmForSelectedItems->addMenu(caption("actAlignment", QStringLiteral("Alignment")));
  pmiAlignment->setObjectName(QStringLiteral("pmiAlignment"));
  pmiAlignment->setProperty(kPhraseKeyProperty, QStringLiteral("actAlignment"));
  // addActions takes the actions the other menu holds at this moment, so that menu has to be
  // filled first. Both then show the same QAction objects.
  pmiAlignment->addActions(miAlignment->actions());
  // The reverse action is already in this menu. Adding it again moves it to this place in the row
  // and does not make a second item.
  pmForSelectedItems->addActions({flipH, flipV, symmetry, reverse, extendOrTrim, lineAngle, shapeSize});

  // Bezier commands: the selection's submenu, the Tools menu's and the handle's menu.
  QMenu *miBezier = pmForSelectedItems->addMenu(caption("actBezierMenu", QStringLiteral("Bezier curve")));
  miBezier->setObjectName(QStringLiteral("miBezierMenu"));
  miBezier->setProperty(kPhraseKeyProperty, QStringLiteral("actBezierMenu"));
  // The flag selects the kind of smoothing: false for G1, where the curves share a tangent
  // direction at the joint, true for G2, where their curvature matches as well.
  QAction *g1 = add(miBezier, "actBezier_G1Smoothing", "Smooth Bezier Chain(G1)", [&ed] { actBezierSmoothingExecute(ed, false); });
  QAction *g2 = add(miBezier, "actBezier_G2Smoothing", "Smooth Bezier Chain(G2)", [&ed] { actBezierSmoothingExecute(ed, true); });
  QAction *support = add(miBezier, "actShowHideBeizerOffsetSupportLInes",
                         "Show/hide offset support of the selected Bezier lines",
                         [&ed] { actShowHideBezierOffsetSupportExecute(ed); });
  // The menu is made by hand because menuBar()->addMenu would append it after Help. insertMenu
  // does not take ownership, so the window is given as its parent.
  miTools = new QMenu(caption("miTools", QStringLiteral("&Tools")), this);
  miTools->setObjectName(QStringLiteral("miTools"));
  menuBar()->insertMenu(miHelp->menuAction(), miTools);
  QMenu *toolsBezier = miTools->addMenu(caption("actBezierMenu", QStringLiteral("Bezier curve")));
  toolsBezier->setProperty(kPhraseKeyProperty, QStringLiteral("actBezierMenu"));
  // The same action as in the selection's submenu, so both items change state together.
  toolsBezier->addAction(support);

  add(pmForBezierControlPoints, "actBezierCp_makeOpponentFlat",
      "Move the control point of the jointed Bezier curve to diagonal position",
      [&ed] { adjustOpponentHandle(ed, TOpponentHandle::Flat); });
  add(pmForBezierControlPoints, "actBezierCp_makeOpponentSameLength",
      "Make the length of the control line of the jointed Bezier curve the same",
      [&ed] { adjustOpponentHandle(ed, TOpponentHandle::SameLength); });
  add(pmForBezierControlPoints, "actBezierCp_makeOpponentSymmetric",
      "Make the control point of the jointed Bezier curve symmetrical",
      [&ed] { adjustOpponentHandle(ed, TOpponentHandle::Symmetric); });
  pmForBezierControlPoints->addSeparator();
  // The smoothing commands are reused here, so the menu of a handle and that of the selection run
  // the same code.
  pmForBezierControlPoints->addActions({g1, g2});

  // The Home page: undo and redo, delete, clear all, copy and paste, the flips and the
  // symmetry command, then View All. Each button runs its command (and is enabled with it).
  if (QWidget *home = tabConTop->findChild<QWidget *>(QStringLiteral("tabTop_Home"))) {
    auto *row = new QHBoxLayout(home);
    row->setContentsMargins(6, 3, 6, 3);
    const auto command = [this](const char *name) { return findAction(QString::fromLatin1(name)); };
    // The order of the pairs is the order of the buttons from left to right. The names become
    // object names, by which the buttons can be found later; btnLineSymmetry is also the key
    // registered for the symmetry action above.
    for (auto [action, name] : {std::pair{command("actUndo"), "btnUndo"}, std::pair{command("actRedo"), "BtnRedo"},
                                std::pair{command("actDeleteSelectedShapes"), "btnDelete"},
                                std::pair{command("actClearAll"), "btnClearAll"},
                                std::pair{command("actCopyToClipboard"), "btnCopy"},
                                std::pair{command("actPasteFromClipboard"), "btnMain_Paste"},
                                std::pair{flipH, "btnFlipHorizontally"}, std::pair{flipV, "btnFlipVertically"},
                                std::pair{symmetry, "btnLineSymmetry"},
                                std::pair{command("actResetView"), "btnResetView"}}) {
      auto *button = new QToolButton(home);
      button->setObjectName(QString::fromLatin1(name));
      // The default action gives the button its text, icon and enabled state and keeps them up to
      // date, and a click triggers it. The button needs no handler of its own.
      button->setDefaultAction(action);
      row->addWidget(button);
    }
    // The stretch takes the spare width, which keeps the buttons together at the left.
    row->addStretch(1);
  }
}

// Shows the size dialog with the given values, opened at one tab, and returns what was entered, or
// nullopt if it was cancelled. frmChangeShapeSize must already exist, as it is used without a
// test.
std::optional<TShapeSizeValues> TfrmQuil::shapeSizeDialog(TShapeSizeTab tab, const TShapeSizeValues &values) {
  TfrmChangeShapeSize &d = *frmChangeShapeSize;
  // The unit comes before the values, because setBoxMm has to know which unit the boxes show.
  d.setUnitMode(FEditor->options());
  // The boxes of all the tabs are filled, whichever one opens, because all of them are read back
  // at the end. A box the user never visits then returns the value it was given and not one left
  // from an earlier use.
  d.setBoxMm(d.nbLineLength, values.LineLength);
  // Angles do not depend on the length unit, so they go in and out directly, without the
  // conversion that the lengths need.
  d.nbLineAngle->setValue(values.LineAngle);
  d.setBoxMm(d.nbEllipseXlen, values.EllipseWidth);
  d.nbArcAngle->setValue(values.ArcSweep);
  d.setBoxMm(d.nbArcRadius, values.ArcRadius);
  // Indexed by the numeric value of TShapeSizeTab, as is the focus array below, so both must
  // follow the order of that enum.
  const TfrmChangeShapeSize::TTab tabs[] = {TfrmChangeShapeSize::TTab::LineLength, TfrmChangeShapeSize::TTab::LineAngle,
                                            TfrmChangeShapeSize::TTab::Ellipse, TfrmChangeShapeSize::TTab::Arc};
  d.showTab(tabs[static_cast<int>(tab)]);
  // The box that gets the focus when the dialog opens. The arc tab has two boxes and starts in the
  // angle, so nbArcRadius is not listed.
  TNumberBox *focus[] = {d.nbLineLength, d.nbLineAngle, d.nbEllipseXlen, d.nbArcAngle};
  focus[static_cast<int>(tab)]->setFocus();
  // Nothing is read from the boxes after a cancel, so the caller can tell it from an accepted
  // dialog whose values did not change.
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  TShapeSizeValues result;
  // Reads the lengths back through boxMm, the counterpart of setBoxMm, so the caller gets them in
  // the same unit in which it passed them in.
  result.LineLength = float(d.boxMm(d.nbLineLength));
  result.LineAngle = float(d.nbLineAngle->Value());
  result.EllipseWidth = float(d.boxMm(d.nbEllipseXlen));
  result.ArcSweep = float(d.nbArcAngle->Value());
  result.ArcRadius = float(d.boxMm(d.nbArcRadius));
  return result;
}

}  // namespace quillon
