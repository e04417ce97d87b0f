#pragma once
// The parallel copy of a chain of lines, arcs and Bezier curves joined end to end (the
// outline of a piece, for a stitching line or a cutting allowance). Each piece is offset
// by itself (a curve cut into parts until each part's cubic copy keeps to its exact
// parallel); each corner the copies part at is joined where their lines or circles cross
// within ten times the distance (a curve's by bridging lines along its end tangent), else
// by an arc of the distance about the corner, as is a corner whose mitre would run across
// the copy of a piece farther along; elsewhere the copies overlap and a line goes
// straight across. That raw copy is cut where it crosses itself; of a closed chain's, the
// stretches that bound the region it winds round are kept (stretches that lie on one
// another the opposite ways cancel), of an open chain's those that lie at the distance from
// the chain and nowhere nearer (where two run both ways down the middle of a notch twice
// the distance wide, once where that line is the copy, else not at all): a closed chain's
// copy is the rings they make, an open one's the stretches in order. The side
// follows a direction point: for a closed chain whether it lies inside, for an open one
// which side of the piece nearest to it it is on.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace quillon {

class TEditor;
class TQN_Path;

// The pen of the shapes the builder makes: the preview line type (#40, ID -1) or the
// current pen with new IDs.
struct TOffsetPen {
  int PalletIndex = 0;
  TAlphaColor Color = 0xFFFFFFFF;
  float Thickness = 1.0f;
  TStrokeDash Dash = TStrokeDash::Solid;
  TEditor *IdSource = nullptr;  // gives new IDs; null: every shape gets -1
};
TOffsetPen offsetPen(TEditor &editor, bool preview);
// The preview pen alone (no ID source), for the previews that only read the editor.
TOffsetPen offsetPreviewPen(const TEditor &editor);
// A new shape with the pen (and, with an ID source, a new ID).
std::unique_ptr<TQN_Path> newOffsetShape(const TOffsetPen &pen);

// How far from the origin (mm) a chain may lie and still be offset: beyond it a float
// holds no hundredth of a millimetre, and neither the copy nor its joins can be worked out.
inline constexpr double kOffsetCoordinateLimit = 100000.0;

// Why the builder makes no copy of the chain: a coordinate (an arc's centre, radius, sweep
// or start angle among them), the distance or the direction point that is not a finite
// number, or a piece or a distance beyond kOffsetCoordinateLimit. None where the chain can
// be offset.
std::optional<std::string> offsetChainRefusal(const std::vector<TQN_Path *> &pieces, float distance,
                                              TPointF directionPoint);

// `pieces` run in order, each ending where the next starts (closed: the last ends at the
// first's start). Returns new shapes in chain order (each offset piece followed by the
// bridging lines of its join with the next); the pieces are not changed. A piece whose
// copy would have no length or no radius drops out and its neighbours are joined. With
// `sourceLineTypes`, it receives for each new shape the line type (palette index) of the
// piece it copies or follows: a curve's copy may be several shapes and a dropped piece
// none, so the shapes do not pair with the pieces by position. A chain
// `offsetChainRefusal` refuses gives nothing.
std::vector<std::unique_ptr<TQN_Path>> offsetChain(const std::vector<TQN_Path *> &pieces, float distance,
                                                   TPointF directionPoint, bool closed, const TOffsetPen &pen,
                                                   std::vector<int> *sourceLineTypes = nullptr);

// One piece offset by a signed distance (a positive distance moves an arc outward); none
// for other kinds, a line without length or an arc whose radius would not stay above 0.
std::unique_ptr<TQN_Path> offsetChainPiece(const TQN_Path &piece, float d, const TOffsetPen &pen);

}  // namespace quillon
