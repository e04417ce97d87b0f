#include "edit/curve_chains.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

#include "edit/closed_chains.h"
#include "model/draw_palette.h"
#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "tools/hit_test.h"

namespace quillon {

namespace {

constexpr std::size_t kMaxChain = 500;

bool isChainKind(const TQN_Path *s) {
  return s && (s->isKind(TShapeKind::Line) || s->isKind(TShapeKind::Arc) || s->isKind(TShapeKind::Bezier));
}

// Moves `end` onto `target` when it differs from it and lies closer than 0.1.
bool weldTo(TPointF &end, TPointF target) {
  if (end.exactlyEquals(target) || !(double(calcDistance(end, target)) < 0.1)) return false;
  end = target;
  return true;
}

// Within 0.5 in x and in y.
bool closeInXY(TPointF a, TPointF b) {
  return std::fabs(double(a.X) - b.X) <= 0.5 && std::fabs(double(a.Y) - b.Y) <= 0.5;
}

// The one shape not yet in the chain with an end at p, or nullptr when none or several.
TQN_Path *soleContinuation(const TShapeList &doc, const std::deque<TQN_Path *> &chain, TPointF p) {
  TQN_Path *found = nullptr;
  int count = 0;
  for (TQN_Path *t : shapesWithEndAt(doc, p)) {
    if (!isChainKind(t) || std::find(chain.begin(), chain.end(), t) != chain.end()) continue;
    found = t;
    ++count;
  }
  return count == 1 ? found : nullptr;
}


// The end of another shape that p already meets (within 1e-4 mm), the nearest; none when
// p meets no end. Such an end is joined: welding it onto a farther end would pull it off
// its joint (a short piece of an offset copy would shrink to nothing).
const TQN_Path *jointAt(const TShapeList &doc, const TQN_Path *s, TPointF p, TPointF &partnerEnd) {
  const TQN_Path *found = nullptr;
  float best = 1e-4f;
  for (const TQN_Path *t : doc) {
    if (t == s) continue;
    for (TPointF q : {t->StartPt(), t->EndPt()})
      if (const float d = calcDistance(p, q); d <= best) {
        best = d;
        found = t;
        partnerEnd = q;
      }
  }
  return found;
}

}  // namespace

void weldCurveEnds(TEditor &editor) {
  TShapeList &doc = editor.doc().PathList();
  for (TQN_Path *s : doc) {
    if (!s->isKind(TShapeKind::Arc) && !s->isKind(TShapeKind::Bezier)) continue;
    TPointF st = s->StartPt(), ep = s->EndPt();
    bool moved = false;
    // A joined end only settles exactly onto its own joint's curve or arc end.
    bool free[2] = {true, true};
    TPointF *ends[2] = {&st, &ep};
    for (int k = 0; k < 2; ++k) {
      TPointF partnerEnd;
      const TQN_Path *partner = jointAt(doc, s, *ends[k], partnerEnd);
      if (!partner) continue;
      free[k] = false;
      if (!partner->isKind(TShapeKind::Line)) moved = weldTo(*ends[k], partnerEnd) || moved;
    }
    // A free end welds onto the nearest end of another curve or arc within 0.1, unless
    // that end lies at the joint its own other end meets: a piece shorter than 0.1 (at
    // the end of an offset copy) would fold onto that point, and the copy lose it.
    for (int k = 0; k < 2; ++k) {
      if (!free[k]) continue;
      const TPointF from = *ends[k];
      std::optional<TPointF> nearest;
      float best = 0.1f;
      for (const TQN_Path *t : doc) {
        if (t == s || t->isKind(TShapeKind::Line)) continue;
        for (TPointF q : {t->StartPt(), t->EndPt()})
          if (const float d = calcDistance(from, q); d < best) {
            best = d;
            nearest = q;
          }
      }
      if (nearest && calcDistance(*nearest, *ends[1 - k]) > 1e-4f) moved = weldTo(*ends[k], *nearest) || moved;
    }
    if (!moved) continue;
    editor.modify(s, [&](TQN_Path &shape) {
      if (shape.isKind(TShapeKind::Bezier))
        shape.drawBezierPath(st, shape.BezierCp1(), shape.BezierCp2(), ep);
      else
        shape.drawArcPath(shape.GetCenter(), TPointF(shape.Width(), shape.Height()), st, ep, shape.SweepAngle());
    });
  }
}

std::vector<TQN_Path *> collectShapeChain(TEditor &editor, TQN_Path *shape) {
  if (!isChainKind(shape)) return {};
  const TShapeList &doc = editor.doc().PathList();
  std::deque<TQN_Path *> chain{shape};
  TPointF head = shape->StartPt(), tail = shape->EndPt();
  bool grew = true;
  while (grew && chain.size() <= kMaxChain) {
    grew = false;
    if (TQN_Path *t = soleContinuation(doc, chain, tail)) {
      chain.push_back(t);
      tail = closeInXY(tail, t->StartPt()) ? t->EndPt() : t->StartPt();
      grew = true;
    }
    if (TQN_Path *t = soleContinuation(doc, chain, head)) {
      chain.push_front(t);
      head = closeInXY(head, t->EndPt()) ? t->StartPt() : t->EndPt();
      grew = true;
    }
  }
  return {chain.begin(), chain.end()};
}

bool selectConnectedShapes(TEditor &editor, TPointF point) {
  const TShapeList &doc = editor.doc().PathList();
  TQN_Path *first = nullptr;
  for (TQN_Path *s : shapesAtScreenPoint(editor, doc, false, point.X, point.Y, true, false, false))
    if (isChainKind(s)) {
      first = s;
      break;
    }
  if (!first) return false;
  const bool allLayers = hasAlt(editor.pointer().FLastShiftState);
  const auto lineTypeShown = [&](const TQN_Path &s) {
    const auto &types = editor.pen().FPalletList;
    return s.FPalletIndex < 0 || static_cast<std::size_t>(s.FPalletIndex) >= types.size() ||
           types[static_cast<std::size_t>(s.FPalletIndex)]->FIsVisible;
  };
  std::deque<TPointF> queue{first->StartPt(), first->EndPt()};
  std::vector<const TQN_Path *> visited{first};
  bool selected = false;
  while (!queue.empty()) {
    const TPointF p = queue.front();
    queue.pop_front();
    for (TQN_Path *t : shapesWithEndAt(doc, p)) {
      if (!allLayers && t->FLayerID != first->FLayerID) continue;
      if (!lineTypeShown(*t) || t->FPalletIndex != first->FPalletIndex) continue;
      if (std::find(visited.begin(), visited.end(), t) != visited.end()) continue;
      selected = selected || !t->FSelected;
      t->SetSelected(true);
      visited.push_back(t);
      queue.push_back(isSamePoint(t->StartPt(), p, 0.0f) ? t->EndPt() : t->StartPt());
      break;
    }
  }
  return selected;
}

}  // namespace quillon
