#include "tools/tool_dispatch.h"

#include "construct/radial_repeat.h"
#include "edit/notch.h"
#include "edit/trim.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "tools/status_info.h"
#include "shell/undo.h"
#include "tools/draw_tools.h"
#include "tools/mark_tools.h"
#include "model/draw_palette.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "platform/wait_cursor.h"

#include <memory>

namespace quillon {

void dispatchToolClick(TEditor &editor, TPointF pt, bool same, TShiftState Shift) {
  const bool mandala = editor.display().IsRadialRepeatMode;
  std::vector<TPointF> &points = editor.tool().Clicked_Points;
  const TPenState &pen = editor.pen();
  switch (editor.tool().FTool) {
    // One case per drawing tool, in the order the tools are tried: Bezier, line,
    // rectangle, ellipse, centre line, dimension, dot, arc, trim. In radial-repeat mode
    // the Bezier, line, rectangle, ellipse and arc tools make their shape in every
    // section instead, with the hourglass showing while the copies are made.
    case TTool::Bezier:
      if (same) break;
      if (mandala && points.size() == 3) {
        const TWaitCursor wait;
        const TPointF p0 = points[0], p1 = points[1], p2 = points[2];
        createMandalaBezierCopies(editor, p0, p1, p2, pt, true, getCurrentPaletteIndex(pen), pen.FCurrentColor,
                                  pen.FCurrentThickness, pen.FCurrentDash, false);
      } else {
        commitBezierTool(editor, pt, true, true, true);
      }
      editor.pointer().FShapeCreated = true;
      break;
    case TTool::Line:
      if (same) break;
      if (mandala && points.size() == 1) {
        const TWaitCursor wait;
        const TPointF first = points[0];
        TPointF end = pt;
        if (hasShift(Shift) || editor.panel().rbLineHorizontal) end = constrainWithShift(editor, first, end);
        // The side panel's angle and length shape the drawn line; its copies are its turns.
        end = applyLineToolInput(editor, first, end).End;
        createMandalaLineCopies(editor, first, end, true, getCurrentPaletteIndex(pen), pen.FCurrentColor,
                                pen.FCurrentThickness, pen.FCurrentDash, false);
        editor.snap().FSnapPoints.clear();
      } else {
        commitLineOrRectTool(editor, pt, false, Shift, false, true, true, true);
      }
      editor.pointer().FShapeCreated = true;
      break;
    case TTool::Rect:
      if (same) break;
      if (mandala && points.size() == 1) {
        const TWaitCursor wait;
        const TPointF first = points[0], corner = applyRectSizeInput(editor, pt);
        // A rectangle without width or height is a line, as the tool makes it.
        if (round2(first.X) == round2(corner.X) || round2(first.Y) == round2(corner.Y))
          createMandalaLineCopies(editor, first, corner, true, getCurrentPaletteIndex(pen), pen.FCurrentColor,
                                  pen.FCurrentThickness, pen.FCurrentDash, false);
        else
          createMandalaRectCopies(editor, first, corner, true, false);
      } else {
        commitLineOrRectTool(editor, pt, true, Shift, false, true, true, true);
        editor.ui().refreshCanvas();
      }
      editor.pointer().FShapeCreated = true;
      break;
    case TTool::Circle:
      if (same) break;
      if (mandala && points.size() == 1) {
        const TWaitCursor wait;
        // The tool's shapes are templates: a circle is repeated as an ellipse, the
        // quarters of an ellipse as Bezier curves; then they go.
        std::vector<std::unique_ptr<TQN_Path>> made;
        for (TQN_Path *s : commitEllipseTool(editor, pt, Shift, true, false, true)) made.emplace_back(s);
        for (std::size_t i = 0; i < made.size(); ++i) {
          TQN_Path &s = *made[i];
          s.SetSelected(false);
          const bool last = i + 1 == made.size();
          if (s.isKind(TShapeKind::Ellipse))
            createMandalaEllipseCopies(editor, s, last, false);
          else
            createMandalaBezierCopies(editor, s.StartPt(), s.BezierCp1(), s.BezierCp2(), s.EndPt(), last, s.FPalletIndex,
                                      s.FColor, s.FThickness, s.FDash, false);
        }
      } else if (!commitEllipseTool(editor, pt, Shift, true, true, false).empty()) {
        commandFinished(editor);
      }
      editor.ui().refreshCanvas();
      editor.pointer().FShapeCreated = true;
      break;
    case TTool::CenterLine:
      if (same) break;
      editor.pointer().FShapeCreated = commitCenterLineTool(editor, pt, Shift, false);
      updateSelectionInfo(editor);
      editor.ui().refreshCanvas();
      break;
    case TTool::DimensionLine:
      if (same || (Shift & ~ssLeft) != 0) break;
      editor.pointer().FShapeCreated = commitDimensionTool(editor, pt, Shift);
      updateSelectionInfo(editor);
      editor.ui().refreshCanvas();
      break;
    case TTool::Dot:
      if (same) break;
      commitDotTool(editor, pt, true);
      editor.pointer().FShapeCreated = true;
      break;
    case TTool::Arc:
      if (same) break;
      if (mandala && points.size() == 2) {
        const TWaitCursor wait;
        std::unique_ptr<TQN_Path> arc(commitArcTool(editor, pt, true, true, editor.panel().rbArc_R,
                                                    editor.panel().rbArc_HalfMoonRatio, editor.panel().rbArc_3_points));
        if (arc) createMandalaArcCopies(editor, *arc, true, false);
      } else {
        commitArcTool(editor, pt, true, false, editor.panel().rbArc_R, editor.panel().rbArc_HalfMoonRatio,
                      editor.panel().rbArc_3_points);
      }
      editor.pointer().FShapeCreated = true;
      break;
    case TTool::Trimming: {
      // With the notch mode ticked the click goes to the notch tool. The hourglass shows
      // while the click cuts (its intersections and undo state are taken meanwhile).
      {
        const TWaitCursor wait;
        editor.pointer().FShapeCreated =
            editor.tool().FIsNotchMode ? notchClick(editor, pt) : trimAtPoint(editor, pt);
      }
      editor.ui().refreshCanvas();
      break;
    }
    default: break;
  }
}

}  // namespace quillon
