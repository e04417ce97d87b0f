/*
 * Builds the outline of a stitching hole and the two points where the thread goes in and out, from
 * a pricking iron, a centre and a rotation. createStichPath stores the iron and picks a builder by
 * blade type; the builder sets the hole's fields, makes the outline and calls calcStitchInOutPos.
 * That last step reads the fields and not parameters, so centre, rotation, size, type letter,
 * inversion and iron must be set before it runs.
 */
#include "model/hole_shape.h"

#include <numbers>

#include "model/shape.h"
#include "model/pricking_iron.h"

namespace quillon {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// Turns about the origin by `degrees`, then moves by `center`.
TMatrix holeFrame(float degrees, TPointF center) {
  // The left factor applies first; swapped, the turn would swing the centre itself about the
  // origin.
  return TMatrix::rotation(double(degrees) * kDegToRad) * TMatrix::translation(center.X, center.Y);
}

// The axis cross of the toolbox preview: two open strokes of half length r.
void addAxisCross(TPathData &outline, TPointF at, float r) {
  if (r <= 0.0f) return;
  outline.MoveTo({at.X - r, at.Y});
  outline.LineTo({at.X + r, at.Y});
  outline.MoveTo({at.X, at.Y - r});
  outline.LineTo({at.X, at.Y + r});
}

enum class TFigure { Rhombus, Rectangle };

// The common steps of the diamond, French and flat builders; `turn` is the angle the
// outline is turned by.
void buildBladeHole(TQN_Path &hole, TPointF pt, const TPrickingIron &iron, const char *letter, TFigure figure,
                    float turn, float rotation, float rulerLen) {
  hole.resetBoundary();
  hole.FDash = TStrokeDash::Solid;
  hole.setCenter(pt);
  hole.SetRotation(rotation);
  hole.FShapeType = TShapeKind::Hole;
  hole.FStitchType = QString::fromLatin1(letter);
  hole.setWidth(iron.Width);
  hole.setHeight(iron.Height);

  TPathData outline;
  addAxisCross(outline, {0.0f, 0.0f}, rulerLen);
  const float w = hole.Width() / 2.0f, h = hole.Height() / 2.0f;
  // Without a width either figure would fold into lines lying on each other, so one stroke of the
  // full height stands for the blade.
  if (hole.Width() == 0.0f) {
    outline.MoveTo({0.0f, -h});
    outline.LineTo({0.0f, h});
  } else if (figure == TFigure::Rhombus) {
    outline.MoveTo({0.0f, -h});
    outline.LineTo({w, 0.0f});
    outline.LineTo({0.0f, h});
    outline.LineTo({-w, 0.0f});
    outline.LineTo({0.0f, -h});
  } else {
    outline.MoveTo({-w, -h});
    outline.LineTo({w, -h});
    outline.LineTo({w, h});
    outline.LineTo({-w, h});
    outline.LineTo({-w, -h});
  }
  // Up to here the outline lies about the origin. The turn includes the iron's tilt while the
  // stored rotation does not: rotation 90 with an Angle of 32, not inverted, turns the outline by
  // 58 and keeps 90 in the hole.
  outline.ApplyMatrix(holeFrame(turn, pt));
  hole.setData(outline);
  hole.calcStitchInOutPos();
  // The boundary is measured again only now that the new outline is in place.
  hole.resetBoundary();
  hole.getBoundary(false);  // kept for the readers (the paint routine only reads it)
}

}  // namespace

// The letters must match exactly; any other string, the empty one included, gets the last row.
THoleSize GetDefaultHoleSize(const std::string &bladeType) {
  if (bladeType == "D") return {0.8f, 2.2f, 32.0f};
  if (bladeType == "F") return {0.25f, 2.0f, 45.0f};
  if (bladeType == "L") return {0.3f, 2.0f, 0.0f};
  if (bladeType == "R") return {1.2f, 1.2f, 0.0f};
  return {1.0f, 1.0f, 0.0f};
}

float ironTilt(const TPrickingIron *iron, bool inverted) {
  if (!iron) return 0.0f;
  return inverted ? iron->Angle : -iron->Angle;
}

void remakeHole(TQN_Path &hole, TPointF center, float rotation) {
  // The hole's own iron and inversion are used again, and a ruler length of 0 leaves out the axis
  // cross.
  hole.createStichPath(center, hole.FStitchInversed, hole.PrickingIron(), rotation, 0.0f);
}

void TQN_Path::setAsDiamondHole(TPointF pt, const TPrickingIron &iron, bool IsInverted, float rotation,
                                float rulerLen) {
  checkWrite("setAsDiamondHole");
  // Set before building, because calcStitchInOutPos takes the direction of the tilt from this
  // field.
  FStitchInversed = IsInverted;
  buildBladeHole(*this, pt, iron, "D", TFigure::Rhombus, rotation + ironTilt(&iron, IsInverted), rotation,
                 rulerLen);
}

void TQN_Path::setAsFrenchHole(TPointF pt, const TPrickingIron &iron, bool IsInverted, float rotation,
                               float rulerLen) {
  checkWrite("setAsFrenchHole");
  FStitchInversed = IsInverted;
  buildBladeHole(*this, pt, iron, "F", TFigure::Rectangle, rotation + ironTilt(&iron, IsInverted), rotation,
                 rulerLen);
}

void TQN_Path::setAsFlatHole(TPointF pt, const TPrickingIron &iron, float rotation, float rulerLen) {
  checkWrite("setAsFlatHole");
  buildBladeHole(*this, pt, iron, "L", TFigure::Rectangle, rotation, rotation, rulerLen);
}

void TQN_Path::setAsRoundHole(TPointF pt, const TPrickingIron &iron, float rotation, float rulerLen) {
  checkWrite("setAsRoundHole");
  resetBoundary();
  FDash = TStrokeDash::Solid;
  FCenter = pt;
  FRotation = rotation;
  FShapeType = TShapeKind::Hole;
  FStitchType = QStringLiteral("R");
  // The iron's Height plays no part: a Width of 1.2 gives r = 0.6 and a hole 1.2 by 1.2. The
  // outline is drawn directly around pt, so the axis cross stays upright whatever the rotation.
  const float r = iron.Width / 2.0f;
  FWidth = 2.0f * r;
  FHeight = 2.0f * r;
  FData.Clear();
  addAxisCross(FData, pt, rulerLen);
  FData.AddEllipse(TRectF(pt.X - r, pt.Y - r, pt.X + r, pt.Y + r));
  calcStitchInOutPos();
  getBoundary(false);  // kept for the readers (the paint routine only reads it)
}

void TQN_Path::calcStitchInOutPos() {
  // s is a share of the full width, k of the half height, and the out point mirrors the in point
  // through the centre. A diamond 0.8 by 2.2 gives (0.12, -0.715) and (-0.12, 0.715) before
  // turning. These lie just inside the rhombus, since 0.12/0.4 + 0.715/1.1 = 0.95; with k = 0.75
  // the sum would be 1.05, outside.
  float s = 0.05f, k = 0.75f;
  if (FStitchType == QLatin1String("R")) {
    s = 0.0f;
  } else if (FStitchType == QLatin1String("D")) {
    s = 0.15f;
    k = 0.65f;
  } else if (FStitchType == QLatin1String("F")) {
    s = 0.15f;
  }
  const TMatrix frame = holeFrame(FRotation + ironTilt(FPrickingIron, FStitchInversed), FCenter);
  FStitchIn = frame.map({s * FWidth, -k * FHeight / 2.0f});
  FStitchOut = frame.map({-s * FWidth, k * FHeight / 2.0f});
}

void TQN_Path::createStichPath(TPointF center, bool IsInverted, TPrickingIron *APrickingIron, float rotation,
                               float rulerLen) {
  checkWrite("createStichPath");
  // Stored before the builders run, as calcStitchInOutPos reads the tilt from this member.
  FPrickingIron = APrickingIron;
  switch (APrickingIron ? BladeTypeToIndex(APrickingIron->BladeType) : -1) {
    case 0: setAsDiamondHole(center, *APrickingIron, IsInverted, rotation, rulerLen); break;
    case 1: setAsFrenchHole(center, *APrickingIron, IsInverted, rotation, rulerLen); break;
    case 2: setAsFlatHole(center, *APrickingIron, rotation, rulerLen); break;
    case 3: setAsRoundHole(center, *APrickingIron, rotation, rulerLen); break;
    default: {
      // Nothing to build from: the outline and thread points go with the hole as they are.
      const TMatrix carry = TMatrix::translation(-FCenter.X, -FCenter.Y) * holeFrame(rotation - FRotation, center);
      // The matrix takes the old centre to the origin, turns by the difference of the rotations
      // and moves to the new centre: from (10, 0) at 30 to (50, 20) at 90, the outline turns by 60
      // about its centre. It needs the old FCenter and FRotation, which is why both are
      // overwritten only after the switch.
      FData.ApplyMatrix(carry);
      FStitchIn = carry.map(FStitchIn);
      FStitchOut = carry.map(FStitchOut);
      resetBoundary();
      getBoundary(false);  // kept for the readers (the paint routine only reads it)
      break;
    }
  }
  FStartPt = center;
  FCenter = center;
  FThickness = 1.0f;
  FLine_param_a = 0.0f;
  FLine_param_b = 0.0f;
  FIsVerticalLine = false;
  FIsHorizontalLine = false;
  FRotation = rotation;
}

}  // namespace quillon
