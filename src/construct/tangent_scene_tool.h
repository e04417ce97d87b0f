#pragma once
// The tangent tool as the editor runs it: the mode switch chkTangentCircleMode, the
// selected circles and lines that become a scene's primitives, the scene of two or three
// primitives that follows the pointer, the options of its floating panel, the guidance
// text on the canvas, and the shapes a chosen construction adds to the document in one
// undo step. The window only shows the panel and passes its controls here.
#include <QPainter>
#include <QString>

#include <memory>
#include <vector>

#include "construct/tangent_scene_three.h"
#include "construct/tangent_scene_two.h"
#include "platform/input.h"

namespace quillon {

class TEditor;

// The options of the tangent panel.
struct TTangentPanelValues {
  bool TangentCircle = true;  // rbTG_TangentCircle on; off: rbTG_CommonTangent
  // rbTG_InscribedCircles: tcfInternalOnly; rbTG_CircumscribedCircles: tcfExternalOnly;
  // rbTG_BothCircles: tcfAll.
  TGeomTangentCircleFilter Filter = TGeomTangentCircleFilter::tcfAll;
  bool ArcMode = false;       // chkTG_ArcMode
  bool SymmetryMode = false;  // chkTG_SymmetryMode
  // "Arc mode" and the symmetry box apply only to exactly two selected circles.
  bool ArcAndSymmetryEnabled = false;
};

class TTangentTool {
 public:
  bool Mode = false;     // chkTangentCircleMode; the panel is shown while it is on
  QString GeomMessage;   // guidance shown on the canvas while the mode is on
  TTangentPanelValues Panel;
  std::unique_ptr<TGeomTangentScene> Scene2;   // while two primitives are selected
  std::unique_ptr<TGeomTangentScene3> Scene3;  // while three primitives are selected

  // Drops both scenes. While a scene's own handler runs (SceneCall), they are kept alive
  // until the outermost call has returned.
  void freeScenes();
  // Scenes dropped during a scene call and not yet freed.
  std::size_t retiredScenes() const { return FRetired2.size() + FRetired3.size(); }

  // Marks a call into a scene: scenes dropped meanwhile live until it ends.
  class SceneCall {
   public:
    explicit SceneCall(TTangentTool &tool) : FTool(tool) { ++FTool.FSceneCallDepth; }
    ~SceneCall();
    SceneCall(const SceneCall &) = delete;
    SceneCall &operator=(const SceneCall &) = delete;

   private:
    TTangentTool &FTool;
  };

 private:
  int FSceneCallDepth = 0;
  std::vector<std::unique_ptr<TGeomTangentScene>> FRetired2;
  std::vector<std::unique_ptr<TGeomTangentScene3>> FRetired3;
};

// The editor's tangent tool, made at first use and held (and freed) by the editor.
TTangentTool &tangentTool(TEditor &editor);
// The tool when it was made, else none.
const TTangentTool *findTangentTool(const TEditor &editor);

// Whether chkTangentCircleMode is on.
bool isTangentCircleMode(const TEditor &editor);
// chkTangentCircleMode changed: on rebuilds the tool, off closes the panel.
void chkTangentCircleModeChange(TEditor &editor, bool on);
// Rebuilds the scene from the selected circles and lines and the panel's options.
void updateTangentTool(TEditor &editor);
// Hides the panel, ends the mode and frees the scenes.
void closeTangentPanel(TEditor &editor);
// The release of the left button while the mode is on (x, y in drawing-box pixels): with
// Ctrl the circles and lines under the pointer flip their selection and the tool is
// rebuilt; otherwise the scene reports its choice, which adds the construction.
void toggleTangentPrimitiveSelection(TEditor &editor, float x, float y, TShiftState shift);
// "Draw Common Tangent Circle / Line" (Ctrl+E): the circle tool with the mode on.
void actDrawCommonTangentExecute(TEditor &editor);

// The pointer steps of the drawing box for the scene that exists (two primitives first).
void tangentScenePointerDown(TEditor &editor, float x, float y);
// Whether a scene took the move (the canvas then repaints).
bool tangentScenePointerMove(TEditor &editor, float x, float y);
// The scene's overlay, after the shapes.
void paintTangentScene(const TEditor &editor, QPainter &canvas);

// The handlers of the scenes' chosen constructions (public for tests that hand over a
// result directly).
void onGeomTangentResolved(TEditor &editor, const TGeomTangentScene &scene, const TGeomResolvedResult &result);
void onGeomTangent3Resolved(TEditor &editor, const TGeomResolvedTangentCircle &circle);

}  // namespace quillon
