/*
 * Turns the selected shapes into two sets of path data, the body outlines and the engraved texts,
 * by writing path text and parsing it back. BuildSTLPathData copies the shapes, splits them by
 * group and joins touching lines, curves and arcs end to end through FindChainStart and
 * FindChainNext, while ellipses, holes and others become paths of their own. ShapeToSTLPath and
 * its helpers write the text of each shape, and a path that flattens to no ring is dropped and
 * counted. Texts wait until the body is complete, because they are kept only when their centre
 * lies inside it.
 */
#include "stl/stl_path_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "platform/number_text.h"
#include "stl/regions.h"

namespace quillon {

namespace {

// Shared by the ring test and the text test, so that both judge a path by the same flattened
// outline.
constexpr int kFlattenSteps = 32;
constexpr float kFlattenTolerance = 0.0001f;

// Coordinates carry four decimals. The three helpers below end their text with a space, so
// fragments can be appended to one another without a separator.
std::string xy(TPointF p) { return formatFixed(p.X, 4) + "," + formatFixed(p.Y, 4); }
std::string moveText(TPointF p) { return "M" + xy(p) + " "; }
std::string lineText(TPointF p) { return "L" + xy(p) + " "; }
std::string curveText(TPointF cp1, TPointF cp2, TPointF end) {
  return "C" + xy(cp1) + " " + xy(cp2) + " " + xy(end) + " ";
}

bool isLineCurveOrArc(const TQN_Path &s) {
  return s.isKind(TShapeKind::Line) || s.isKind(TShapeKind::Bezier) || s.isKind(TShapeKind::Arc);
}

double distance(TPointF a, TPointF b) { return std::hypot(double(a.X) - b.X, double(a.Y) - b.Y); }

// Serves only to carry an arc through its conversion to a curve; the pen fills the constructor's
// arguments and leaves no trace in the path text.
std::unique_ptr<TQN_Path> tempShape(const TSTLPen &pen) {
  return std::make_unique<TQN_Path>(pen.PalletIndex, pen.Color, pen.Thickness, pen.Dash, -1);
}

// Four quarter arcs of the circle about c with radius rho, from its leftmost point up
// (on screen) and round, each written as a cubic curve.
std::string quarterArcsPath(TPointF c, float rho, bool withMove, const TSTLPen &pen) {
  std::string s;
  TPointF p{c.X - rho, c.Y};
  for (int k = 0; k < 4; ++k) {
    // Each end is the previous point turned a quarter about c, (dx, dy) becoming (-dy, dx). With c
    // at the origin and rho 2 the points run (-2,0), (0,-2), (2,0), (0,2) and back to (-2,0).
    const TPointF end = k == 0 ? TPointF(c.X, c.Y - rho) : TPointF(c.X - (p.Y - c.Y), c.Y + (p.X - c.X));
    std::unique_ptr<TQN_Path> arc = tempShape(pen);
    arc->drawArcPath(c, {rho, rho}, p, end, 90.0f);
    arc->convertArcToBezier();
    if (k == 0 && withMove) s += moveText(arc->StartPt());
    s += curveText(arc->BezierCp1(), arc->BezierCp2(), arc->EndPt());
    p = end;
  }
  return s;
}

bool isBlank(const std::string &s) {
  // Empty text counts as blank too. The parameter is unsigned char because std::isspace is
  // undefined for negative values.
  return std::all_of(s.begin(), s.end(), [](unsigned char ch) { return std::isspace(ch); });
}

std::string joined(const std::vector<std::string> &parts) {
  std::string s;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) s += ' ';
    s += parts[i];
  }
  return s;
}

// Takes the pointer out of the list without deleting the shape, which the copies in
// BuildSTLPathData own; a pointer that is not in the list changes nothing.
void eraseShape(std::vector<TQN_Path *> &list, TQN_Path *shape) {
  const auto it = std::find(list.begin(), list.end(), shape);
  if (it != list.end()) list.erase(it);
}

}  // namespace

TSTLStitchSettings DefaultStitchSettings() { return TSTLStitchSettings{}; }

std::string RoundHolePath(TPointF center, float size, const TSTLPen &pen) {
  // The size setting is the hole's diameter: a template printed from the mesh punches
  // holes of exactly that size.
  return quarterArcsPath(center, size * 0.5f, true, pen) + "z ";
}

std::string SlitHolePath(TQN_Path &hole, float length, float width) {
  float blade = 0.0f;
  if (hole.FStitchType == QLatin1String("D")) blade = 32.0f;
  else if (hole.FStitchType == QLatin1String("F")) blade = 45.0f;
  else if (hole.FStitchType == QLatin1String("L")) blade = 0.0f;
  else return {};
  // The blade angle leans against the shape's rotation unless the stitch is inversed: a "D" hole
  // rotated by 10 degrees is drawn at -22 degrees, or at 42 when inversed.
  const float angle = hole.FStitchInversed ? blade : -blade;
  const float theta = static_cast<float>((hole.Rotation() + angle) * std::numbers::pi / 180.0);
  const float cs = std::cos(theta), sn = std::sin(theta);
  const TPointF centre = hole.getBoundary(false).centerPoint();
  // A rhombus about the origin with its length along Y. Length 2.2 and width 0.6 give (0,-1.1),
  // (0.3,0), (0,1.1) and (-0.3,0), which are then rotated and moved to the hole's centre.
  const TPointF corners[4] = {{0, -length / 2}, {width / 2, 0}, {0, length / 2}, {-width / 2, 0}};
  std::string s;
  for (int i = 0; i < 4; ++i) {
    const TPointF c = corners[i];
    const TPointF p{c.X * cs - c.Y * sn + centre.X, c.X * sn + c.Y * cs + centre.Y};
    s += (i == 0 ? "M" : "L") + xy(p) + " ";
  }
  return s + "Z ";
}

std::string ShapeSegmentPath(TQN_Path &shape, bool continuePath, bool closePath, const TSTLPen &pen) {
  switch (shape.FShapeType) {
    case TShapeKind::Bezier:
      // With continuePath the move is left out and the segment starts at the path's current point,
      // so the shape must already be turned to begin where the previous one ended.
      return (continuePath ? std::string() : moveText(shape.StartPt())) +
             curveText(shape.BezierCp1(), shape.BezierCp2(), shape.EndPt());
    case TShapeKind::Arc: {
      // Splitting and converting change the shape they work on, hence the copy. The pieces from
      // splitArc are owned here, and the copy goes in last as the closing piece; the order matters
      // because only the first piece writes a move.
      std::unique_ptr<TQN_Path> copy(shape.createCopy());
      std::vector<std::unique_ptr<TQN_Path>> pieces;
      for (TQN_Path *p : copy->splitArc()) pieces.emplace_back(p);
      pieces.push_back(std::move(copy));
      std::string s;
      for (size_t i = 0; i < pieces.size(); ++i) {
        TQN_Path &piece = *pieces[i];
        piece.convertArcToBezier();
        if (i == 0 && !continuePath) s += moveText(piece.StartPt());
        s += curveText(piece.BezierCp1(), piece.BezierCp2(), piece.EndPt());
      }
      return s;
    }
    case TShapeKind::Ellipse:
      // Width and height may differ by up to 0.01 and still count as a circle. A real ellipse
      // leaves the switch and is written from its own data.
      if (std::fabs(shape.Width() - shape.Height()) <= 0.01f) {
        // A circle: the same quarter arcs as a round hole, with the circle's radius.
        const TPointF c = shape.GetCenter();
        return quarterArcsPath(c, shape.Width() / 2.0f, !continuePath, pen) + (closePath ? "z " : "");
      }
      break;
    case TShapeKind::Line:
      return (continuePath ? std::string() : moveText(shape.StartPt())) + lineText(shape.EndPt());
    default:
      break;
  }
  return shape.Data().toText();
}

std::string ShapeToSTLPath(TQN_Path &shape, bool continuePath, const TSTLStitchSettings &settings,
                           const TSTLPen &pen) {
  if (!shape.isKind(TShapeKind::Hole)) return ShapeSegmentPath(shape, continuePath, false, pen);
  if (settings.StitchAsRound) return RoundHolePath(shape.getBoundary(false).centerPoint(), settings.StitchDiameter, pen);
  // A stitch type other than the three below leaves both sizes at zero, and the hole then keeps
  // the outline of its own data, as it also does when a size is 0.01 or less.
  float l = 0.0f, w = 0.0f;
  if (shape.FStitchType == QLatin1String("D")) {
    l = settings.DiamondL;
    w = settings.DiamondW;
  } else if (shape.FStitchType == QLatin1String("F")) {
    l = settings.EuropeanL;
    w = settings.EuropeanW;
  } else if (shape.FStitchType == QLatin1String("L")) {
    l = settings.FlatL;
    w = settings.FlatW;
  }
  if (l > 0.01f && w > 0.01f) {
    std::string slit = SlitHolePath(shape, l, w);
    if (!slit.empty()) return slit;
  }
  return shape.Data().toText();
}

bool SameStrokeStyle(const TQN_Path &a, const TQN_Path &b) {
  return a.FColor == b.FColor && a.FThickness == b.FThickness && a.FDash == b.FDash;
}

// Finds the shape from which the chain through self has to be written, turning the shapes it
// passes so that each ends where the following one starts. The caller puts the starting shape into
// chainList beforehand.
TQN_Path *FindChainStart(TQN_Path *self, const std::vector<TQN_Path *> &candidates,
                         std::vector<TQN_Path *> &chainList, float tolerance) {
  // Walks back one shape at a time (a loop rather than recursion: chains can be long).
  for (;;) {
    if (!isLineCurveOrArc(*self)) return self;
    TQN_Path *found = nullptr;
    double b = 0.0, c = 0.0;
    for (TQN_Path *cand : candidates) {
      if (!isLineCurveOrArc(*cand)) continue;
      // This ends the walk on a closed outline. From side 1 of a square it goes back over sides 4,
      // 3 and 2, then finds side 1 already listed and returns side 2.
      if (std::find(chainList.begin(), chainList.end(), cand) != chainList.end()) continue;
      if (!SameStrokeStyle(*cand, *self)) continue;
      c = distance(cand->StartPt(), self->StartPt());
      b = distance(cand->EndPt(), self->StartPt());
      if (c < tolerance || b < tolerance) {
        found = cand;
        break;
      }
    }
    if (!found) return self;
    // The found shape must end at self's start. If self starts at (0,0) and the candidate runs
    // from (0,0) to (0,10), then c is 0 and b is 10, so it is reversed.
    if (b > c) found->reversePath();
    chainList.push_back(found);
    self = found;
  }
}

TQN_Path *FindChainNext(TQN_Path *self, const std::vector<TQN_Path *> &candidates, float tolerance) {
  if (!isLineCurveOrArc(*self)) return nullptr;
  for (TQN_Path *cand : candidates) {
    // Skipping self matters for a curve that closes on itself, whose own start would otherwise
    // match its end.
    if (cand == self || !isLineCurveOrArc(*cand)) continue;
    const double a = distance(cand->StartPt(), self->EndPt());
    const double b = distance(cand->EndPt(), self->EndPt());
    // The first match in list order is taken, even if a later candidate lies nearer. It is turned
    // so that its start meets self's end.
    if (a < tolerance || b < tolerance) {
      if (a > b) cand->reversePath();
      return cand;
    }
  }
  return nullptr;
}

std::optional<TPathData> PathDataFromString(const std::string &path) {
  if (isBlank(path)) return std::nullopt;
  try {
    return TPathData::fromText(path);
  } catch (const std::exception &) {
    // Text that cannot be parsed is treated like blank text, so callers have a single empty case
    // to handle.
    return std::nullopt;
  }
}

bool PathStringHasRings(const std::string &path) {
  const std::optional<TPathData> data = PathDataFromString(path);
  return data && !FlattenPathData(*data, kFlattenSteps, kFlattenTolerance).empty();
}

bool TextInsideBody(TQN_Path &text, const std::string &bodyPath) {
  const std::optional<TPathData> body = PathDataFromString(bodyPath);
  if (!body) return false;
  const std::vector<TRing> rings = FlattenPathData(*body, kFlattenSteps, kFlattenTolerance);
  if (rings.empty()) return false;
  // Only the centre of the text's boundary is tested and one ring containing it is enough, so a
  // text may reach over the edge and still count as inside.
  const TPointF test = text.getBoundary(false).centerPoint();
  return std::any_of(rings.begin(), rings.end(),
                     [test](const TRing &r) { return PointInPolygon(test, CleanRing(r, kRingCleanTolerance)); });
}

void BuildSTLPathData(TSTLPathData &result, std::vector<TQN_Path *> &shapes, const std::vector<int> &groupIDs,
                      const TSTLStitchSettings &settings, const TSTLPen &pen) {
  result = TSTLPathData{};
  std::vector<std::string> bodyPaths, textPaths;

  // The work is done on copies, so that turning shapes round for a chain never changes
  // the drawing; `originalOf` leads back to the caller's shapes.
  std::vector<std::unique_ptr<TQN_Path>> copies;
  std::map<TQN_Path *, TQN_Path *> originalOf;
  std::vector<TQN_Path *> work;
  for (TQN_Path *s : shapes) {
    if (!s) continue;
    copies.emplace_back(s->createCopy());
    originalOf[copies.back().get()] = s;
    work.push_back(copies.back().get());
  }

  // Each listed group gets its own list in the order of groupIDs, and the ungrouped rest forms the
  // last one. Chains are sought within a single list, so touching shapes of different groups are
  // never joined. A repeated ID finds its shapes already taken and adds nothing.
  std::vector<std::vector<TQN_Path *>> groups;
  for (int id : groupIDs) {
    std::vector<TQN_Path *> group;
    for (auto it = work.begin(); it != work.end();) {
      if ((*it)->FGroupID == id) {
        group.push_back(*it);
        it = work.erase(it);
      } else {
        ++it;
      }
    }
    if (!group.empty()) groups.push_back(std::move(group));
  }
  if (!work.empty()) groups.push_back(std::move(work));

  std::vector<TQN_Path *> processed;  // copies, in processing order
  auto addBodyPath = [&](const std::string &path) {
    if (PathStringHasRings(path)) bodyPaths.push_back(path);
    else ++result.SkippedCount;
  };
  const float tol = settings.JoinTolerance;

  for (std::vector<TQN_Path *> &group : groups) {
    std::string chain;
    TQN_Path *prev = nullptr, *next = nullptr;
    TPointF chainStart;
    while (!group.empty()) {
      TQN_Path *cur = nullptr;
      // A shape found as the previous one's successor is already turned the right way, so the
      // search for a start is needed only when a new chain begins.
      if (next) {
        cur = next;
      } else {
        TQN_Path *first = group.front();
        // Dimension lines are left out of processed as well, so they also vanish from the caller's
        // list at the end.
        if (first->FIsDimensionLine) {
          group.erase(group.begin());
          continue;
        }
        if (first->isKind(TShapeKind::Text)) {
          group.erase(group.begin());
          // Texts are only noted here, since whether they lie inside the body can be told once all
          // outlines are known.
          processed.push_back(first);
          continue;
        }
        if (first->isKind(TShapeKind::Other)) {
          addBodyPath(ShapeToSTLPath(*first, false, settings, pen));
          group.erase(group.begin());
          processed.push_back(first);
          continue;
        }
        std::vector<TQN_Path *> chainList{first};
        cur = FindChainStart(first, group, chainList, tol);
        chainStart = cur->StartPt();
      }
      next = FindChainNext(cur, group, tol);
      const bool chainable = isLineCurveOrArc(*cur) || cur->isKind(TShapeKind::Ellipse) ||
                             cur->isKind(TShapeKind::Hole);
      // Ellipses and holes always land here, because FindChainNext links only lines, curves and
      // arcs and so leaves them without neighbours.
      if ((!prev && !next) || !chainable) {
        addBodyPath(ShapeToSTLPath(*cur, false, settings, pen));
        chain.clear();
        prev = nullptr;
      } else {
        // The first shape of a chain, with prev still null, writes the move; the following ones
        // carry on from its end.
        chain += ShapeToSTLPath(*cur, prev != nullptr, settings, pen);
        if (next) {
          prev = cur;
        } else {
          // The chain is closed only when its end comes back to within the tolerance of its start.
          // For the square begun at side 2, side 1 ends at side 2's start and the "z" is added.
          if (distance(chainStart, cur->EndPt()) < tol) chain += "z";
          addBodyPath(chain);
          chain.clear();
          prev = nullptr;
        }
      }
      // Removal comes after the search for next, and keeps a written shape from being picked again
      // as a neighbour. It also lets the loop end.
      eraseShape(group, cur);
      processed.push_back(cur);
    }
  }

  result.Body = PathDataFromString(joined(bodyPaths));
  // With no engraving depth Text stays empty, though the text shapes still appear in the returned
  // list.
  if (result.Body && settings.EngraveDepth > 0.0f) {
    const std::string bodyText = result.Body->toText();
    for (TQN_Path *s : processed) {
      if (s->isKind(TShapeKind::Text) && TextInsideBody(*s, bodyText)) textPaths.push_back(s->Data().toText());
    }
    result.Text = PathDataFromString(joined(textPaths));
  }

  // The caller gets its own shapes back in processing order, without null entries and dimension
  // lines.
  shapes.clear();
  for (TQN_Path *s : processed) shapes.push_back(originalOf[s]);

  if (settings.MoveToOrigin && result.Body) {
    // Both parts move by the body's bounds so the text keeps its place: with the body's corner at
    // (30,20), a text point at (35,28) goes to (5,8). This has to follow the inside test, which
    // uses the texts' drawing coordinates.
    const TRectF bounds = result.Body->GetBounds();
    result.Body->Translate(-bounds.Left, -bounds.Top);
    if (result.Text) result.Text->Translate(-bounds.Left, -bounds.Top);
  }
}

}  // namespace quillon
