#include "tools/tool_change.h"

#include "construct/radial_repeat.h"
#include "shell/command_end.h"
#include "shell/deletion.h"

#include <array>

#include "construct/tangent_scene_tool.h"
#include "edit/drawing_check.h"
#include "model/tracing_image.h"
#include "render/paint.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "shell/selection.h"
#include "stitching/sewing_order.h"
#include "tools/dragging.h"
#include "tools/status_info.h"
#include "shell/undo.h"

namespace quillon {

namespace {

struct TToolRow {
  TTool Tool;
  char HotKey;
  TRibbonTab RibbonTab;
};

// The tool bar in order, with the hot key of each button's hint and the ribbon tab that
// choosing the tool shows.
constexpr std::array<TToolRow, kToolCount> kTools = {{
    {TTool::Select, 'A', TRibbonTab::Home},
    {TTool::Dot, 'D', TRibbonTab::Home},
    {TTool::Line, 'L', TRibbonTab::Line},
    {TTool::Bezier, 'B', TRibbonTab::Home},
    {TTool::Circle, 'E', TRibbonTab::Ellipse},
    {TTool::Rect, 'R', TRibbonTab::Rect},
    {TTool::Stitch, 'P', TRibbonTab::Pricking},
    {TTool::Mentori, 'X', TRibbonTab::Mentori},
    {TTool::Offset, 'O', TRibbonTab::Offset},
    {TTool::TracingImage, 'W', TRibbonTab::TracingImage},
    {TTool::CenterLine, 'C', TRibbonTab::CenterLine},
    {TTool::DistMarkLine, 'M', TRibbonTab::DistMarking},
    {TTool::Text, 'T', TRibbonTab::Text},
    {TTool::Arc, 'V', TRibbonTab::Arc},
    {TTool::Trimming, '!', TRibbonTab::Trimming},
    {TTool::DimensionLine, '#', TRibbonTab::Dimension},
    {TTool::Mandala, 'Q', TRibbonTab::Home},
    {TTool::LeatherSimulator, 'U', TRibbonTab::Home},
}};

const TToolRow &rowOf(TTool tool) { return kTools[static_cast<std::size_t>(tool)]; }

// Runs the switch for the button that is down; `sender` is the button that was clicked.
void runToolChange(TEditor &editor, std::optional<TTool> sender) {
  const TTool tool = editor.tool().FTool;

  // 1. Ends what the previous tool left behind: pasted shapes stay where they are.
  dropPastedShapes(editor);
  flushPendingSnapshots(editor);
  editor.tool().FIsNotchMode = false;
  if (isTangentCircleMode(editor)) chkTangentCircleModeChange(editor, false);
  // The catalog export's enabling follows the tool in the window (showToolPanels).
  editor.tool().FShowDblClickLilneTypeChangeWarning = false;
  editor.tool().FSplitNotSelectedWarning = false;

  applyLeatherSimulatorMode(editor, tool == TTool::LeatherSimulator);
  // The thread legend shows with the leather simulator only: without it no row stays
  // highlighted.
  if (tool != TTool::LeatherSimulator) editor.display().FThreadListHover = -1;
  // The leather simulator shows the thread along the sewing order: a broken one is put
  // right as it opens, without an undo step or a change mark.
  if (tool == TTool::LeatherSimulator) repairStitchOrderOnView(editor);
  // Only the tracing tool moves an image's pivot: away from it none is dragged or hovered
  // (the drawing box's next frame gives the pointer its default cursor back).
  if (tool != TTool::TracingImage) {
    editor.tracingImages().FDraggingPivot = nullptr;
    editor.tracingImages().FPivotHover = false;
  }
  editor.tracingImages().deselectAll();

  if (tool != TTool::Text) finishTextEditing(editor);
  editor.tool().FIsCenterLineMode = false;
  // The red start mark of a measurement the marking tool began does not outlive it.
  discardTempDistMarkLine(editor);

  editor.display().FShow_intersections = !(tool == TTool::Select || tool == TTool::TracingImage || tool == TTool::Text ||
                                 tool == TTool::LeatherSimulator);

  editor.tool().Clicked_Points.clear();
  editor.snap().FSnapPoints.clear();
  editor.doc().clearStitchIntersections();

  // 2. The new tool's own step.
  TToolPanels panels;
  panels.Tool = tool;
  panels.RibbonTab = rowOf(tool).RibbonTab;
  switch (tool) {
    case TTool::Stitch:
      deselectAll(editor);
      panels.RightTab = TRightTab::PrickingIrons;
      editor.tool().FStitchingCount = 0;
      break;
    case TTool::Offset:
    case TTool::Text:
    case TTool::DistMarkLine:
      deselectAll(editor);
      break;
    case TTool::TracingImage:
      deselectAll(editor);
      // The chosen tracing image is the one the tool works on.
      if (TBackdrop *image = editor.tracingImages().chosen()) image->IsSelected = true;
      editor.ui().showTracingImages();
      break;
    case TTool::Trimming:
      deselectAll(editor);
      editor.tool().Clicked_Points.clear();
      editor.tool().FIsNotchMode = false;
      break;
    case TTool::DimensionLine:
      editor.display().FShowDimensionShapes = true;
      deselectAll(editor);
      break;
    case TTool::Mandala:
      // The mandala switch goes on; the first choice also centres the view on the repeat.
      editor.display().IsRadialRepeatMode = true;
      if (editor.tool().FRadialRepeatButtonTag == 0) centerViewOnMandala(editor);
      editor.tool().FRadialRepeatButtonTag = 1;
      deselectAll(editor);
      panels.RightTab = TRightTab::Mandala;
      break;
    case TTool::CenterLine:
      deselectAll(editor);
      editor.tool().Clicked_Points.clear();
      editor.tool().FIsCenterLineMode = true;
      break;
    case TTool::Mentori:
      // The corner-rounding mode: everything deselected, its own ribbon tab.
      deselectAll(editor);
      break;
    default: break;
  }

  editor.tool().FIsOffsetMode = tool == TTool::Offset;
  editor.tool().FIsMentoriMode = tool == TTool::Mentori;
  editor.tool().FIsStitchTool = tool == TTool::Stitch;

  panels.RightPanelVisible = tool == TTool::Stitch || tool == TTool::Mandala || editor.display().IsRadialRepeatMode;
  editor.ui().showToolPanels(panels);
  if (panels.RightPanelVisible) updateSelectionInfo(editor);
  editor.ui().refreshCanvas();

  // The select tool is never remembered, so Escape can return from it to the tool used last.
  if (sender && *sender != TTool::Select) editor.tool().FLastUsedTool = *sender;
  refreshDrawingCheck(editor);
}

}  // namespace

QString toolButtonHint(TTool tool, const QString &prefix) { return prefix + QChar::fromLatin1(rowOf(tool).HotKey); }

std::optional<TTool> toolOfHotKey(QChar key) {
  const QChar upper = key.toUpper();
  for (const TToolRow &row : kTools)
    if (upper == QChar::fromLatin1(row.HotKey)) return row.Tool;
  return std::nullopt;
}

void sbToolsClick(TEditor &editor, TTool tool) {
  editor.tool().FTool = tool;
  runToolChange(editor, tool);
}

void sbToolsClick(TEditor &editor) { runToolChange(editor, std::nullopt); }

void switchToSelectTool(TEditor &editor) { sbToolsClick(editor, TTool::Select); }

void resetToSelectTool(TEditor &editor) {
  // The hide-strokes box of the leather simulation is unticked here once it exists.
  if (editor.tool().FTool == TTool::Select) return;
  switchToSelectTool(editor);
}

void applyLeatherSimulatorMode(TEditor &editor, bool active) {
  // The hide-strokes box and its stroke hiding follow the mode once the leather simulation
  // exists.
  if (editor.options().ShowStitchPattern == active) return;
  editor.changeOptions().ShowStitchPattern = active;
  editor.panel().ShowStitchPattern = active;
  editor.ui().refreshCanvas();
}

}  // namespace quillon
