/*
 * Turns the selection and the pointer position into the text of the information lines and the
 * status bar, and works out which selection commands are enabled. The line texts live in the
 * editor's status state: the setters and fillers here change that stored copy, and showInfoTexts
 * hands it to the UI. updateSelectionInfo is the main path: it applies the command states,
 * rewrites the lines for the current selection, lets a held command reply replace the ID line, and
 * then shows the result. The order matters, because later steps prefix or overwrite what earlier
 * ones wrote.
 */
#include "tools/status_info.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "edit/closed_chains.h"
#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/number_text.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/layer_list.h"
#include "shell/length_units.h"
#include "shell/options.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "tools/hit_test.h"
#include "shell/view_transform.h"
#include "tools/snapping.h"

namespace quillon {

namespace {

const TLengthFormatSettings &lengthFormat(const TEditor &editor) { return editor.options().LengthFormatSettings; }

QString withUnit(const TEditor &editor, double mm) { return lengthWithUnit(editor, mm); }

QString hexColor(TAlphaColor c) { return QString::fromStdString(colorToHexARGB(c)); }

// " Palette=3; Color=FFFFFFFF; " without the leading blank.
QString paletteAndColor(const TQN_Path &shape) {
  // The stored index counts from 0 and the text from 1, so index 2 reads "Palette=3".
  return QStringLiteral("Palette=") + QString::number(shape.FPalletIndex + 1) + QStringLiteral("; Color=") +
         hexColor(shape.FColor) + QStringLiteral("; ");
}

// Decides which selected shapes count towards the total in updateSelectionInfo. Texts, free
// outlines, dots and holes do not, so a selection made up of those alone gets no length lines.
bool hasLength(const TQN_Path &shape) {
  return shape.isKind(TShapeKind::Bezier) || shape.isKind(TShapeKind::Line) || shape.isKind(TShapeKind::Ellipse) ||
         shape.isKind(TShapeKind::Arc);
}

bool isLine(const TQN_Path *shape) { return shape && shape->isKind(TShapeKind::Line); }

// The direction of a line away from a joint at p.
TPointF awayFrom(const TQN_Path &line, TPointF p) {
  // The end point is matched with zero tolerance; at other positions, a crossing in mid-line
  // included, the direction runs from start to end. For the line (0,0)-(10,0), p = (10,0) gives
  // (-10,0), while p = (0,0) and p = (4,0) both give (10,0).
  if (isSamePoint(p, line.EndPt(), 0.0f)) return line.StartPt() - line.EndPt();
  return line.EndPt() - line.StartPt();
}

}  // namespace

// The status-line code's hold on the editor's part of it (TStatusInfoState).
struct TStatusInfoAccess {
  static TInfoTexts &texts(TEditor &editor) { return editor.statusInfo().FTexts; }
  static void setSelectionCount(TEditor &editor, int count) { editor.statusInfo().FSelectionCount = count; }
  static void setInfoShapeID(TEditor &editor, int id) { editor.statusInfo().FInfoShapeID = id; }
  static void keepPrickingReport(TEditor &editor) { editor.statusInfo().FShowsPrickingReport = true; }
  // Stores the reply together with the IDs it answered, so that keepHeldReply can later tell
  // whether the selection has changed.
  static void holdReply(TEditor &editor, const QString &text, std::vector<int> selection) {
    TStatusInfoState &state = editor.statusInfo();
    state.FHoldsReply = true;
    state.FReply = text;
    state.FReplySelection = std::move(selection);
  }
  static const QString &reply(const TEditor &editor) { return editor.statusInfo().FReply; }
  static const std::vector<int> &replySelection(const TEditor &editor) { return editor.statusInfo().FReplySelection; }
  // Clears the flag alone; the old text and IDs stay until the next holdReply. Readers must
  // therefore test holdsReply() first, as keepHeldReply does.
  static void dropReply(TEditor &editor) { editor.statusInfo().FHoldsReply = false; }
};

namespace {
using A = TStatusInfoAccess;

// The IDs of the selected shapes, dots and holes included, in document order.
std::vector<int> selectedIDs(const TEditor &editor) {
  std::vector<int> ids;
  for (const TQN_Path *s : getSelectedPaths(editor, false, false)) ids.push_back(s->ID());
  return ids;
}

// A held reply stays on the ID line while the selection is the one it answered.
void keepHeldReply(TEditor &editor) {
  // The ID lists must match in length and order: a reply given for 3, 7 is dropped once 3, 7, 9
  // are selected, and selecting 3, 7 again does not bring it back. Call this after the ID line has
  // been written, since it replaces that line.
  if (!editor.statusInfo().holdsReply()) return;
  if (selectedIDs(editor) == A::replySelection(editor))
    A::texts(editor).ID = A::reply(editor);
  else
    A::dropReply(editor);
}
}  // namespace

QString lengthWithUnit(const TEditor &editor, double mm) { return FormatLength(mm, lengthFormat(editor), true); }

TInfoTexts infoTextsOf(const TEditor &editor) { return editor.statusInfo().texts(); }

void showInfoTexts(TEditor &editor) { editor.ui().showInfo(infoTextsOf(editor)); }

// This setter and the three after it change the stored text without telling the UI; call
// showInfoTexts once the lines are complete.
void setInfoIDText(TEditor &editor, const QString &text) { A::texts(editor).ID = text; }
void setInfoRangeText(TEditor &editor, const QString &text) { A::texts(editor).Range = text; }
void setInfoLengthText(TEditor &editor, const QString &text) { A::texts(editor).Length = text; }
void setInfoNumOfStitchesText(TEditor &editor, const QString &text) { A::texts(editor).NumOfStitches = text; }
void keepPrickingReport(TEditor &editor) { A::keepPrickingReport(editor); }

// Holding the reply, besides writing it, lets it survive the next updateSelectionInfo, which
// rewrites the ID line. A reply given with nothing selected is held too, for as long as the
// selection stays empty.
void showCommandReply(TEditor &editor, const QString &text) {
  A::holdReply(editor, text, selectedIDs(editor));
  A::texts(editor).ID = text;
  showInfoTexts(editor);
}

// Passes each command's name and state to f. A member added to TSelectionActions reaches the
// callback only if it gets a line here as well.
void TSelectionActions::forEach(const std::function<void(const QString &, bool)> &f) const {
  const auto put = [&](const char *name, bool value) { f(QString::fromLatin1(name), value); };
  // An unset optional is skipped rather than reported as false, so f hears nothing about that
  // command.
  const auto maybe = [&](const char *name, const std::optional<bool> &value) {
    if (value) put(name, *value);
  };
  put("actConvertToPath", actConvertToPath);
  put("actCountNumOfStitchingHolesOnSelectedPaths", actCountNumOfStitchingHolesOnSelectedPaths);
  put("actCopyToClipboard", actCopyToClipboard);
  put("actCutToClipboard", actCutToClipboard);
  put("actFlipHorizontally", actFlipHorizontally);
  put("actFlipVertically", actFlipVertically);
  put("actDeleteSelectedShapes", actDeleteSelectedShapes);
  put("actAlignLeft", actAlignLeft);
  put("actAlignRight", actAlignRight);
  put("actAlignTop", actAlignTop);
  put("actAlignBottom", actAlignBottom);
  put("actAlignMiddleH", actAlignMiddleH);
  put("actAlignMiddleV", actAlignMiddleV);
  put("actDeleteStitchingHolesOnSelectedPaths", actDeleteStitchingHolesOnSelectedPaths);
  put("actPasteFromClipboard", actPasteFromClipboard);
  put("actConvertArcToBezier", actConvertArcToBezier);
  put("actSeparateTemplateIntoShapes", actSeparateTemplateIntoShapes);
  put("actChangeStitchingHoleShape", actChangeStitchingHoleShape);
  put("actSelectNextStitchingHole", actSelectNextStitchingHole);
  put("actEndsStitchHere", actEndsStitchHere);
  put("actUndo", actUndo);
  put("actRedo", actRedo);
  put("btnLineSymmetry", btnLineSymmetry);
  put("actUngroup", actUngroup);
  put("actCreateGroup", actCreateGroup);
  put("actLeatherSim_RotateImage", actLeatherSim_RotateImage);
  put("actSim_ZoomIn1pct", actSim_ZoomIn1pct);
  put("actSim_ZoomIn5pct", actSim_ZoomIn5pct);
  put("actSim_ZoomOut1pct", actSim_ZoomOut1pct);
  put("actSim_ZoomOut5pct", actSim_ZoomOut5pct);
  put("actSim_ResetZoom", actSim_ResetZoom);
  put("actShowHideBeizerOffsetSupportLInes", actShowHideBeizerOffsetSupportLInes);
  put("actExtendOrTrimLines", actExtendOrTrimLines);
  put("actEditLineAngle", actEditLineAngle);
  put("actMirrorMandalaItem", actMirrorMandalaItem);
  put("actLayer_ActivateLayerOfSelectedShape", actLayer_ActivateLayerOfSelectedShape);
  put("actLayer_MoveSelectedShapesToTheLayerBelow", actLayer_MoveSelectedShapesToTheLayerBelow);
  put("actLayer_DuplicateSelectedShapesOnBelowLayer", actLayer_DuplicateSelectedShapesOnBelowLayer);
  maybe("actSimulateWithLeatherPicture", actSimulateWithLeatherPicture);
}

// Besides returning the states, this stores the current selection count in the editor, which is
// why it takes the editor non-const.
TSelectionActions computeSelectionActions(TEditor &editor) {
  TSelectionActions a;
  const std::vector<TQN_Path *> paths = getSelectedPaths(editor, false, false);
  A::setSelectionCount(editor, countSelected(editor, false, false));
  const std::size_t n = paths.size();

  a.actConvertToPath = a.actCountNumOfStitchingHolesOnSelectedPaths = a.actCopyToClipboard = a.actCutToClipboard =
      a.actFlipHorizontally = a.actFlipVertically = a.actDeleteSelectedShapes = n > 0;
  a.actAlignLeft = a.actAlignRight = a.actAlignTop = a.actAlignBottom = a.actAlignMiddleH = a.actAlignMiddleV = n > 1;
  a.actDeleteStitchingHolesOnSelectedPaths = true;
  // Paste is always offered; with nothing to paste it says so.
  a.actPasteFromClipboard = true;

  // Receives a count the call has to deliver; for arcs and free outlines the boolean result alone
  // is used.
  int count = 0;
  a.actConvertArcToBezier = countSelectedOfKind(editor, TShapeKind::Arc, count);
  a.actSeparateTemplateIntoShapes = countSelectedOfKind(editor, TShapeKind::Other, count);
  int holes = 0;
  const bool anyHole = countSelectedOfKind(editor, TShapeKind::Hole, holes);
  // The pricking-iron page of the right-hand panel is the one the stitching tool shows.
  a.actChangeStitchingHoleShape = anyHole || editor.tool().FTool == TTool::Stitch;
  // These two need exactly one selected hole, so with two holes selected both are off.
  a.actSelectNextStitchingHole = a.actEndsStitchHere = holes == 1;

  const bool tracingImageTool = editor.tool().FTool == TTool::TracingImage;
  a.actUndo = canUndo(editor) || tracingImageTool;
  a.actRedo = canRedo(editor) || tracingImageTool;
  // A second shape must exist in the document: selecting its sole shape leaves this off.
  a.btnLineSymmetry = n > 0 && editor.doc().PathList().Count() > 1;

  // A group counts as one item however many of its members are selected. Two shapes of group 4
  // make 0 + 1 = 1, too few to group; adding one ungrouped shape makes 1 + 1 = 2, which is enough.
  int loose = 0;
  std::set<int> groups;
  bool catalogFill = false, bezier = false, radialRepeat = false;
  for (const TQN_Path *s : paths) {
    if (s->FGroupID >= 1)
      groups.insert(s->FGroupID);
    else
      ++loose;
    catalogFill = catalogFill || !s->FCatalogGUID.isEmpty();
    bezier = bezier || s->isKind(TShapeKind::Bezier);
    radialRepeat = radialRepeat || s->FMandalaID > 0;
  }
  a.actUngroup = !groups.empty();
  a.actCreateGroup = loose + int(groups.size()) >= 2;
  a.actLeatherSim_RotateImage = a.actSim_ZoomIn1pct = a.actSim_ZoomIn5pct = a.actSim_ZoomOut1pct =
      a.actSim_ZoomOut5pct = a.actSim_ResetZoom = catalogFill;
  a.actShowHideBeizerOffsetSupportLInes = bezier;
  // The size test comes first because it guards the two element accesses.
  a.actExtendOrTrimLines = a.actEditLineAngle = n == 2 && isLine(paths[0]) && isLine(paths[1]);
  a.actMirrorMandalaItem = radialRepeat;

  // Filled by the call but not used. The answer depends on what lies under the last pointer
  // position, not on the selection.
  TQN_Path *other = nullptr;
  a.actLayer_ActivateLayerOfSelectedShape =
      shapeOnOtherLayerAt(editor, editor.pointer().FLastMousePos.X, editor.pointer().FLastMousePos.Y, other);
  // The leather picture needs the first selected shape on a closed chain.
  if (n > 0) a.actSimulateWithLeatherPicture = !getClosedChain(editor.doc().PathList(), paths[0]).empty();
  // The two layer-below commands need a selection and a row below the selected row of
  // the layer list.
  const TLayerListState &layers = editor.layers();
  // The sign test must precede the cast: -1 converted to size_t and increased by 1 wraps to 0,
  // which would pass as a row below. With three rows, Selected = 1 gives 2 < 3 and is on, while
  // the last row, 2, gives 3 < 3 and is off.
  a.actLayer_MoveSelectedShapesToTheLayerBelow = a.actLayer_DuplicateSelectedShapesOnBelowLayer =
      n >= 1 && layers.Selected >= 0 && std::size_t(layers.Selected) + 1 < layers.Rows.size();
  return a;
}

void updateSelectionInfo(TEditor &editor) {
  const TSelectionActions actions = computeSelectionActions(editor);
  editor.ui().applySelectionActions(actions);

  const std::vector<TQN_Path *> paths = getSelectedPaths(editor, false, false);
  // A selection takes the lines over from the last pricking's report.
  if (!paths.empty()) editor.statusInfo().endPrickingReport();
  int m = 0;
  double total = 0.0;
  const TQN_Path *described = nullptr;  // the shape the ID, range and length lines describe
  // With shapes 4, 7 and 9, all having a length, and 7 last shown, described goes 4, then 7, and
  // stays there; with none of them last shown it ends at 9. The remembered shape is tested before
  // hasLength, so one without a length can still be described when another selected shape has one.
  for (const TQN_Path *s : paths) {
    if (editor.statusInfo().infoShapeID() >= 0 && s->ID() == editor.statusInfo().infoShapeID()) described = s;
    if (!hasLength(*s)) continue;
    ++m;
    total += double(s->calcTotalLength());
    if (!described || described->ID() != editor.statusInfo().infoShapeID()) described = s;
  }
  // A positive m also guarantees that described is set, because the first shape with a length
  // fills it if it is still null.
  if (m > 0) {
    // The lines describe the selection as it is now (after a drag, a paste, a change of
    // line type): the shape last shown while it stays selected, else the last selected
    // shape with a length.
    fillShapeInfo(editor, *described);
    // Must follow fillShapeInfo, which writes the ID line afresh and would erase the angle.
    prefixLineAngle(editor);
  }
  // For a single shape the total would only repeat the Length line.
  if (m == 1) {
    A::texts(editor).TotalLength.clear();
  } else if (m > 1) {
    A::texts(editor).TotalLength = QStringLiteral("Total Length=") + withUnit(editor, total) + QStringLiteral("  ");
  } else {
    A::texts(editor).ID.clear();
    A::texts(editor).Range.clear();
    A::texts(editor).TotalLength.clear();
    // A pricking report owns these two lines and must outlive a refresh with nothing selected. A
    // non-empty selection has already ended the report above.
    if (!editor.statusInfo().showsPrickingReport()) {
      A::texts(editor).Length.clear();
      A::texts(editor).NumOfStitches.clear();
    }
    // Shapes without a length, such as a hole, still get identified: the last one's ID and colour
    // go on the range line, provided it has a palette index.
    if (!paths.empty() && paths.back()->FPalletIndex >= 0) {
      const TQN_Path &last = *paths.back();
      A::texts(editor).Range = QStringLiteral("ID=") + QString::number(last.ID()) + QStringLiteral("; ") +
                          paletteAndColor(last);
    }
  }
  // Comes after all the writes to the ID line and before the display, so a held reply has the last
  // word.
  keepHeldReply(editor);
  showInfoTexts(editor);
}

// Remembering the ID makes later calls of updateSelectionInfo keep describing this shape while it
// stays selected, instead of moving on to the last one.
void showShapeInfo(TEditor &editor, const TQN_Path &shape) {
  fillShapeInfo(editor, shape);
  A::setInfoShapeID(editor, shape.ID());
  showInfoTexts(editor);
}

// Rewrites the stored ID, Range and Length texts and leaves TotalLength and NumOfStitches alone.
// Nothing is displayed until showInfoTexts runs.
void fillShapeInfo(TEditor &editor, const TQN_Path &shape) {
  // The count of the selected shapes when there are others besides this one. (Counted
  // now: the shape shown is usually one of them already, so adding one to the last count
  // told "(Sel=2)" for a single selected line.)
  A::setSelectionCount(editor, countSelected(editor, false, false));
  const int selected = editor.statusInfo().selectionCount();
  const QString prefix =
      selected > 1 ? QStringLiteral("(Sel=") + QString::number(selected) + QStringLiteral(") ") : QString();
  A::texts(editor).ID = prefix + QStringLiteral("ID=") + QString::number(shape.ID()) + QStringLiteral("; ");

  if (!shape.isKind(TShapeKind::Ellipse)) {
    // The range always in decimal inches when inches are shown.
    TLengthFormatSettings decimal = lengthFormat(editor);
    // Set on a local copy, so the user's inch display option keeps its value for the lengths
    // below.
    decimal.InchDisplayMode = idmDecimal;
    const auto coord = [&](float v) { return FormatLength(v, decimal, false, true); };
    A::texts(editor).Range = QStringLiteral("Range=(") + coord(shape.StartPt().X) + QStringLiteral(", ") +
                        coord(shape.StartPt().Y) + QStringLiteral(")-(") + coord(shape.EndPt().X) +
                        QStringLiteral(", ") + coord(shape.EndPt().Y) + QStringLiteral("); ");
    if (shape.isKind(TShapeKind::Arc)) {
      // An arc's Width is its radius, whereas an ellipse's is its full diameter. The sweep loses
      // its sign, so -90 reads "90.0deg".
      A::texts(editor).Length = QStringLiteral("R=") + withUnit(editor, shape.Width()) + QStringLiteral(", ") +
                           QString::asprintf("%.1f", std::fabs(double(shape.SweepAngle()))) +
                           QStringLiteral("deg, ") + editor.tr(QStringLiteral("rounddist")) +
                           withUnit(editor, shape.calcTotalLength()) + QStringLiteral(" ");
    } else {
      A::texts(editor).Length =
          QStringLiteral("Length=") + withUnit(editor, shape.calcTotalLength()) + QStringLiteral("; ");
    }
  } else {
    // Sides within 0.01 mm of each other count as a circle and show one diameter: 20 by 20.005
    // does, while 20 by 20.02 shows dx and dy.
    const QString size = std::fabs(double(shape.Width()) - double(shape.Height())) <= 0.01
                             ? withUnit(editor, shape.Width())
                             : QStringLiteral("dx=") + withUnit(editor, shape.Width()) + QStringLiteral(";dy=") +
                                   withUnit(editor, shape.Height()) + QStringLiteral("; ");
    A::texts(editor).Length = editor.tr(QStringLiteral("diameter")) + size + QStringLiteral("; ") +
                         editor.tr(QStringLiteral("rounddist")) + withUnit(editor, shape.calcTotalLength()) +
                         QStringLiteral(" ");
    // The palette text below is appended, so the previous shape's range has to be removed here;
    // the other branch does so by assigning.
    A::texts(editor).Range.clear();
  }
  A::texts(editor).Range += QStringLiteral(" ") + paletteAndColor(shape);
}

void showLineAngleInfo(TEditor &editor) {
  if (prefixLineAngle(editor)) showInfoTexts(editor);
}

// Returns whether an angle was added. It prepends to the existing ID text, so that text must be
// freshly written: a second call without a refill would put the angle there twice.
bool prefixLineAngle(TEditor &editor) {
  if (countSelected(editor, false, false) != 2) return false;
  std::vector<const TQN_Path *> selected;
  for (const TQN_Path *s : editor.doc().PathList())
    if (s->FSelected) selected.push_back(s);
  if (selected.size() != 2 || !isLine(selected[0]) || !isLine(selected[1])) return false;

  bool changed = false;
  for (const TIntersection *ict : editor.doc().intersections()) {
    // An intersection may lack a path, so both are tested before use. As exactly two lines are
    // selected, requiring both paths to be selected picks out where those two meet.
    if (!ict->FPath1 || !ict->FPath2 || !ict->FPath1->FSelected || !ict->FPath2->FSelected) continue;
    // Both directions point out of the joint, so the angle is that of the corner. Lines
    // (0,0)-(10,0) and (10,0)-(20,0) give (-10,0) and (10,0), opposite directions, where plain
    // start-to-end vectors would coincide.
    const TPointF d1 = awayFrom(*ict->FPath1, ict->FPoint);
    const TPointF d2 = awayFrom(*ict->FPath2, ict->FPoint);
    QString &id = A::texts(editor).ID;
    id = QString::asprintf("Angle=%.2f degree, ", double(calcAngleBetween(d1, d2))) + id;
    changed = true;
  }
  return changed;
}

QString statusBarText(const TEditor &editor, float x, float y) {
  TPointF pos;
  QString marker;
  // While a sticky point exists, its stored position is shown and x and y are ignored.
  if (editor.snap().FStickyExists) {
    pos = editor.snap().FStickyPoint;
    marker = QStringLiteral("<Sticky>");
  } else {
    // Converted without snapping, so a nearby snap target does not alter the position shown.
    pos = virtualToRealXY(editor, x, y, false);
  }
  const QString pending = pendingChangesText(editor);
  if (!pending.isEmpty()) marker += QStringLiteral(";  ") + pending;

  // Cuts the scale to two decimals without rounding up: 1.239 becomes 123.9, then 123, then 1.23.
  const double scale = std::trunc(double(editor.view().FScale) * 100.0) / 100.0;
  return QStringLiteral("Scale ") + QString::fromStdString(formatGeneral15(scale)) + QStringLiteral(", Pos: ") +
         FormatPoint(pos.X, pos.Y, lengthFormat(editor)) + marker;
}

void updateStatusBar(TEditor &editor, float x, float y) { editor.ui().setStatusText(statusBarText(editor, x, y)); }

void showHeldMessage(TEditor &editor, const QString &text) {
  // The deadline uses the steady clock, so a change of the system time neither shortens nor
  // prolongs the hold.
  editor.ui().holdStatusText(text, std::chrono::steady_clock::now() + kHeldMessageTime);
}

void endHeldMessage(TEditor &editor) { editor.ui().endHeldStatusText(); }

// Lets write set the status text by ordinary calls, then reads that text back and holds it. It
// must therefore be set before write returns. An empty function throws when called, by which time
// the earlier hold has already ended.
void holdWrittenMessage(TEditor &editor, const std::function<void()> &write) {
  endHeldMessage(editor);
  write();
  showHeldMessage(editor, editor.ui().statusText());
}

}  // namespace quillon
