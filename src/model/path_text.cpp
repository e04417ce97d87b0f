/*
 * Writes shapes as path text, either one shape at a time, able to continue a sub-path, or a whole
 * list in which each Bezier piece starts afresh. Both routes cut arcs and circles into temporary
 * Bezier shapes through the same helper. An empty result from that helper is the signal to fall
 * back on the text of the shape's own outline.
 */
#include "model/path_text.h"

#include <cmath>
#include <memory>

#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_pieces.h"
#include "platform/number_text.h"
#include "platform/path_data.h"

namespace quillon {

namespace {

std::string pointText(TPointF p) { return formatFixed(p.X, 4) + ',' + formatFixed(p.Y, 4); }
std::string moveText(TPointF p) { return 'M' + pointText(p) + ' '; }

// Leaves out the start point: the text is only right after an M or a step that ends where this
// curve begins.
std::string curveText(const TQN_Path &bezier) {
  return 'C' + pointText(bezier.BezierCp1()) + ' ' + pointText(bezier.BezierCp2()) + ' ' + pointText(bezier.EndPt()) +
         ' ';
}

bool isRoundEllipse(const TQN_Path &shape) {
  return shape.isKind(TShapeKind::Ellipse) && std::fabs(shape.Width() - shape.Height()) <= 0.01f;
}

// The four quarter Beziers of a circle, clockwise on screen from its left point.
std::vector<std::unique_ptr<TQN_Path>> circleQuarterBeziers(const TQN_Path &circle) {
  std::vector<std::unique_ptr<TQN_Path>> quarters;
  const TPointF radius{circle.Width() / 2.0f, circle.Height() / 2.0f};
  TPointF start{circle.Center().X - radius.X, circle.Center().Y};
  // Each quarter starts at the previous one's computed end, so the pieces join without a gap. With
  // centre (10, 10) and width 4 the ends run (10, 8), (12, 10), (10, 12), (8, 10).
  for (int i = 0; i < 4; ++i) {
    const TPointF end = rotatePointWithMatrix(start, 90.0f, circle.Center());
    auto quarter = std::make_unique<TQN_Path>(circle.FPalletIndex, circle.FColor, circle.FThickness, circle.FDash, -1);
    quarter->drawArcPath(circle.Center(), radius, start, end, 90.0f);
    // curveText reads Bezier control points, so the arc must be converted before it is written.
    quarter->convertArcToBezier();
    quarters.push_back(std::move(quarter));
    start = end;
  }
  return quarters;
}

// The Bezier pieces an ARC or a circle is written as; none for other kinds.
std::vector<std::unique_ptr<TQN_Path>> bezierPiecesOf(const TQN_Path &shape) {
  if (shape.isKind(TShapeKind::Arc)) return arcToBezierPieces(shape);
  if (isRoundEllipse(shape)) return circleQuarterBeziers(shape);
  return {};
}

}  // namespace

std::string shapeToPathString(const TQN_Path &shape, bool continuing, bool closeCircle) {
  if (shape.isKind(TShapeKind::Line))
    return (continuing ? std::string() : moveText(shape.StartPt())) + 'L' + pointText(shape.EndPt()) + ' ';
  if (shape.isKind(TShapeKind::Bezier)) return (continuing ? std::string() : moveText(shape.StartPt())) + curveText(shape);

  const std::vector<std::unique_ptr<TQN_Path>> pieces = bezierPiecesOf(shape);
  // This return comes before both flags are used, so neither continuing nor closeCircle affects an
  // outline text.
  if (pieces.empty()) return shape.Data().toText();
  std::string text = continuing ? std::string() : moveText(pieces.front()->StartPt());
  for (const auto &piece : pieces) text += curveText(*piece);
  // Only arcs and circles have pieces, so a shape here that is not an arc is a circle.
  if (closeCircle && !shape.isKind(TShapeKind::Arc)) text += "z ";
  return text;
}

std::string joinSubPaths(const std::vector<std::string> &subPaths) {
  std::string text;
  for (const std::string &sub : subPaths) {
    // Steps already end in a blank, so two blanks can stand between sub-paths. Leading empty
    // sub-paths add none.
    if (!text.empty()) text += ' ';
    text += sub;
  }
  return text;
}

std::string shapesPathText(const std::vector<TQN_Path *> &shapes) {
  std::vector<std::string> subPaths;
  for (const TQN_Path *shape : shapes) {
    if (shape->isKind(TShapeKind::Bezier)) {
      subPaths.push_back(moveText(shape->StartPt()) + curveText(*shape));
      continue;
    }
    const std::vector<std::unique_ptr<TQN_Path>> pieces = bezierPiecesOf(*shape);
    // With no pieces the loop below adds nothing, so the shape gets exactly one entry.
    if (pieces.empty()) subPaths.push_back(shape->Data().toText());
    for (const auto &piece : pieces) subPaths.push_back(moveText(piece->StartPt()) + curveText(*piece));
  }
  return joinSubPaths(subPaths);
}

}  // namespace quillon
