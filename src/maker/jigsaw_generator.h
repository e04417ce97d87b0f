#pragma once
// The jigsaw generator: the cutting lines of a puzzle of square pieces whose edges carry
// one rounded knob each (the outer border may be straight). Each knobbed edge is two
// Bezier curves from the edge's ends to the feet of the knob and an arc over the knob's
// head; every knob is drawn from a seeded generator, so the same settings and seed give
// the same puzzle. Lengths are millimetres, y down.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/geometry.h"

namespace quillon {

class TEditor;
class TQN_Path;

// The 32-bit linear congruential generator: each draw replaces the state by
// state * 134775813 + 1 (modulo 2^32).
class TJigsawRandom {
 public:
  void setSeed(std::int32_t seed) { FState = static_cast<std::uint32_t>(seed); }
  std::uint32_t state() const { return FState; }
  // The new state / 2^32, in [0, 1).
  double fraction();
  // (new state * n) >> 32, in [0, n).
  int below(int n);

 private:
  void step() { FState = FState * 134775813u + 1u; }
  std::uint32_t FState = 0;
};

// The dialog's values.
struct TJigsawSettings {
  int PiecesX = 2;
  int PiecesY = 2;
  double PieceLen = 30.0;   // millimetres
  std::int32_t Seed = 65535;
  bool FlatEdge = true;     // the outer border as straight lines
  bool FlattenPath = false; // one path shape per row and per column
};

// One edge of a piece: the curve from its start to the knob's left foot, the curve from the
// right foot to its end, and the arc of the knob's head.
struct TJigsawEdge {
  std::unique_ptr<TQN_Path> Bezier1;
  std::unique_ptr<TQN_Path> Bezier2;
  std::unique_ptr<TQN_Path> Loop;
};

// Makes `shape` the randomised Bezier from (0, 0) to a foot of the knob of radius R about
// P on an edge of length L; `angle` receives the foot's angle (35 to 45 degrees). Draws
// four fractions: angle, second control point, then dy and dx of the first.
void RandomKnobBezier(TJigsawRandom &rnd, float L, float R, TPointF P, float &angle, TQN_Path &shape);
// Each Bezier point (x, y) becomes (X - x, y); with reverse the curve runs backwards.
void mirrorBezierX(TQN_Path &shape, float X, bool reverse);
// Each Bezier point (x, y) becomes (x, -y).
void flipBezierY(TQN_Path &shape);
// Centre, start and end mirrored to (x, -y), the sweep negated.
void flipArcY(TQN_Path &shape);

// One edge from (0, 0) to (L, 0), or with rotate to (0, L), with the current pen and
// three new IDs; knob radius L * radiusRatio, centre (L/2, -L * centreRatio). Draws nine
// random values. The user's rotation centre is not touched.
TJigsawEdge makeJigsawEdge(TEditor &editor, TJigsawRandom &rnd, float L, float radiusRatio, float centreRatio,
                           bool rotate);

// Adds the puzzle to the document on the active layer (one group per row and per column,
// or one path shape each with FlattenPath) as one undo step; returns the shapes added.
// Counts below 1 or a length that is not positive add nothing.
std::vector<TQN_Path *> makeJigsaw(TEditor &editor, const TJigsawSettings &settings);

}  // namespace quillon
