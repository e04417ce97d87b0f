#pragma once
// The dice cup: a stitched cup of a conical (or cylindrical) leather wall and a round
// bottom. The command adds the wall outline beside the drawing, its stitching lines (line
// type #04) with a tick at each corner point, the bottom piece and its stitching circle,
// and pricks the stitching holes with the iron in use: the bottom circle first, then the
// wall's bottom seam with as many holes as the circle, the top seam (optional) and the
// two side seams with the automatic pitch.
#include <vector>

#include "platform/geometry.h"

namespace quillon {

class TEditor;
class TQN_Path;

// The designer's values in millimetres (the factor in per cent).
struct TDiceCupParams {
  float TopDiameter = 60.0f;      // Dt, inner diameter at the top
  float BottomDiameter = 50.0f;   // Db, inner diameter at the bottom
  float CupHeight = 90.0f;        // h
  float LeatherThickness = 2.0f;  // t, of the wall
  float OffsetBottomPiece = 3.0f; // sb, bottom piece to its stitching line
  float OffsetSideSeam = 2.5f;    // ss, corner points from the ends of the wall's stitching lines
  float OffsetWallBottom = 3.0f;  // sd, wall's lower stitching line
  float OffsetWallTop = 3.0f;     // st, wall's upper stitching line
  float CompensationPercent = 58.0f;  // f: share of the thickness added to the neutral diameter
  bool StitchTopRim = true;
};

// What the command made (pointers into the document), for callers that look at it.
struct TDiceCupResult {
  bool IsSector = false;      // a cone sector (else the rectangle of a cylinder)
  double OuterR = 0.0, InnerR = 0.0, AngleDeg = 0.0;  // the sector's development
  TRectF WallBounds;          // the wall outline's bounds after placing
  TQN_Path *BottomCircle = nullptr;
  TQN_Path *BottomStitchCircle = nullptr;
  std::vector<TQN_Path *> BottomLine;  // the wall's lower stitching line, in order
  std::vector<TQN_Path *> TopLine;     // the wall's upper stitching line, in order
  TPointF Bs, Be, Ts, Te;              // corner points on the stitching lines
  TQN_Path *SideLine1 = nullptr;       // Be to Ts
  TQN_Path *SideLine2 = nullptr;       // Bs to Te
  int BottomHoles = 0;                 // holes on the bottom piece's stitching circle
  bool Pricked = false;                // an iron was in use and the holes were made
};

// Runs the command with the values given (the dialog's OK). Throws std::invalid_argument
// (with the cone module's message) before anything is added when the values make no
// sector. Leaves the pen, the marking distance and the pricking tab's pitch options and
// hole count as it found them, clears the sticky snap point and ends with one undo step
// and the whole drawing in view.
TDiceCupResult makeDiceCup(TEditor &editor, const TDiceCupParams &params);

}  // namespace quillon
