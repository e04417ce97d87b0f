#pragma once
// Outlines as a user draws them, piece by piece, as plain values a test turns into shapes:
// lines, arcs (about a centre, from an angle through a sweep in degrees; a positive sweep
// turns toward growing angles, clockwise on the screen) and Bezier curves. Among them the
// card wallet's back with a pocket drawn onto it.
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "model/shape.h"
#include "platform/geometry.h"

namespace quillon::test {

struct TDrawnPiece {
  TShapeKind Kind = TShapeKind::Line;
  TPointF Start, End;
  TPointF Center;          // an arc's
  float Radius = 0.0f;     // an arc's
  float Sweep = 0.0f;      // an arc's, degrees
  TPointF Cp1, Cp2;        // a Bezier's control points
};

inline TDrawnPiece drawnLine(TPointF a, TPointF b) { return {TShapeKind::Line, a, b, {}, 0.0f, 0.0f, {}, {}}; }

inline TDrawnPiece drawnArc(TPointF c, float r, float a0, float sweep) {
  const double t0 = a0 * std::numbers::pi / 180.0, t1 = (a0 + sweep) * std::numbers::pi / 180.0;
  const TPointF start(float(c.X + r * std::cos(t0)), float(c.Y + r * std::sin(t0)));
  const TPointF end(float(c.X + r * std::cos(t1)), float(c.Y + r * std::sin(t1)));
  return {TShapeKind::Arc, start, end, c, r, sweep, {}, {}};
}

inline TDrawnPiece drawnBezier(TPointF a, TPointF c1, TPointF c2, TPointF b) {
  return {TShapeKind::Bezier, a, b, {}, 0.0f, 0.0f, c1, c2};
}

// A white solid shape of line type #01 with the ID.
inline std::unique_ptr<TQN_Path> makeDrawnPiece(const TDrawnPiece &p, int id) {
  auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, id);
  if (p.Kind == TShapeKind::Arc)
    s->drawArcPath(p.Center, {p.Radius, p.Radius}, p.Start, p.End, p.Sweep);
  else if (p.Kind == TShapeKind::Bezier)
    s->drawBezierPath(p.Start, p.Cp1, p.Cp2, p.End);
  else
    s->drawLinePath(p.Start, p.End);
  return s;
}

// A card wallet's back, 110 x 80 mm from (0, 0) with corners of radius 5 (8 pieces, drawn
// clockwise from the top line), and a pocket drawn onto it sharing its sides, corners and
// bottom: a row of 11 scallops of radius 5 along y = 40, left to right, bulging up; then
// the pocket's right side down along the back's, the bottom right corner again, the
// bottom again, the bottom left corner again and the left side up along the back's to the
// first scallop (16 pieces).
inline std::vector<TDrawnPiece> walletBackWithPocket() {
  std::vector<TDrawnPiece> pieces{
      drawnLine({5, 0}, {105, 0}),   drawnArc({105, 5}, 5, 270, 90), drawnLine({110, 5}, {110, 75}),
      drawnArc({105, 75}, 5, 0, 90), drawnLine({105, 80}, {5, 80}),  drawnArc({5, 75}, 5, 90, 90),
      drawnLine({0, 75}, {0, 5}),    drawnArc({5, 5}, 5, 180, 90)};
  for (int k = 0; k < 11; ++k) pieces.push_back(drawnArc({5.0f + 10.0f * float(k), 40}, 5, 180, 180));
  pieces.push_back(drawnLine({110, 40}, {110, 75}));
  pieces.push_back(drawnArc({105, 75}, 5, 0, 90));
  pieces.push_back(drawnLine({105, 80}, {5, 80}));
  pieces.push_back(drawnArc({5, 75}, 5, 90, 90));
  pieces.push_back(drawnLine({0, 75}, {0, 40}));
  return pieces;
}

// The copy a piece gets when offset by itself `d` toward the pointer p: a line moved
// square to itself onto p's side; an arc about the same centre, its radius grown by d when
// the line from its centre to p crosses it (p lies beyond the radius, in the arc's range
// of angles), else shrunk by d.
inline TDrawnPiece ownCopyTowardPointer(const TDrawnPiece &piece, TPointF p, float d) {
  if (piece.Kind == TShapeKind::Line) {
    const double dx = double(piece.End.X) - piece.Start.X, dy = double(piece.End.Y) - piece.Start.Y;
    const double length = std::hypot(dx, dy);
    double nx = dy / length, ny = -dx / length;
    if ((p.X - piece.Start.X) * nx + (p.Y - piece.Start.Y) * ny < 0.0) nx = -nx, ny = -ny;
    const TPointF shift(float(nx * d), float(ny * d));
    return drawnLine(piece.Start + shift, piece.End + shift);
  }
  const TPointF c = piece.Center;
  const double a0 = std::atan2(double(piece.Start.Y) - c.Y, double(piece.Start.X) - c.X) * 180.0 / std::numbers::pi;
  double along = std::atan2(double(p.Y) - c.Y, double(p.X) - c.X) * 180.0 / std::numbers::pi - a0;
  if (piece.Sweep < 0.0f) along = -along;
  along = std::fmod(along + 720.0, 360.0);
  const bool outward =
      std::hypot(double(p.X) - c.X, double(p.Y) - c.Y) > piece.Radius && along <= std::fabs(piece.Sweep);
  return drawnArc(c, piece.Radius + (outward ? d : -d), float(a0), piece.Sweep);
}

// A shape that is the drawn piece: the same kind, its ends (and an arc's centre and radius)
// within `tolerance`.
inline bool isDrawnPiece(const TQN_Path &s, const TDrawnPiece &p, double tolerance) {
  const auto near = [tolerance](TPointF a, TPointF b) {
    return std::hypot(double(a.X) - b.X, double(a.Y) - b.Y) <= tolerance;
  };
  if (s.FShapeType != p.Kind || !near(s.StartPt(), p.Start) || !near(s.EndPt(), p.End)) return false;
  if (p.Kind == TShapeKind::Arc)
    return near(s.Center(), p.Center) && std::fabs(double(s.Width()) - p.Radius) <= tolerance &&
           std::fabs(double(s.SweepAngle()) - p.Sweep) <= 1e-3;
  return true;
}

// The middle of a copy: a line's, an arc's by its sweep, a curve's at half its time.
inline TPointF middleOf(const TQN_Path &s) {
  const TPointF a = s.StartPt(), b = s.EndPt();
  if (s.isKind(TShapeKind::Arc)) {
    const TPointF c = s.Center();
    const double t =
        std::atan2(double(a.Y) - c.Y, double(a.X) - c.X) + double(s.SweepAngle()) * std::numbers::pi / 360.0;
    return {float(c.X + s.Width() * std::cos(t)), float(c.Y + s.Width() * std::sin(t))};
  }
  if (s.isKind(TShapeKind::Bezier)) return (a + b) * 0.125f + (s.BezierCp1() + s.BezierCp2()) * 0.375f;
  return (a + b) * 0.5f;
}

}  // namespace quillon::test
