/*
 * Turns a click into the removal of one stretch of a shape. The shape under the point is found
 * first, its cut points are gathered from the document's intersection records and from the holes
 * lying on it, and the two that bracket the click are chosen. The cutter for that kind then builds
 * the remaining pieces as loose objects, and only afterwards is the old shape taken out and the
 * pieces handed over. A Bezier curve is shortened in place instead. For a member of a radial
 * repeat the pieces only serve as patterns from which the repeat is drawn again.
 */
#include "edit/trim.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "construct/radial_repeat.h"
#include "edit/bezier_split.h"
#include "edit/drawing_check.h"
#include "model/intersection.h"
#include "model/intersection_finders.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/undo.h"
#include "tools/hit_test.h"

namespace quillon {

namespace {

constexpr float kHoleReach = 0.5f;    // a hole farther from the shape makes no cut
constexpr float kHoleEndGap = 0.05f;  // nor one this close to an end of the shape
constexpr float kCircleSlack = 0.01f;  // width and height of a circle differ by no more

// Where a point lies along the outline (flattened as getIntervals flattens it): the
// length from the outline's start to the point's foot on its nearest segment.
double outlinePosition(const std::vector<TRectF> &segments, TPointF p) {
  double before = 0.0, best = std::numeric_limits<double>::max(), position = 0.0;
  for (const TRectF &s : segments) {
    const TPointF a = s.topLeft(), b = s.bottomRight();
    const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y, len2 = dx * dx + dy * dy;
    // A segment of no length has no direction, so its start serves as the foot and nothing is
    // divided by zero. Otherwise t is the share of the segment before the foot: a point above x =
    // 2.5 on a segment from x = 0 to x = 10 gives 0.25.
    double t = len2 > 0.0 ? ((double(p.X) - a.X) * dx + (double(p.Y) - a.Y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double fx = a.X + t * dx - p.X, fy = a.Y + t * dy - p.Y, d = fx * fx + fy * fy;
    const double len = std::sqrt(len2);
    // Only a strictly nearer foot replaces the best, so on an exact tie the earliest segment
    // counts. At the seam of a closed outline that means position 0, not the full length.
    if (d < best) {
      best = d;
      position = before + t * len;
    }
    before += len;
  }
  return position;
}

double totalLength(const std::vector<TRectF> &segments) {
  double sum = 0.0;
  for (const TRectF &s : segments) sum += calcDistance(s.topLeft(), s.bottomRight());
  return sum;
}

// The cut point nearest the clicked point along the outline in one direction; the
// outline's start (backward) or end (forward) when there is none. A circle's outline
// wraps round.
TPointF nearestCutAlongOutline(const TQN_Path &shape, const std::vector<TPointF> &cuts, TPointF clicked,
                               int direction) {
  const std::vector<TRectF> segments = shape.getIntervals(false);
  const bool wraps = shape.isKind(TShapeKind::Ellipse);
  const double total = totalLength(segments);
  // The click and the cuts are measured on the same segments, so their positions can be subtracted
  // from each other.
  const double from = outlinePosition(segments, clicked);
  std::optional<TPointF> found;
  double best = 0.0;
  for (const TPointF &c : cuts) {
    int segment = 0;
    // A cut that the 0.1 tolerance does not place on this path has no meaningful position along it
    // and is passed over.
    if (!shape.isOnPath(c, segment, 0.1f)) continue;
    // Positive when the cut lies in the wanted direction. With the click at 30 and cuts at 10 and
    // 45, backward gives 20 and -15 and so picks 10; forward gives -20 and 15 and picks 45.
    double len = direction > 0 ? outlinePosition(segments, c) - from : from - outlinePosition(segments, c);
    if (wraps) {
      // A cut behind the seam is reached by going round. On an outline of length 100 with the
      // click at 10, a cut at 90 is 20 away backward and 80 forward. A lone cut is therefore found
      // in both directions.
      if (len <= 0.0) len += total;
    } else if (len <= 0.0) {
      // On an open outline a cut on the wrong side, or exactly at the click, cannot bound the
      // stretch in this direction.
      continue;
    }
    if (!found || len < best) {
      found = c;
      best = len;
    }
  }
  if (found) return *found;
  return direction > 0 ? shape.EndPt() : shape.StartPt();
}

int sweepSign(float sweep) { return sweep > 0.0f ? 1 : (sweep < 0.0f ? -1 : 0); }

std::unique_ptr<TQN_Path> linePiece(TEditor &editor, const TQN_Path &line, TPointF from, TPointF to) {
  // The length is rounded before the comparison, so the limit applies to hundredths of a
  // millimetre. Callers must expect null.
  if (!(round2(calcDistance(from, to)) > kShortestLinePiece)) return nullptr;
  std::unique_ptr<TQN_Path> piece = makePieceLike(editor, line);
  piece->drawLinePath(from, to);
  return piece;
}

void refuseKind(TEditor &editor, const QString &key) { editor.ui().messageBox(key, editor.tr(key)); }

// The pieces of a trimmed radial-repeat member are repeated anew about the current
// centre with the current settings. A line, arc or circle takes its whole repeat with it;
// a Bezier curve that kept a part carries the shortened curve to its repeat, else the
// repeat goes. The pieces themselves are only templates.
void repeatPieces(TEditor &editor, TQN_Path *S, int mandala, bool wasBezier, std::unique_ptr<TQN_Path> &pieceA,
                  std::unique_ptr<TQN_Path> &pieceB) {
  // S is null here when the trim removed the curve from the document. The repeat is then found by
  // the number the caller saved beforehand.
  if (wasBezier && S != nullptr) {
    syncMandalaCopies(editor, *S, false);
  } else {
    deleteMandalaMembers(editor, mandala);
  }
  for (std::unique_ptr<TQN_Path> *slot : {&pieceA, &pieceB}) {
    // Moving the piece out empties the caller's slot, and the pattern is destroyed at the end of
    // this round, once its copies are made.
    const std::unique_ptr<TQN_Path> piece = std::move(*slot);
    if (!piece) continue;
    if (piece->isKind(TShapeKind::Line))
      createMandalaLineCopies(editor, piece->StartPt(), piece->EndPt(), false, piece->FPalletIndex, piece->FColor,
                              piece->FThickness, piece->FDash, true);
    else if (piece->isKind(TShapeKind::Arc))
      createMandalaArcCopies(editor, *piece, false, true);
    else if (piece->isKind(TShapeKind::Bezier))
      createMandalaBezierCopies(editor, piece->StartPt(), piece->BezierCp1(), piece->BezierCp2(), piece->EndPt(), false,
                                piece->FPalletIndex, piece->FColor, piece->FThickness, piece->FDash, true);
  }
}

// The trim itself; `showRefusal` shows the box for a kind that cannot be trimmed.
bool trim(TEditor &editor, TPointF point, bool showRefusal, bool &refused) {
  refused = false;
  const std::vector<TQN_Path *> hits =
      hitTestShapes(editor, editor.doc().PathList(), false, point, true, false, false);
  if (hits.empty()) return false;
  TQN_Path *S = hits.front();
  // The repeat number and the kind are read now because the Bezier trim can set S to null, and
  // both are still needed afterwards.
  const int mandala = S->FMandalaID;
  const bool wasBezier = S->isKind(TShapeKind::Bezier);
  // The block ends the edit before the cut search below reads the intersection records.
  if (mandala > 0) {
    // A copy of a radial repeat may not have its records yet: they are made anew.
    TDocument::Edit edit = editor.beginEdit();
    edit.dropRecords(S);
    edit.computeRecords(S);
  }

  std::unique_ptr<TQN_Path> pieceA, pieceB;
  TPointF a, b;
  if (S->isKind(TShapeKind::Line)) {
    findLineTrimBounds(editor, *S, point, a, b);
    trimLineBetween(editor, *S, pieceA, pieceB, a, b);
  } else if (S->isKind(TShapeKind::Bezier)) {
    findCurveTrimBounds(editor, *S, point, a, b);
    // The curve keeps its first part (or goes); the edit's end gives it its new records.
    TDocument::Edit edit = editor.beginEdit();
    // The curve is announced before it is touched, since trimBezierBetween reshapes it in place or
    // takes it out of the document.
    edit.changed(S);
    trimBezierBetween(editor, S, pieceB, a, b);
  } else if (S->isKind(TShapeKind::Arc)) {
    findCurveTrimBounds(editor, *S, point, a, b);
    trimArcBetween(editor, *S, pieceA, pieceB, a, b);
  } else if (isCircleShape(*S) && round2(S->Width()) != round2(S->Height())) {
    refused = true;
    if (showRefusal) refuseKind(editor, QStringLiteral("OvalTrimmingNotSupported"));
    return false;
  } else if (isCircleShape(*S)) {
    findCurveTrimBounds(editor, *S, point, a, b);
    // Unequal rounded sizes were already refused above, so the message box inside
    // trimCircleBetween is not reached from here. The quiet variant depends on that.
    if (!trimCircleBetween(editor, *S, point, pieceA, a, b)) return false;
  } else {
    refused = true;
    if (showRefusal) refuseKind(editor, QStringLiteral("TrimmingNotSupported"));
    return false;
  }

  // Members of a repeat leave here, because the steps below would remove S a second time and add
  // the pattern pieces themselves to the drawing.
  if (mandala > 0) {
    repeatPieces(editor, S, mandala, wasBezier, pieceA, pieceB);
    commandFinished(editor);
    return true;
  }
  // A Bezier curve is already in its final state, shortened or gone. The other kinds are removed
  // only now because their pieces were built from the old shape's geometry and properties.
  if (S && !S->isKind(TShapeKind::Bezier)) editor.doc().remove(S);
  for (std::unique_ptr<TQN_Path> *piece : {&pieceA, &pieceB}) {
    if (!*piece) continue;
    // Ownership of the piece passes to the editor here.
    editor.addShape(std::move(*piece), editor.activeLayer());
  }
  commandFinished(editor);
  return true;
}

}  // namespace

bool isCircleShape(const TQN_Path &shape) {
  return shape.isKind(TShapeKind::Ellipse) && std::fabs(shape.Width() - shape.Height()) <= kCircleSlack;
}

bool trimAtPoint(TEditor &editor, TPointF point) {
  bool refused = false;
  return trim(editor, point, true, refused);
}

bool trimAtPointQuietly(TEditor &editor, TPointF point, bool &refused) { return trim(editor, point, false, refused); }

TPointF nearestPointOnShape(const TQN_Path &shape, TPointF P) {
  if (shape.isKind(TShapeKind::Line)) {
    const TPointF d = shape.EndPt() - shape.StartPt();
    const double dd = double(d.X) * d.X + double(d.Y) * d.Y;
    // A line of no length has no direction to project on, so the point comes back unchanged.
    if (dd <= 0.0) return P;
    double t = ((double(P.X) - shape.StartPt().X) * d.X + (double(P.Y) - shape.StartPt().Y) * d.Y) / dd;
    t = std::clamp(t, 0.0, 1.0);
    return {float(shape.StartPt().X + t * d.X), float(shape.StartPt().Y + t * d.Y)};
  }
  if (shape.isKind(TShapeKind::Arc) || shape.isKind(TShapeKind::Ellipse)) {
    // Width and Height are radii for an arc but diameters for an ellipse, hence the two divisors.
    // An arc of 5 by 5 and an ellipse of 10 by 10 both give r = 5.
    const double r = (double(shape.Width()) + shape.Height()) / (shape.isKind(TShapeKind::Arc) ? 2.0 : 4.0);
    const TPointF C = shape.Center();
    const double e = calcDistance(P, C);
    // The centre itself has no direction toward the rim, and the division by e below would fail.
    if (r <= 0.0 || e <= 0.0) return P;
    // Scales the vector from the centre to length r: with centre (0, 0), r = 5 and P = (6, 8), e
    // is 10 and the result is (3, 4).
    return {float(C.X + (double(P.X) - C.X) * r / e), float(C.Y + (double(P.Y) - C.Y) * r / e)};
  }
  if (shape.isKind(TShapeKind::Bezier)) {
    const TPathData &data = shape.Data();
    TPointF best = P;
    double bestDistance = 3.4028235e38;
    for (int i = 0; i + 1 < data.Count(); ++i) {
      const TPointF q0 = data[i].Point, q1 = data[i + 1].Point;
      const double dx = double(q1.X) - q0.X, dy = double(q1.Y) - q0.Y, len2 = dx * dx + dy * dy;
      // Repeated outline points would divide by zero. If no usable segment exists, the point
      // itself is returned.
      if (!(len2 > 0.0)) continue;
      const double t = std::clamp(((double(P.X) - q0.X) * dx + (double(P.Y) - q0.Y) * dy) / len2, 0.0, 1.0);
      const TPointF foot{float(q0.X + t * dx), float(q0.Y + t * dy)};
      const double d = calcDistance(foot, P);
      if (d < bestDistance) {
        bestDistance = d;
        best = foot;
      }
    }
    return best;
  }
  return P;
}

void collectHoleCutPoints(const TEditor &editor, const TQN_Path &shape, std::vector<TPointF> &points) {
  if (!isLineArcOrBezier(&shape) && !shape.isKind(TShapeKind::Ellipse)) return;
  const TShapeList &doc = editor.doc().PathList();
  for (const TQN_Path *hole : doc.Items()) {
    if (!hole->isKind(TShapeKind::Hole) || !doc.GetlayerVisible(hole->FLayerID)) continue;
    const TPointF q = nearestPointOnShape(shape, hole->Center());
    // The projection works on the full circle, so a foot can fall on the part the arc does not
    // cover.
    if (shape.isKind(TShapeKind::Arc) && !IsPointOnArc(q, shape)) continue;
    // Example: a hole centre 0.3 beside the middle of a line makes a cut at its foot, while one
    // 0.6 away makes none.
    if (calcDistance(q, hole->Center()) <= kHoleReach && calcDistance(q, shape.StartPt()) > kHoleEndGap &&
        calcDistance(q, shape.EndPt()) > kHoleEndGap)
      points.push_back(q);
  }
}

std::vector<TIntersection *> getShapeIntersections(const TEditor &editor, const TQN_Path *shape) {
  std::vector<TIntersection *> records;
  for (TIntersection *r : editor.doc().intersections())
    if (r->FPath1 == shape || r->FPath2 == shape) records.push_back(r);
  return records;
}

std::vector<TPointF> collectCutPoints(const TEditor &editor, const TQN_Path &shape) {
  std::vector<TPointF> points;
  // The points are in no order along the shape and may repeat, for instance where a hole sits on a
  // crossing. The bound searches cope with both.
  for (const TIntersection *r : getShapeIntersections(editor, &shape)) points.push_back(r->FPoint);
  collectHoleCutPoints(editor, shape, points);
  return points;
}

void findLineTrimBounds(const TEditor &editor, const TQN_Path &line, TPointF P, TPointF &startCut,
                        TPointF &endCut) {
  struct TCandidate {
    TPointF Point;
    float Distance;
  };
  // Each side starts with the line's own end as a candidate, so neither list is empty and an uncut
  // side falls back to that end.
  std::vector<TCandidate> startSide{{line.StartPt(), calcDistance(line.StartPt(), P)}};
  std::vector<TCandidate> endSide{{line.EndPt(), calcDistance(line.EndPt(), P)}};
  const float dS = calcDistance(line.StartPt(), P);
  for (const TPointF &c : collectCutPoints(editor, line)) {
    // Sides are decided by distance from the start. On a line from 0 to 100 clicked at 40, cuts at
    // 20 and 30 go to the start side and 70 to the end side, which gives the bounds 30 and 70. A
    // cut exactly as far as the click counts as an end side cut.
    std::vector<TCandidate> &side = dS > calcDistance(c, line.StartPt()) ? startSide : endSide;
    const bool known = std::any_of(side.begin(), side.end(), [&](const TCandidate &k) { return k.Point == c; });
    if (!known) side.push_back({c, calcDistance(c, P)});
  }
  const auto nearest = [](const std::vector<TCandidate> &side) {
    const TCandidate *best = &side.front();
    for (const TCandidate &k : side)
      if (k.Distance < best->Distance) best = &k;
    return best->Point;
  };
  startCut = nearest(startSide);
  endCut = nearest(endSide);
}

bool findCurveTrimBounds(const TEditor &editor, const TQN_Path &shape, TPointF point, TPointF &startCut,
                         TPointF &endCut) {
  if (!shape.isKind(TShapeKind::Ellipse) && !shape.isKind(TShapeKind::Bezier) && !shape.isKind(TShapeKind::Arc))
    return false;
  const std::vector<TPointF> cuts = collectCutPoints(editor, shape);
  // The click may lie beside the curve, so it is moved onto the shape before lengths are measured.
  const TPointF clicked = nearestPointOnShape(shape, point);
  startCut = nearestCutAlongOutline(shape, cuts, clicked, -1);
  endCut = nearestCutAlongOutline(shape, cuts, clicked, +1);
  return true;
}

void trimLineBetween(TEditor &editor, const TQN_Path &line, std::unique_ptr<TQN_Path> &pieceA,
                     std::unique_ptr<TQN_Path> &pieceB, TPointF A, TPointF B) {
  const TPointF st = line.StartPt(), ed = line.EndPt();
  const float dS1 = calcDistance(st, A), dE2 = calcDistance(ed, B);
  const float dS2 = calcDistance(st, B), dE1 = calcDistance(ed, A);
  // Picks the pairing whose pieces are shorter in total, so the cuts may come in either order. On
  // a line from 0 to 100 with A = 30 and B = 70 the sums are 140 and 60, and the pieces are 0 to
  // 30 and 100 to 70. With A and B swapped, the other branch gives the same pieces.
  if (dS2 + dE1 > dS1 + dE2) {
    pieceA = linePiece(editor, line, st, A);
    pieceB = linePiece(editor, line, ed, B);
  } else {
    pieceA = linePiece(editor, line, st, B);
    pieceB = linePiece(editor, line, ed, A);
  }
}

void trimArcBetween(TEditor &editor, const TQN_Path &arc, std::unique_ptr<TQN_Path> &pieceA,
                    std::unique_ptr<TQN_Path> &pieceB, TPointF A, TPointF B) {
  // The lengths run along the arc, from A back to its start and from B on to its end. A and B may
  // be the same point, which cuts the arc in two.
  const float a = arc.calcLengthFromAPoint(A, -1), b = arc.calcLengthFromAPoint(B, +1);
  const TPointF radii{arc.Width(), arc.Height()};
  const TPointF C = arc.Center();
  const auto piece = [&](float len, TPointF from, TPointF to) -> std::unique_ptr<TQN_Path> {
    // Width is the radius, so the limit is half a turn. With radius 10 that is about 31.4, and a
    // piece of length 40 needs the angle above 180 degrees.
    const bool reflex = len > arc.Width() * std::numbers::pi_v<float>;
    const float sweep = calcAngleAtVertex(C, from, to, reflex, sweepSign(arc.SweepAngle()));
    std::unique_ptr<TQN_Path> p = makePieceLike(editor, arc);
    p->drawArcPath(C, radii, from, to, sweep);
    return p;
  };
  pieceA = round2(a) > kShortestArcPiece && !isSamePoint(A, arc.StartPt(), 0.0f) ? piece(a, arc.StartPt(), A) : nullptr;
  pieceB = round2(b) > kShortestArcPiece && !isSamePoint(B, arc.EndPt(), 0.0f) ? piece(b, B, arc.EndPt()) : nullptr;
}

void trimBezierBetween(TEditor &editor, TQN_Path *&bezier, std::unique_ptr<TQN_Path> &pieceB, TPointF A,
                       TPointF B) {
  pieceB.reset();
  const float d1 = calcDistance(A, bezier->StartPt()), d2 = calcDistance(B, bezier->EndPt());
  const bool startGoes = d1 < 0.1f, endGoes = d2 < 0.1f;
  // The split has to come before the removal, because the part after B is taken from the curve
  // that is about to leave.
  if (startGoes && !endGoes) pieceB = splitBezierAtPoint(editor, *bezier, B);
  if (startGoes) {
    // The pointer is passed by reference, so the caller sees the null and must not touch the old
    // curve again.
    editor.doc().remove(bezier);
    bezier = nullptr;
    return;
  }
  // The curve now ends at A, and `rest` runs from A to the old end. Without a rest nothing was
  // split off, and if B is at the end the whole rest is dropped.
  std::unique_ptr<TQN_Path> rest = splitBezierAtPoint(editor, *bezier, A);
  if (!rest || endGoes) return;
  // This leaves the stretch from A to B in `rest`, which is destroyed on return; that is the piece
  // the user removes.
  pieceB = splitBezierAtPoint(editor, *rest, B);
}

bool trimCircleBetween(TEditor &editor, const TQN_Path &circle, TPointF clicked, std::unique_ptr<TQN_Path> &piece,
                       TPointF A, TPointF B) {
  piece.reset();
  if (round2(circle.Width()) != round2(circle.Height())) {
    refuseKind(editor, QStringLiteral("OvalTrimmingNotSupported"));
    return false;
  }
  // With fewer than two cut points both cuts are one point: the whole circle is the
  // stretch that holds the click, and nothing remains.
  if (isSamePoint(A, B, 0.0f)) return true;
  const TPointF radii{circle.Width() / 2.0f, circle.Height() / 2.0f};
  const TPointF C = circle.Center();
  // The click is put on the rim so that the isOnPath tests below can tell which arc holds it.
  const TPointF Q = nearestPointOnShape(circle, clicked);
  std::unique_ptr<TQN_Path> shortTurn = makePieceLike(editor, circle);
  shortTurn->drawArcPath(C, radii, A, B, calcAngleAtVertex(C, A, B, false, 0));
  std::unique_ptr<TQN_Path> longTurn = makePieceLike(editor, circle);
  longTurn->drawArcPath(C, radii, A, B, calcAngleAtVertex(C, A, B, true, 0));
  int segment = 0;
  // The arc under the click goes and the other one stays. With cuts at 0 and 90 degrees and a
  // click at 45, the short arc holds the click and the 270 degree arc remains.
  if (shortTurn->isOnPath(Q, segment, 0.1f))
    piece = std::move(longTurn);
  else if (longTurn->isOnPath(Q, segment, 0.1f))
    piece = std::move(shortTurn);
  return true;
}

}  // namespace quillon
