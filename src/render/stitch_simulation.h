#pragma once
// The stitch simulation: a thread drawn through each chain of stitching holes in sewing
// order, one segment from each hole to the next, the steps counted alternately odd and
// even, each segment with a body, shading, a highlight and twist marks in the colour the
// hole's catalogue thread shows at that point of its length; and rings round the selected
// holes that belong to no chain.
#include <QPointF>
#include <QRectF>

#include <functional>

#include "platform/geometry.h"
#include "render/stitch_chains.h"
#include "stitching/thread_catalogue.h"

class QPainter;

namespace quillon {

class TEditor;
class TQN_Options;
struct TViewState;

// The colour with red, green and blue each multiplied by `factor`, clamped to 0..255 and
// rounded (halves to even); alpha FF.
TAlphaColor shadeColor(TAlphaColor color, double factor);

// One line of a thread segment as drawThreadSegment strokes it (pixels, round caps).
struct TThreadStroke {
  QPointF P1, P2;
  double Width = 1.0;
  TAlphaColor Color = 0;
  double Opacity = 1.0;
};

// The strokes of one thread segment from p1 to p2 (pixels) of width `width`: below 3 px
// one plain line; else shadow, body, highlight, then the twist marks while their pitch is
// 2 px or more (one slanted mark per pitch; a braid crosses two).
void planThreadSegment(QPointF p1, QPointF p2, double width, TAlphaColor color, double opacity, TThreadTwist twist,
                       int strands, const std::function<void(const TThreadStroke &)> &onStroke);

// The pitch of the twist marks of a thread `width` pixels wide, in pixels.
double twistMarkPitch(double width, TThreadTwist twist, int strands);

// The thread of one drawn step: its colour at the step's place along the thread, its
// width in pixels at `scale` pixels per millimetre, its twist and strand count.
struct TStitchThreadLook {
  TAlphaColor Color = 0xFFFFFFFF;
  double Width = 1.0;
  TThreadTwist Twist = twZ;
  int Strands = 0;
};
TStitchThreadLook stitchThreadLook(const TQN_Options &options, const TStitchStep &step, double scale);

// Strokes one thread segment onto the canvas (planThreadSegment).
void drawThreadSegment(QPainter &canvas, QPointF p1, QPointF p2, double width, TAlphaColor color, double opacity,
                       TThreadTwist twist, int strands);

// Draws the thread through every shown chain of the editor's document; segments wholly
// outside `visible` (pixels) are left out. While the thread picker is open (the display
// state's ThreadDialogOpen) the halos of the selected holes are fainter.
void drawStitchSimulation(const TEditor &editor, QPainter &canvas, const TViewState &view, QRectF visible);

// A ring round every selected stitching hole on a visible layer that has no link;
// nothing on paper or in the print preview.
void drawUnlinkedHoleMarkers(const TEditor &editor, QPainter &canvas, const TViewState &view, bool printing);

// The radius in pixels of the ring round an unlinked hole of length `holeLength` (mm).
double unlinkedHoleRingRadius(float holeLength, float scale);

}  // namespace quillon
