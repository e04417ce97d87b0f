/*
 * Runs the tangent command: it turns the selected circles and lines into an interactive scene and
 * the scene's result into new shapes. updateTangentTool counts the usable selection and builds a
 * two-shape or three-shape scene; pointer events and painting are passed to whichever scene
 * exists. On release the scene calls one of the onGeom handlers, which adds the shapes, closes the
 * panel and finishes the command. Since closing drops the scene while its own MouseUp is still
 * running, pointer calls are made under a SceneCall guard, which delays its destruction.
 */
#include "construct/tangent_scene_tool.h"

#include <cmath>
#include <numbers>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/new_shapes.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "tools/hit_test.h"
#include "tools/snapping.h"
#include "tools/status_info.h"
#include "tools/tool_change.h"

namespace quillon {

namespace {

// An ELLIPSE counts as a circle while its axes differ by at most this (mm).
constexpr float kCircleAxisTolerance = 0.001f;

// Returns false and leaves prim untouched for other shapes, including an oval ellipse. The radius
// is taken from the width, so 20.0005 by 20 mm becomes a circle of radius 10.00025.
bool primitiveOf(const TQN_Path &shape, TGeomPrimitive &prim) {
  if (shape.isKind(TShapeKind::Ellipse) && std::fabs(shape.Width() - shape.Height()) <= kCircleAxisTolerance) {
    prim = TGeomPrimitive::FromCircle(TGeomCircle::Create(shape.Center(), shape.Width() / 2.0));
    return true;
  }
  if (shape.isKind(TShapeKind::Line)) {
    prim = TGeomPrimitive::FromLine(TGeomLine::Create(shape.StartPt(), shape.EndPt()));
    return true;
  }
  return false;
}

template <class Scene>
void bindCoordinates(TEditor &editor, Scene &scene) {
  // The callbacks hold the editor by reference, so the editor has to outlive the scene.
  scene.OnGetVirtualPos = [&editor](TPointF real) { return realToVirtual(editor.view(), real); };
  scene.OnGetRealPos = [&editor](TPointF pixel, bool sticky, bool ignoreHoles) {
    return virtualToReal(editor, pixel, sticky, ignoreHoles);
  };
}

// A new selected shape with the current pen on the active layer, with its records.
TQN_Path *addResultShape(TEditor &editor, TQN_Path *shape) {
  shape->SetSelected(true);
  // The unique_ptr takes over the raw shape here, so callers must not delete it; they go on with
  // the pointer addShape returns.
  return editor.addShape(std::unique_ptr<TQN_Path>(shape), editor.activeLayer());
}

TQN_Path *addCircle(TEditor &editor, const TGeomCircle &c) {
  TQN_Path *s = newShapeWithCurrentPen(editor);
  const float d = float(2.0 * c.Radius);
  s->drawEllipsePath(c.Center, d, d);
  return addResultShape(editor, s);
}

TQN_Path *addArc(TEditor &editor, const TGeomResolvedArc &arc) {
  TQN_Path *s = newShapeWithCurrentPen(editor);
  // This arc type has its sweep in radians, while drawArcPath is given degrees: pi / 2 becomes 90.
  s->drawArcPath(arc.Center, {arc.Radius, arc.Radius}, arc.StartPos, arc.EndPos,
                 float(arc.SweepAngle * 180.0 / std::numbers::pi));
  return addResultShape(editor, s);
}

TQN_Path *addLine(TEditor &editor, TPointF a, TPointF b) {
  TQN_Path *s = newShapeWithCurrentPen(editor);
  s->drawLinePath(a, b);
  return addResultShape(editor, s);
}

}  // namespace

// ---- TTangentTool ----

void TTangentTool::freeScenes() {
  // Inside a scene call the scene may be the one executing, so it is set aside rather than
  // destroyed. Scene2 and Scene3 are empty afterwards either way, so new ones can be put in at
  // once.
  if (FSceneCallDepth > 0) {
    if (Scene2) FRetired2.push_back(std::move(Scene2));
    if (Scene3) FRetired3.push_back(std::move(Scene3));
    return;
  }
  Scene2.reset();
  Scene3.reset();
}

TTangentTool::SceneCall::~SceneCall() {
  // Guards can nest; the retired scenes are destroyed when the outermost one ends, not while an
  // inner call returns.
  if (--FTool.FSceneCallDepth > 0) return;
  FTool.FRetired2.clear();
  FTool.FRetired3.clear();
}

TTangentTool &tangentTool(TEditor &editor) {
  if (editor.tangentToolState() == nullptr) editor.setTangentToolState(std::make_shared<TTangentTool>());
  return *editor.tangentToolState();
}

const TTangentTool *findTangentTool(const TEditor &editor) { return editor.tangentToolState(); }

bool isTangentCircleMode(const TEditor &editor) {
  const TTangentTool *tool = findTangentTool(editor);
  return tool != nullptr && tool->Mode;
}

void chkTangentCircleModeChange(TEditor &editor, bool on) {
  TTangentTool &tool = tangentTool(editor);
  if (on) {
    tool.Mode = true;
    updateTangentTool(editor);
  } else {
    // Turning off goes through the close path because that also frees the scene and clears the
    // message.
    closeTangentPanel(editor);
  }
}

void updateTangentTool(TEditor &editor) {
  TTangentTool &tool = tangentTool(editor);
  editor.tool().Clicked_Points.clear();

  TGeomPrimitive prims[3];
  int taken = 0, circles = 0, total = 0;
  for (TQN_Path *shape : editor.doc().PathList()) {
    TGeomPrimitive prim;
    if (!shape->FSelected || !primitiveOf(*shape, prim)) {
      // Shapes the tool can't use are deselected, so what stays selected is what was counted.
      if (shape->FSelected) shape->SetSelected(false);
      continue;
    }
    // Three shapes at most are stored, but the total goes on counting: five selected give taken =
    // 3 and total = 5, which leads to the too-many message. circles stops growing with taken,
    // which does not matter because it is read for a total of 2.
    if (taken < 3) {
      prims[taken++] = prim;
      if (prim.Kind == TGeomPrimitiveKind::gpkCircle) ++circles;
    }
    ++total;
  }
  tool.Panel.ArcAndSymmetryEnabled = total == 2 && circles == 2;

  tool.GeomMessage.clear();
  // Done before the count is looked at, so a selection of one or four shapes leaves no old scene
  // in place.
  tool.freeScenes();
  if (total == 2) {
    auto scene = std::make_unique<TGeomTangentScene>();
    bindCoordinates(editor, *scene);
    scene->OnResolved = [&editor](TGeomTangentScene &sender, const TGeomResolvedResult &res) {
      onGeomTangentResolved(editor, sender, res);
    };
    scene->SetMode(tool.Panel.TangentCircle ? TTangentMode::gmTangentCircle : TTangentMode::gmCommonTangent);
    scene->UseSticky = true;
    scene->IsSymmetryMode = tool.Panel.SymmetryMode && tool.Panel.ArcAndSymmetryEnabled;
    scene->DrawEnabled = true;
    scene->DrawBaseCircles = false;
    scene->HighlightArc = tool.Panel.ArcMode && tool.Panel.ArcAndSymmetryEnabled;
    scene->HighlightThicknessScale = 1.6f;
    scene->ArcThicknessScale = 1.25f;
    scene->UseFixedRadius = editor.panel().chkEllipseXlen;
    scene->FixedRadius = editor.panel().nbEllipseXlen1 / 2.0;
    scene->SetCircleFilter(tool.Panel.Filter);
    scene->SetPrimitives(prims[0], prims[1]);
    // Feeding in the last pointer position lets the scene choose at once, without waiting for a
    // move. It comes after the shapes and settings that the choice depends on.
    scene->MouseMove(editor.pointer().FLastMousePos);
    tool.Scene2 = std::move(scene);
  } else if (total == 3) {
    auto scene = std::make_unique<TGeomTangentScene3>();
    bindCoordinates(editor, *scene);
    scene->OnResolved = [&editor](TGeomTangentScene3 &, const TGeomResolvedTangentCircle &circle) {
      onGeomTangent3Resolved(editor, circle);
    };
    scene->UseSticky = true;
    scene->IsSymmetryMode = false;
    scene->DrawEnabled = true;
    scene->DrawBaseCircles = false;
    scene->HighlightArc = false;
    scene->HighlightThicknessScale = 1.6f;
    scene->ArcThicknessScale = 1.25f;
    scene->SetThreePrimitives(prims[0], prims[1], prims[2]);
    // SetThreePrimitives found nothing yet, as the new scene had no pointer position; this call
    // triggers the first search and choice.
    scene->MouseMove(editor.pointer().FLastMousePos);
    tool.Scene3 = std::move(scene);
  } else if (total == 1) {
    tool.GeomMessage = editor.tr(QStringLiteral("chkTG_OneMore"));
  } else if (total >= 4) {
    tool.GeomMessage = editor.tr(QStringLiteral("chkTG_TooMany"));
  }
  editor.ui().refreshCanvas();
}

void closeTangentPanel(TEditor &editor) {
  TTangentTool &tool = tangentTool(editor);
  tool.GeomMessage.clear();
  tool.Mode = false;
  tool.freeScenes();
  editor.ui().refreshCanvas();
}

void toggleTangentPrimitiveSelection(TEditor &editor, float x, float y, TShiftState shift) {
  TTangentTool &tool = tangentTool(editor);
  if (hasCtrl(shift)) {
    bool flipped = false;
    for (TQN_Path *shape : shapesAtScreenPoint(editor, editor.doc().PathList(), false, x, y, true, false, true)) {
      if (!shape->isKind(TShapeKind::Ellipse) && !shape->isKind(TShapeKind::Line)) continue;
      // The kind test above also admits an oval ellipse; updateTangentTool deselects it again
      // because it is no circle.
      shape->SetSelected(!shape->FSelected);
      flipped = true;
    }
    if (flipped) {
      editor.ui().refreshCanvas();
      updateTangentTool(editor);
    }
    // A Ctrl click edits the selection and stops here, so it doesn't also accept the scene's
    // current result.
    return;
  }
  // The scene's handler may end the tool, which drops the scene: it is freed only once
  // its MouseUp has returned.
  TTangentTool::SceneCall call(tool);
  if (tool.Scene2)
    tool.Scene2->MouseUp({x, y});
  else if (tool.Scene3)
    tool.Scene3->MouseUp({x, y});
}

void actDrawCommonTangentExecute(TEditor &editor) {
  sbToolsClick(editor, TTool::Circle);
  if (!isTangentCircleMode(editor)) chkTangentCircleModeChange(editor, true);
}

void tangentScenePointerDown(TEditor &editor, float x, float y) {
  TTangentTool *tool = editor.tangentToolState();
  if (tool == nullptr) return;
  TTangentTool::SceneCall call(*tool);
  if (tool->Scene2)
    tool->Scene2->MouseDown({x, y});
  else if (tool->Scene3)
    tool->Scene3->MouseDown({x, y});
}

// The result tells the caller whether a scene took the move. The tool state is not created here
// just to find out.
bool tangentScenePointerMove(TEditor &editor, float x, float y) {
  TTangentTool *tool = editor.tangentToolState();
  if (tool == nullptr) return false;
  TTangentTool::SceneCall call(*tool);
  if (tool->Scene2) {
    tool->Scene2->MouseMove({x, y});
    return true;
  }
  if (tool->Scene3) {
    tool->Scene3->MouseMove({x, y});
    return true;
  }
  return false;
}

void paintTangentScene(const TEditor &editor, QPainter &canvas) {
  TTangentTool *tool = editor.tangentToolState();
  if (tool == nullptr) return;
  if (tool->Scene2)
    tool->Scene2->Paint(canvas, false, 0);
  else if (tool->Scene3)
    tool->Scene3->Paint(canvas, false, 0);
}

void onGeomTangentResolved(TEditor &editor, const TGeomTangentScene &scene, const TGeomResolvedResult &result) {
  // Has to come first because the new shapes are added selected; doing it later would deselect
  // them too.
  deselectAll(editor);
  TQN_Path *first = nullptr, *second = nullptr;
  const bool symmetry = scene.IsSymmetryMode;
  switch (result.Kind) {
    case TGeomResolvedKind::grkTangentCircle:
      if (scene.HighlightArc) {
        first = addArc(editor, result.TangentCircle.PreferredArc);
        if (symmetry)
          second = addArc(editor, scene.getSymmetricalTangentCircle(result.TangentCircle).PreferredArc);
      } else {
        first = addCircle(editor, result.TangentCircle.Circle);
        if (symmetry) second = addCircle(editor, scene.getSymmetricalCircle(result.TangentCircle.Circle));
      }
      break;
    case TGeomResolvedKind::grkCommonTangent:
      first = addLine(editor, result.CommonTangent.TangentPoint1, result.CommonTangent.TangentPoint2);
      if (symmetry) {
        const TGeomResolvedLine m = scene.getSymmetricalCommonTangent(result.CommonTangent);
        second = addLine(editor, m.TangentPoint1, m.TangentPoint2);
      }
      break;
    default: break;
  }
  // Worked out before closeTangentPanel, which drops the scene this reads.
  const bool arcs = result.Kind == TGeomResolvedKind::grkTangentCircle && scene.HighlightArc;
  closeTangentPanel(editor);
  // With a mirrored circle or line the second shape's data is shown; for arcs, and for results
  // without a mirror image, the first shape's. If no shape was made, nothing is shown.
  if (TQN_Path *shown = second != nullptr && !arcs ? second : first) showShapeInfo(editor, *shown);
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

void onGeomTangent3Resolved(TEditor &editor, const TGeomResolvedTangentCircle &circle) {
  deselectAll(editor);
  TQN_Path *made = nullptr;
  if (circle.Valid)
    made = addCircle(editor, circle.Circle);
  else
    editor.ui().messageBox(QString(), QStringLiteral("That tangent mode is not supported!"));
  // The panel closes and the command finishes even when no circle was made.
  closeTangentPanel(editor);
  if (made != nullptr) showShapeInfo(editor, *made);
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

}  // namespace quillon
