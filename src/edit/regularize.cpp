/*
 * Straightens and joins the shapes of a drawing by treating each shape end as a numbered record
 * and settling X and Y separately. regularizeJoints groups records in two union-find forests, one
 * per coordinate: a joint ties both coordinates, a near-axis line only the one it must hold
 * constant. Each group then gets one value, and the shapes are redrawn from the results.
 * attachEndsToArcs and meetObliqueLines follow in the same pass and work on the shapes as already
 * moved, so regularizeAllShapes repeats the three steps until they report no edit or the cap is
 * reached.
 */
#include "edit/regularize.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "edit/drawing_check.h"
#include "i18n/phrase_format.h"
#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/spatial_index.h"
#include "platform/wait_cursor.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/project_file.h"
#include "shell/undo.h"

namespace quillon {

namespace {

constexpr int kMaxPasses = 50;
// Inclusive limit. The grid queries search 0.01 wider, and the exact distance test afterwards
// decides.
constexpr float kJointReach = 0.2f;

bool isNearAxisLine(const TQN_Path &s) {
  return s.isKind(TShapeKind::Line) && foldAngleToAxis(calcLineAngle(s)) <= 0.5f;
}

// Horizontal when the direction folded into (-90, 90] lies within 45 degrees of it.
bool isHorizontalLine(const TQN_Path &s) {
  // 179.7 folds to -0.3 and counts as horizontal; -90 folds to 90 and counts as vertical, so a
  // line's drawing direction does not matter.
  float a = calcLineAngle(s);
  while (a <= -90.0f) a += 180.0f;
  while (a > 90.0f) a -= 180.0f;
  return std::fabs(a) <= 45.0f;
}

TRectF pointRect(TPointF p) { return TRectF(p.X, p.Y, p.X, p.Y); }

// Disjoint sets over record numbers. The root of the second argument survives a union, and callers
// that keep data per root depend on knowing which one did.
class TForest {
 public:
  explicit TForest(int n) : FParent(static_cast<std::size_t>(n)) { std::iota(FParent.begin(), FParent.end(), 0); }
  int find(int a) {
    while (FParent[static_cast<std::size_t>(a)] != a) {
      // With parents 3→2→1→0, find(3) first hangs 3 under 1 and steps to 1, then reaches 0, so
      // later lookups are shorter.
      int &p = FParent[static_cast<std::size_t>(a)];
      p = FParent[static_cast<std::size_t>(p)];  // halves the path on the way
      a = p;
    }
    return a;
  }
  // Links the root of a to the root of b; returns the new root.
  int unite(int a, int b) {
    const int ra = find(a), rb = find(b);
    if (ra != rb) FParent[static_cast<std::size_t>(ra)] = rb;
    return rb;
  }

 private:
  std::vector<int> FParent;
};

// The value of a cluster without anchors: the coordinates sorted and split into runs (a
// value joins the run when it exceeds the previous one by at most 0.02); the mean of the
// largest run, of all largest runs pooled when several share that size.
double modeMean(std::vector<double> &v) {
  // Sorts the caller's vector in place, and needs at least one value, as the mean divides by the
  // count. 1.00, 1.01, 1.02 and 1.15 give 1.01, the outlier being ignored; 5.0 and 5.1 are two
  // runs of one and give 5.05.
  std::sort(v.begin(), v.end());
  std::vector<std::pair<std::size_t, std::size_t>> runs;  // [first, last)
  std::size_t first = 0;
  // k goes one past the last index to close the final run; the size test stands first so that v[k]
  // is not read there.
  for (std::size_t k = 1; k <= v.size(); ++k)
    if (k == v.size() || v[k] - v[k - 1] > 0.02) {
      runs.emplace_back(first, k);
      first = k;
    }
  std::size_t most = 0;
  for (const auto &[a, b] : runs) most = std::max(most, b - a);
  double sum = 0.0;
  std::size_t count = 0;
  for (const auto &[a, b] : runs)
    if (b - a == most)
      for (std::size_t k = a; k < b; ++k) {
        sum += v[k];
        ++count;
      }
  return sum / double(count);
}

// Every record's value in one forest: the mean of the cluster's anchor records when it
// has any, else the mode mean of all its records.
std::vector<float> clusterValues(TForest &forest, const std::vector<float> &coords, const std::vector<char> &anchor) {
  const int n = static_cast<int>(coords.size());
  std::unordered_map<int, std::vector<int>> members;
  for (int i = 0; i < n; ++i) members[forest.find(i)].push_back(i);
  std::vector<float> out(coords.size());
  std::vector<double> values;
  for (auto &[root, list] : members) {
    double anchorSum = 0.0;
    int anchors = 0;
    values.clear();
    for (int i : list) {
      values.push_back(coords[static_cast<std::size_t>(i)]);
      if (anchor[static_cast<std::size_t>(i)]) {
        anchorSum += coords[static_cast<std::size_t>(i)];
        ++anchors;
      }
    }
    // modeMean reorders values, which then no longer match list; only the single result is used
    // after this.
    const float value = float(anchors > 0 ? anchorSum / anchors : modeMean(values));
    for (int i : list) out[static_cast<std::size_t>(i)] = value;
  }
  return out;
}

}  // namespace

// Works in two halves: all grouping is done on copied coordinates, and shapes are redrawn only
// once every new value is known, so the document's order does not influence the values halfway
// through.
int regularizeJoints(TEditor &editor) {
  TShapeList &doc = editor.doc().PathList();
  // Two records per LINE, BEZIER or ARC candidate: its start, then its end (the partner
  // of record i is i ^ 1). The ends of arcs are anchors.
  std::vector<TQN_Path *> owner;
  std::vector<TPointF> pts;
  std::vector<char> anchor;
  std::unordered_map<const TQN_Path *, int> firstRecord;
  for (TQN_Path *s : doc) {
    if (!isLintCandidate(doc, s) || !isLineArcOrBezier(s)) continue;
    firstRecord.emplace(s, static_cast<int>(pts.size()));
    for (const TPointF p : {s->StartPt(), s->EndPt()}) {
      owner.push_back(s);
      pts.push_back(p);
      // An anchored end outweighs the unanchored ones in its group: lines and Beziers come to the
      // arc, rather than the arc being refitted to them.
      anchor.push_back(s->isKind(TShapeKind::Arc) ? 1 : 0);
    }
  }
  const int n = static_cast<int>(pts.size());
  if (n == 0) return 0;

  // Pairs of ends of different shapes at most 0.2 apart, nearest first.
  struct TPair {
    double D;
    int I, J;
  };
  std::vector<TPair> pairs;
  {
    TRectGrid grid(0.5f);
    for (int i = 0; i < n; ++i) grid.insert(i, pointRect(pts[static_cast<std::size_t>(i)]));
    std::vector<int> near;
    for (int i = 0; i < n; ++i) {
      grid.query(pointRect(pts[static_cast<std::size_t>(i)]), kJointReach + 0.01f, near);
      for (int j : near) {
        // j <= i drops the record itself and the mirrored pair; the owner test keeps a very short
        // shape from being joined to itself.
        if (j <= i || owner[static_cast<std::size_t>(j)] == owner[static_cast<std::size_t>(i)]) continue;
        const double d = calcDistance(pts[static_cast<std::size_t>(i)], pts[static_cast<std::size_t>(j)]);
        if (d <= kJointReach) pairs.push_back({d, i, j});
      }
    }
    // Nearest first matters because an early union can rule out a later one; the ties broken by
    // record number make the result repeatable.
    std::sort(pairs.begin(), pairs.end(),
              [](const TPair &a, const TPair &b) { return a.D != b.D ? a.D < b.D : (a.I != b.I ? a.I < b.I : a.J < b.J); });
  }

  // Joints: clusters of ends; a shape never gets both of its ends into one joint.
  TForest fx(n), fy(n);
  // Member lists by root, created on first use. fx and fy get identical unions in this stage, so
  // the roots of fx serve for both.
  std::unordered_map<int, std::vector<int>> members;
  const auto membersOf = [&](int root) -> std::vector<int> & {
    auto it = members.find(root);
    if (it == members.end()) it = members.emplace(root, std::vector<int>{root}).first;
    return it->second;
  };
  for (const TPair &p : pairs) {
    const int ri = fx.find(p.I), rj = fx.find(p.J);
    if (ri == rj) continue;
    // Both references stay valid although the second call may insert, since unordered_map does not
    // move its elements.
    std::vector<int> &mi = membersOf(ri), &mj = membersOf(rj);
    const bool iSmaller = mi.size() <= mj.size();
    const std::vector<int> &small = iSmaller ? mi : mj;
    const int otherRoot = iSmaller ? rj : ri;
    bool sameShape = false;
    // Checking the smaller side is enough, as partnership is mutual. Joining {0, 5} with {1, 8} is
    // refused: 0 and 1 are the two ends of one shape, which would shrink to a point.
    for (int m : small) sameShape = sameShape || fx.find(m ^ 1) == otherRoot;
    if (sameShape) continue;
    const int root = fx.unite(p.I, p.J);
    fy.unite(p.I, p.J);
    const int absorbed = root == rj ? ri : rj;
    // The list is taken out before its entry is erased; mi, mj and small must not be used from
    // here on.
    std::vector<int> moved = std::move(membersOf(absorbed));
    members.erase(absorbed);
    std::vector<int> &kept = membersOf(root);
    kept.insert(kept.end(), moved.begin(), moved.end());
  }

  // Near-axis lines hold their two ends on one Y (horizontal) or X (vertical).
  std::vector<TQN_Path *> axisLines;
  for (TQN_Path *s : doc) {
    if (!isLintCandidate(doc, s) || !isNearAxisLine(*s)) continue;
    axisLines.push_back(s);
    // Only one coordinate is tied, so the line keeps its extent along its axis. Free ends at Y
    // 10.00 and 10.04 both get 10.02. The tie also carries over to whatever is joined to either
    // end.
    const int r = firstRecord.at(s);
    (isHorizontalLine(*s) ? fy : fx).unite(r, r + 1);
  }

  // Ends lying on (within 0.2 of the interior of) a near-axis line join its axis.
  {
    std::vector<TRectF> rects;
    for (TQN_Path *l : axisLines)
      rects.push_back(TRectF(std::min(l->StartPt().X, l->EndPt().X), std::min(l->StartPt().Y, l->EndPt().Y),
                             std::max(l->StartPt().X, l->EndPt().X), std::max(l->StartPt().Y, l->EndPt().Y)));
    TRectGrid grid(TRectGrid::chooseCellSize(rects));
    for (std::size_t k = 0; k < axisLines.size(); ++k) grid.insert(static_cast<int>(k), rects[k]);
    std::vector<int> near;
    for (int i = 0; i < n; ++i) {
      const TPointF p = pts[static_cast<std::size_t>(i)];
      grid.query(pointRect(p), kJointReach + 0.01f, near);
      for (int k : near) {
        TQN_Path &l = *axisLines[static_cast<std::size_t>(k)];
        if (&l == owner[static_cast<std::size_t>(i)]) continue;
        const double dx = double(l.EndPt().X) - l.StartPt().X, dy = double(l.EndPt().Y) - l.StartPt().Y;
        const double len2 = dx * dx + dy * dy;
        // A line without length has no direction to project on, and the division below would be by
        // zero.
        if (len2 <= 0.0) continue;
        // Position of the foot along the line, 0 at its start and 1 at its end. The ends
        // themselves are excluded here because meeting them is a matter for the joints above.
        const double t = ((double(p.X) - l.StartPt().X) * dx + (double(p.Y) - l.StartPt().Y) * dy) / len2;
        if (!(t > 0.001 && t < 0.999)) continue;
        const TPointF f(float(l.StartPt().X + t * dx), float(l.StartPt().Y + t * dy));
        if (double(calcDistance(p, f)) > kJointReach || isNearPoint(f, l.StartPt()) || isNearPoint(f, l.EndPt()))
          continue;
        // An arc end resting on a line stops being an anchor, for X and Y alike since one flag
        // serves both. With the line at Y 10.0 and the arc end at 10.1, the values 10.0, 10.0,
        // 10.1 now give 10.0; as an anchor the arc end would have pulled the line to 10.1.
        anchor[static_cast<std::size_t>(i)] = 0;
        (isHorizontalLine(l) ? fy : fx).unite(i, firstRecord.at(&l));
      }
    }
  }

  std::vector<float> xs(pts.size()), ys(pts.size());
  for (std::size_t i = 0; i < pts.size(); ++i) {
    xs[i] = pts[i].X;
    ys[i] = pts[i].Y;
  }
  const std::vector<float> newX = clusterValues(fx, xs, anchor), newY = clusterValues(fy, ys, anchor);

  int edits = 0;
  TDocument::Edit edit = editor.beginEdit();
  // Shifts up to 0.001 do not count as movement, so rounding alone cannot keep the passes going.
  const auto movedFar = [](TPointF a, TPointF b) { return double(calcDistance(a, b)) > 0.001; };
  for (TQN_Path *s : doc) {
    const auto it = firstRecord.find(s);
    if (it == firstRecord.end()) continue;
    const std::size_t r = static_cast<std::size_t>(it->second);
    const TPointF st(newX[r], newY[r]), ep(newX[r + 1], newY[r + 1]);
    const bool moved = movedFar(st, s->StartPt()) || movedFar(ep, s->EndPt());
    // Both ends would fall on one point, so the shape is left as it is even when its neighbours
    // move.
    if (isCoincident(st, ep)) continue;
    if (s->isKind(TShapeKind::Line)) {
      // A line still slightly tilted is redrawn even if its ends barely move, but without being
      // counted, so it does not cause another pass.
      if (!moved && !isSlightlyOffAxis(calcLineAngle(*s))) continue;
      edit.changed(s);
      s->drawLinePath(st, ep);
      if (moved) ++edits;
    } else if (moved && s->isKind(TShapeKind::Bezier)) {
      // Each control point shifts with its own end, which keeps the curve's tangents at both ends.
      const TPointF cp1 = s->BezierCp1() + (st - s->StartPt()), cp2 = s->BezierCp2() + (ep - s->EndPt());
      edit.changed(s);
      s->drawBezierPath(st, cp1, cp2, ep);
      ++edits;
    } else if (moved && s->isKind(TShapeKind::Arc)) {
      edit.changed(s);
      if (refitArcToEnds(*s, st, ep)) ++edits;
    }
  }
  edit.commit();
  return edits;
}

int attachEndsToArcs(TEditor &editor) {
  TShapeList &doc = editor.doc().PathList();
  int edits = 0;
  for (TQN_Path *s : doc) {
    // Near-axis lines are left out, since pulling one end sideways onto an arc would tilt them
    // again.
    if (!isLineArcOrBezier(s) || isNearAxisLine(*s)) continue;
    for (const bool atStart : {true, false}) {
      const TPointF p = atStart ? s->StartPt() : s->EndPt();
      bool joined = false;
      for (TQN_Path *o : doc) {
        if (o == s || !isLintCandidate(doc, o)) continue;
        // An end that already meets another shape's end stays; moving it to the arc would pull
        // that joint apart.
        if (double(calcDistance(o->StartPt(), p)) <= kJointReach || double(calcDistance(o->EndPt(), p)) <= kJointReach) {
          joined = true;
          break;
        }
      }
      if (joined) continue;
      TPointF foot;
      if (!findArcTGapPartner(doc, p, s, foot)) continue;
      editor.modify(s, [&](TQN_Path &shape) {
        if (moveShapeEnd(shape, atStart, foot)) ++edits;
      });
    }
  }
  return edits;
}

int meetObliqueLines(TEditor &editor) {
  TShapeList &doc = editor.doc().PathList();
  int edits = 0;
  for (TQN_Path *s : doc) {
    if (!isLintCandidate(doc, s) || !isNearAxisLine(*s)) continue;
    for (const bool atStart : {true, false}) {
      const TPointF end = atStart ? s->StartPt() : s->EndPt(), other = atStart ? s->EndPt() : s->StartPt();
      TPointF foot;
      TQN_Path *partner = findLineTGapPartner(doc, end, s, foot);
      // Partners near an axis are skipped, as regularizeJoints already brings ends onto those.
      if (!partner || foldAngleToAxis(calcLineAngle(*partner)) <= 0.5f) continue;
      const double d1x = double(s->EndPt().X) - s->StartPt().X, d1y = double(s->EndPt().Y) - s->StartPt().Y;
      const double d2x = double(partner->EndPt().X) - partner->StartPt().X,
                   d2y = double(partner->EndPt().Y) - partner->StartPt().Y;
      // Cross product of the two directions; near zero they are parallel and have no usable
      // crossing.
      const double den = d1x * d2y - d1y * d2x;
      if (std::fabs(den) <= 1e-12) continue;
      const double wx = double(partner->StartPt().X) - s->StartPt().X, wy = double(partner->StartPt().Y) - s->StartPt().Y;
      // Position of the crossing along s. For s from (0, 0) to (10, 0) and a partner from (5.1,
      // -5) to (15.1, 5), den is 100 and k is 1.01, so the end moves to (10.1, 0). As the point
      // lies on s's own line, its direction is kept.
      const double k = (wx * d2y - wy * d2x) / den;
      const TPointF p(float(s->StartPt().X + k * d1x), float(s->StartPt().Y + k * d1y));
      // At a shallow angle the crossing can lie far beyond the gap, hence the second distance
      // check.
      if (double(calcDistance(p, end)) > kJointReach || isCoincident(p, other)) continue;
      // Positive only while the crossing lies on the same side of the fixed end as the moving end;
      // otherwise the line would flip round.
      const double forward = (double(p.X) - other.X) * (double(end.X) - other.X) +
                             (double(p.Y) - other.Y) * (double(end.Y) - other.Y);
      if (forward <= 0.0) continue;
      editor.modify(s, [&](TQN_Path &shape) {
        if (moveShapeEnd(shape, atStart, p)) ++edits;
      });
    }
  }
  return edits;
}

int regularizeAllShapes(TEditor &editor) {
  int total = 0, passes = 0, edits = 0;
  {
    // The block ends the wait cursor's lifetime before the outcome is reported.
    TWaitCursor wait;
    total = resyncBezierEnds(editor);
    do {
      ++passes;
      edits = regularizeJoints(editor);
      edits += attachEndsToArcs(editor);
      edits += meetObliqueLines(editor);
      total += edits;
    } while (edits != 0 && passes < kMaxPasses);
    if (total > 0) {
      editor.ui().refreshCanvas();
      commandFinished(editor);
      editor.ui().refreshCanvas();
    }
  }
  // Nonzero edits here mean the last allowed pass still changed something. Otherwise the count of
  // passes includes the final idle one: 7 edits in the first pass and none in the second are
  // reported as 7 and 2.
  if (total == 0)
    editor.ui().setStatusText(editor.tr(QStringLiteral("regularizeNone")));
  else if (edits != 0)
    editor.ui().setStatusText(formatPhrase(editor.tr(QStringLiteral("regularizeNotConverged")), {double(total)}));
  else
    editor.ui().setStatusText(
        formatPhrase(editor.tr(QStringLiteral("regularizeDone")), {double(total), double(passes)}));
  return total;
}

}  // namespace quillon
