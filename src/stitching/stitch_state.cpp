/*
 * Keeps the stitching tool's iron, reach and hole links in step between clicks. Choosing an iron
 * or changing the one-blade option leads to updateIronReach, which turns prongs into pitch steps
 * and has the document compute where the reach circle crosses its shapes. Lists of such crossings
 * can be searched with the point helpers at the end. linkToLastStitch chains a new hole by ID to
 * an earlier one.
 */
#include "stitching/stitch_state.h"

#include <algorithm>
#include <memory>

#include "model/intersection_upkeep.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "platform/number_text.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "shell/setting_ranges.h"
#include "model/pricking_iron.h"
#include "model/pricking_iron_store.h"

namespace quillon {

namespace {

// Between 1 and 2, so on a straight seam the hole one pitch away links and the one two pitches
// away does not: at 4 mm the limit is 7.2 mm.
constexpr float kLinkReach = 1.8f;  // pitches within which a new hole links to the one before

}  // namespace

// Not a plain getter: the fallback also overwrites the panel's fixed pitch. The tool holds a bare
// pointer, so the iron's group must outlive the selection.
TPrickingIron *prickingIron(TEditor &editor) {
  TToolState &tool = editor.tool();
  if (!tool.FSelectedPrickingIron && !editor.prickingIronFile().groups().empty()) {
    tool.FSelectedPrickingIron = editor.prickingIronFile().groups().front()->PrickingIron.get();
    tool.FSelectedNumOfBlades = 1;
    editor.panel().FixedPitchLen = tool.FSelectedPrickingIron->Pitch;
  }
  return tool.FSelectedPrickingIron;
}

void updateIronReach(TEditor &editor) {
  TToolState &tool = editor.tool();
  const int blades = tool.FSelectedNumOfBlades;
  // A single prong is never reduced, as that would leave a reach of zero. With 4 prongs the first
  // click gives 3 steps, later ones 4 unless the option is ticked.
  if (blades <= 1)
    tool.FNextHoleCnt = blades;
  else
    tool.FNextHoleCnt = tool.FStitchingCount == 1 || editor.panel().ReduceOneBlade ? blades - 1 : blades;

  TDocument &doc = editor.doc();
  // Cleared before the iron is checked, so that without an iron no crossings of an earlier reach
  // remain.
  doc.clearStitchIntersections();
  const TPrickingIron *iron = prickingIron(editor);
  if (!iron) return;
  // Twice the radius, since the ellipse is drawn by width and height: 3 steps of 4 mm give 24 mm.
  const float diameter = 2.0f * iron->Pitch * float(tool.FNextHoleCnt);
  TQN_Path circle(-1, editor.display().FColor_StitchingHole, 1.0f, TStrokeDash::Dot, -1);
  circle.FLayerID = editor.activeLayer();
  circle.drawEllipsePath(tool.FStitchRealLastPos, diameter, diameter);
  doc.computeStitchIntersectionsOf(circle, editor.pointer().FIsShapeDragging);
}

void ClickedPrickingIron(TEditor &editor, TPrickingIronGroup &group, int blades) {
  editor.tool().FSelectedPrickingIron = group.PrickingIron.get();
  editor.panel().FixedPitchLen = group.PrickingIron->Pitch;
  editor.tool().FSelectedNumOfBlades = blades;
  // Reads the iron and prong count from the tool, so both are stored first.
  updateIronReach(editor);
  editor.ui().refreshCanvas();
}

void chkInvertedChange(TEditor &editor, bool checked) {
  editor.tool().FIsInvertedStitchMode = checked;
  editor.ui().refreshCanvas();
}

void prickPitchChange(TEditor &editor, TPitchMode mode) { editor.panel().PitchMode = mode; }

void nbFixedPitchLen1Change(TEditor &editor, float mm) { editor.panel().FixedPitchLen = std::clamp(mm, kFixedPitchMin, kFixedPitchMax);
}

void nbNumOfStitchingHolesChange(TEditor &editor, int count) {
  editor.panel().NumOfStitchingHoles = std::clamp(count, 3, 1000);
  editor.panel().PitchMode = TPitchMode::NumOfHoles;
}

void cmbCornerModeChange(TEditor &editor, int index) {
  index = std::clamp(index, 0, 2);
  editor.panel().CornerModeIndex = index;
  editor.changeOptions().AutoPrickMode = index;
}

void nbCornerAngleChange(TEditor &editor, float degrees) {
  // Clamped first, then rounded; a half goes to the even degree, so 44.5, if in range, becomes 44.
  editor.panel().CornerAngle = float(roundHalfEven(kCornerAngleThreshold.clamp(degrees)));
}

void chkReduceOneBladeChange(TEditor &editor, bool checked) {
  editor.panel().ReduceOneBlade = checked;
  updateIronReach(editor);
}

bool isNearLastStitch(const TEditor &editor, const TQN_Path &hole, float pitch) {
  const TQN_Path *last = editor.tool().FLastStitch;
  // The centre is read only once the document is known to hold the hole, as the stored pointer may
  // have outlived it.
  return last && editor.doc().contains(last) && calcDistance(last->Center(), hole.Center()) < kLinkReach * pitch;
}

bool linkToLastStitch(TEditor &editor, TQN_Path &hole, float pitch) {
  TToolState &tool = editor.tool();
  TQN_Path *last = tool.FLastStitch;
  TQN_Path *skipped = tool.FSkippedStartStitch;
  // Cleared before either attempt, so the skipped hole is offered to one new hole at most, even if
  // that one links elsewhere or not at all.
  tool.FSkippedStartStitch = nullptr;
  if (last && editor.doc().contains(last) && last->FNextStitchID < 0 && isNearLastStitch(editor, hole, pitch)) {
    hole.FPrevStitchID = last->ID();
    // The hole before may be one the document held before this command: its new link is a
    // change the stored state must see, so it goes through the document's edit.
    TDocument::Edit link = editor.doc().beginEdit(true);
    link.moved(last);
    last->FNextStitchID = hole.ID();
    return true;
  }
  if (skipped && editor.doc().contains(skipped) &&
      calcDistance(skipped->Center(), hole.Center()) < kLinkReach * pitch) {
    hole.FPrevStitchID = skipped->ID();
    return true;
  }
  return false;
}

bool isOnStitchIntersection(const TIntersections &list, TPointF p) {
  return std::any_of(list.begin(), list.end(),
                     [p](const TIntersection *record) { return isSamePoint(record->FPoint, p, 0.0f); });
}

TPointF nearestEndPoint(const std::vector<TQN_Path *> &list, TPointF p) {
  TPointF best = p;
  float bestDistance = 0.0f;
  bool found = false;
  for (const TQN_Path *shape : list) {
    const float ds = calcDistance(shape->StartPt(), p), de = calcDistance(shape->EndPt(), p);
    const TPointF end = ds < de ? shape->StartPt() : shape->EndPt();
    const float d = std::min(ds, de);
    // The first shape is taken unconditionally because bestDistance starts at 0, which no distance
    // could beat. After that only a strictly smaller one wins: of distances 5, 3, 3 the second
    // stays.
    if (!found || d < bestDistance) {
      best = end;
      bestDistance = d;
      found = true;
    }
  }
  return best;
}

TPointF nearestIntersectionPoint(const TIntersections &list, TPointF p) {
  // An empty list gives the same answer as a record at the origin, so a caller that must tell them
  // apart has to check the list itself.
  TPointF best{0.0f, 0.0f};
  float bestDistance = 0.0f;
  bool found = false;
  for (const TIntersection *record : list) {
    const float d = calcDistance(record->FPoint, p);
    if (!found || d < bestDistance) {
      best = record->FPoint;
      bestDistance = d;
      found = true;
    }
  }
  return best;
}

}  // namespace quillon
