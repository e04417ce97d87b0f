/*
 * Works out the flat panels of a pin-jointed box from its outer sizes and places them in the
 * document. buildBoxPattern derives the inner sizes, pin counts and panel positions, then passes a
 * table of panel edges to drawBoxEdge, which appends them to one edge path; lids and grooves also
 * use the score and engrave paths. makeBoxJointPattern turns the finished pattern into selected
 * shapes. Y grows downward throughout, and the kerf value widens pins and narrows slots by the
 * same amount on either side.
 */
#include "maker/box_joint.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "edit/path_objects.h"
#include "model/shape.h"
#include "model/shape_bounds.h"
#include "model/shape_list.h"
#include "render/palette_commands.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "shell/view_transform.h"

namespace quillon {

namespace {

// Relative drawing on a path: the current point is kept so that moves and lines can be
// given as steps.
class TRelPen {
 public:
  explicit TRelPen(TPathData &path) : FPath(path) {}
  void moveTo(TPointF p) {
    FAt = p;
    FPath.MoveTo(p);
  }
  void moveBy(TPointF d) { moveTo(FAt + d); }
  void lineBy(TPointF d) {
    FAt += d;
    FPath.LineTo(FAt);
  }

 private:
  TPathData &FPath;
  // Matches the end of FPath only while all drawing goes through this pen.
  TPointF FAt;
};

// A rectangle as a move and four relative lines (right, down, left, up); not closed.
void addRect(TPathData &path, TPointF corner, float w, float h) {
  TRelPen pen(path);
  pen.moveTo(corner);
  pen.lineBy({w, 0});
  pen.lineBy({0, h});
  pen.lineBy({-w, 0});
  pen.lineBy({0, -h});
}

void addCross(TPathData &path, TPointF c) {
  path.MoveTo(c + TPointF(-2, -2));
  path.LineTo(c + TPointF(2, 2));
  path.MoveTo(c + TPointF(2, -2));
  path.LineTo(c + TPointF(-2, 2));
}

float round4(float v) { return float(std::round(double(v) * 10000.0) / 10000.0); }

}  // namespace

// A pin and its gap take two pin widths. With total 100, walls of 3 and pins of 5, free is 89 and
// 89 / 10 truncates to 8 pins. Taking one pin width off first leaves a margin of at least a pin
// width at both ends, unless the minimum of one pin applies. pinWidth is the divisor and must be
// above zero.
int calcPinCount(float a, float b, float total, float pinWidth) {
  const float free = total - a - b - pinWidth;
  return std::max(1, int(std::trunc(free / (2.0f * pinWidth))));
}

// Appends one panel edge that starts at S and runs L along D; D and N are unit vectors. Pins stick
// out along N, while slots cut into the panel along N, H deep. With O above zero the slots become
// closed holes set in from a straight edge. E shortens an edge, and n of zero gives a plain line.
void drawBoxEdge(TPathData &path, TPointF S, TPointF D, TPointF N, float L, float H, float O, float E, bool pins,
                 int n, float w, float v, float k) {
  TRelPen pen(path);
  const TPointF M = pins ? N : -N;  // always outward
  const float depth = pins ? H + v : H;
  // n pins have n - 1 gaps between them, hence 2n - 1 widths; the rest is split evenly into the
  // margins m.
  const float run = n > 0 ? float(2 * n - 1) * w : 0.0f;
  const float m = (L - run) / 2.0f;
  if (n <= 0) {
    // E moves the line up the sheet whatever D is, which suits the horizontal lower edge of panel
    // 3, the one row that has it without slots.
    pen.moveTo(S - D * k + M * k - TPointF(0, E));
    pen.lineBy(D * (L + 2 * k));
    return;
  }
  pen.moveTo(S - D * k + M * k);
  // The straight edge is drawn whole first; the pen then goes back to the start, O further in, to
  // draw the holes one by one.
  if (O > 0) {
    pen.lineBy(D * (L + 2 * k));
    pen.moveTo((pins ? S - D * k : S + D * k) + M * k + N * O);
  }
  // From k before S, a pin begins at m - k and a slot at m + k, so later widths of w + 2k and w -
  // 2k stay centred on the same place.
  if (m > 0) {
    if (O <= 0)
      pen.lineBy(D * (pins ? m : m + 2 * k));
    else
      pen.moveBy(D * m - M * (2 * k));
  }
  for (int i = 0; i < n; ++i) {
    if (pins) {
      pen.lineBy(N * depth);
      pen.lineBy(D * (w + 2 * k));
      pen.lineBy(-(N * depth));
      if (O > 0) {
        pen.lineBy(D * (-w - 2 * k));
        pen.moveBy(D * (w + 2 * k));
      }
    } else if (O <= 0) {
      pen.lineBy(N * H);
      pen.lineBy(D * (w - 2 * k));
      pen.lineBy(-(N * H));
    } else {
      // The hole is 2k shorter than H as well as narrower; the line back along D closes it, and
      // the move returns to its far side.
      pen.lineBy(N * H + M * (2 * k));
      pen.lineBy(D * (w - 2 * k));
      pen.lineBy(-(N * H) - M * (2 * k));
      pen.lineBy(D * (-w + 2 * k));
      pen.moveBy(D * (w - 2 * k));
    }
    if (i < n - 1) {
      // Pin plus gap and slot plus gap both come to 2w, so the kerf never shifts the pitch: with w
      // = 5 and k = 0.1 the pairs are 5.2 + 4.8 and 4.8 + 5.2.
      const TPointF gap = D * (pins ? w - 2 * k : w + 2 * k);
      if (O <= 0)
        pen.lineBy(gap);
      else
        pen.moveBy(gap);
    }
  }
  // Ends k past the corner, or E short of that on a slotted side that was lowered.
  if (m > 0 && O <= 0) pen.lineBy(D * (pins ? m : m - E + 2 * k));
}

// buildBoxPattern takes the thickness of panel 6 off only for a closed box, so a lid is deducted
// here. With an InnerHeight of 57, a sliding lid of 3 and a groove offset of 5, the height shown
// is 49.
float TBoxJointPattern::shownInnerHeight(const TBoxJointInputs &in) const {
  if (in.ClosedBox) return InnerHeight;
  if (in.Lid == TBoxLid::WithLid) return InnerHeight - in.Thickness[6];
  if (in.Lid == TBoxLid::Sliding) return InnerHeight - in.Thickness[6] - in.GrooveOffset;
  return InnerHeight;
}

// Thickness is read at 1 to 6 to match the panel numbers. Panels 1 and 6 are width by depth, 2 and
// 5 height by depth, 3 and 4 width by height.
TBoxJointPattern buildBoxPattern(const TBoxJointInputs &in) {
  TBoxJointPattern p;
  const float *T = in.Thickness;
  for (int i = 1; i <= 6; ++i) {
    p.PanelUse[i] = i <= 5 || in.ClosedBox;
    // A panel that is not used counts as zero thick, which leaves its room to the pins along the
    // height.
    p.Actual[i] = p.PanelUse[i] ? T[i] : 0.0f;
  }
  const float *A = p.Actual;
  const float W = in.BoxWidth, Hb = in.BoxHeight, Dp = in.BoxDepth, w = in.PinWidth, v = in.PinOverhang;
  const float k = in.Kerf, O = in.BottomOffset, GO = in.GrooveOffset, G = in.GrooveDepth;
  p.InnerWidth = W - T[5] - T[2];
  p.InnerHeight = Hb - T[1] - (p.PanelUse[6] ? T[6] : 0.0f);
  p.InnerDepth = Dp - T[3] - T[4];
  const float IW = p.InnerWidth, ID = p.InnerDepth;
  // Edges that meet must use the same count, so each direction is counted once and shared by the
  // rows below.
  const int nW = calcPinCount(A[5], A[2], W, w);
  const int nD = calcPinCount(A[3], A[4], Dp, w);
  const int nH = calcPinCount(A[1], A[6], Hb, w);
  p.PinsW = nW;
  p.PinsD = nD;
  p.PinsH = nH;

  // Pins reach v beyond the panel size, so the gap between panels grows with it.
  const float g = 5.0f + v;
  // Panel 1 is the middle, with 4 above, 3 below, 5 to the left, 2 to the right and 6 beyond 2.
  // For height 60, width 100 and g = 5, panel 1 starts at x = 65, panel 2 at 170 and panel 6 at
  // 235.
  p.Origin[1] = {Hb + g, Hb + g};
  p.Size[1] = {W, Dp};
  p.Origin[2] = {Hb + W + 2 * g, Hb + g};
  p.Size[2] = {Hb, Dp};
  p.Origin[3] = {Hb + g, Hb + Dp + 2 * g};
  p.Size[3] = {W, Hb};
  p.Origin[4] = {Hb + g, 0};
  p.Size[4] = {W, Hb};
  p.Origin[5] = {0, Hb + g};
  p.Size[5] = {Hb, Dp};
  p.Origin[6] = {2 * Hb + W + 3 * g, Hb + g};
  p.Size[6] = {W, Dp};

  const bool sliding = !in.ClosedBox && in.Lid == TBoxLid::Sliding;
  // Panel 3 is lowered by the lid thickness and the strip above it, so that the lid can slide in
  // over it.
  const float Es = sliding ? round4(T[6] + GO) : 0.0f;
  // Without a closed top the rim has no slots, and a count of zero makes drawBoxEdge draw it
  // straight.
  const int rimW = in.ClosedBox ? nW : 0, rimD = in.ClosedBox ? nD : 0;
  struct TRow {
    int panel;
    TPointF start, D, N;
    float L, H, O, E;
    bool pins;
    int n;
  };
  const TPointF right{1, 0}, down{0, 1}, up{0, -1}, left{-1, 0};
  // Pin rows along the inner sizes start in from the corner by the neighbours' thickness, so their
  // pins reach the outer size. H is the thickness of the panel at the other side of the joint. O
  // appears only in slot rows that receive panel 1.
  std::vector<TRow> rows = {
      {1, {A[5], A[4]}, right, up, IW, T[4], 0, 0, true, nW},
      {1, {A[5], Dp - A[3]}, right, down, IW, T[3], 0, 0, true, nW},
      {1, {W - A[2], A[4]}, down, right, ID, T[2], 0, 0, true, nD},
      {1, {A[5], A[4]}, down, left, ID, T[5], 0, 0, true, nD},
      {2, {0, A[4]}, right, up, Hb, T[4], 0, 0, true, nH},
      {2, {0, Dp - A[3]}, right, down, Hb, T[3], 0, 0, true, nH},
      {2, {Hb, A[4]}, down, left, ID, T[6], 0, 0, false, rimD},
      {2, {0, A[4]}, down, right, ID, T[1], O, 0, false, nD},
      {3, {0, 0}, right, down, W, T[1], O, 0, false, nW},
      {3, {0, Hb}, right, up, W, T[6], 0, Es, false, rimW},
      {3, {W, 0}, down, left, Hb, T[2], 0, Es, false, nH},
      {3, {0, 0}, down, right, Hb, T[5], 0, Es, false, nH},
      {4, {0, 0}, right, down, W, T[6], 0, 0, false, rimW},
      {4, {0, Hb}, right, up, W, T[1], O, 0, false, nW},
      {4, {W, 0}, down, left, Hb, T[2], 0, 0, false, nH},
      {4, {0, 0}, down, right, Hb, T[5], 0, 0, false, nH},
      {5, {0, A[4]}, right, up, Hb, T[4], 0, 0, true, nH},
      {5, {0, Dp - A[3]}, right, down, Hb, T[3], 0, 0, true, nH},
      {5, {Hb, A[4]}, down, left, ID, T[1], O, 0, false, nD},
      {5, {0, A[4]}, down, right, ID, T[6], 0, 0, false, rimD},
  };
  // Panel 6 has the walls 2 and 5 swapped against panel 1, because it is laid out beyond panel 2
  // and its left edge joins that panel.
  if (in.ClosedBox) {
    rows.push_back({6, {A[2], A[4]}, right, up, IW, T[4], 0, 0, true, nW});
    rows.push_back({6, {A[2], Dp - A[3]}, right, down, IW, T[3], 0, 0, true, nW});
    rows.push_back({6, {W - A[5], A[4]}, down, right, ID, T[5], 0, 0, true, nD});
    rows.push_back({6, {A[2], A[4]}, down, left, ID, T[2], 0, 0, true, nD});
  }
  for (const TRow &r : rows)
    drawBoxEdge(p.EdgePath, p.Origin[r.panel] + r.start, r.D, r.N, r.L, r.H, r.O, r.E, r.pins, r.n, w, v, k);

  if (!in.ClosedBox && in.Lid == TBoxLid::WithLid) {
    const TPointF C = p.Origin[6] - TPointF(k, k);
    addRect(p.EdgePath, C, W + 2 * k, Dp + 2 * k);
    addRect(p.ScorePath, C + TPointF(T[2], T[4]), IW, ID);
    addCross(p.ScorePath, C + TPointF(W / 2, Dp / 2));
    // A second plate of the inner size goes below the lid; the scored rectangle on the lid shows
    // its place.
    const TPointF plug = C + TPointF(0, Dp + 5);
    addRect(p.EdgePath, plug + TPointF(T[2], T[4]), IW + 2 * k, ID + 2 * k);
    addCross(p.ScorePath, plug + TPointF(W / 2, Dp / 2));
  } else if (sliding) {
    const TPointF Q = p.Origin[6];
    TRelPen lid(p.EdgePath);
    lid.moveTo(Q + TPointF(W + 2 * k, Dp + 2 * k));
    // Traces a handle across the full width and a tongue that reaches G into both side grooves and
    // the far one. With width 100, walls of 3, G = 1.5 and no kerf, the tongue is 97 wide. The
    // steps add up to zero, so the outline ends where it began.
    for (TPointF step : {TPointF(-W - 2 * k, 0), TPointF(0, -T[3] - 2 * k), TPointF(T[5] - G, 0),
                         TPointF(0, -(ID + G)), TPointF(IW + 2 * k + 2 * G, 0), TPointF(0, ID + G),
                         TPointF(T[2] - G, 0), TPointF(0, T[3] + 2 * k)})
      lid.lineBy(step);
    // This strip is as high as the groove offset, the part of panel 3's cut that the lid does not
    // fill.
    addRect(p.EdgePath, Q + TPointF(0, Dp + 5), W + 2 * k, GO + 2 * k);
    // The groove is 0.2 wider than the lid, with 0.1 on either side: a lid of 3 at offset 5 gives
    // a groove from 4.9 to 8.1.
    const float gw = T[6] + 0.2f;
    addRect(p.EngravePath, p.Origin[4] + TPointF(T[5] - G - 0.1f, GO - 0.1f), IW + 2 * G + 0.2f, gw);
    TRelPen rightGroove(p.EngravePath);
    // The rim of panel 2 is its right edge, so the groove is measured back from Hb; on panel 5 the
    // rim is at x = 0.
    rightGroove.moveTo(p.Origin[2] + TPointF(Hb - GO + 0.1f, T[4]));
    for (TPointF step : {TPointF(0, ID), TPointF(-gw, 0), TPointF(0, -ID), TPointF(gw, 0)}) rightGroove.lineBy(step);
    TRelPen leftGroove(p.EngravePath);
    leftGroove.moveTo(p.Origin[5] + TPointF(GO - 0.1f, T[4]));
    for (TPointF step : {TPointF(0, ID), TPointF(gw, 0), TPointF(0, -ID), TPointF(-gw, 0)}) leftGroove.lineBy(step);
  }
  return p;
}

void makeBoxJointPattern(TEditor &editor, const TBoxJointPattern &pattern) {
  deselectAll(editor);
  // Measured before anything is added, so the pattern lands to the right of the existing shapes.
  const TRectF bounds = calcShapesBoundary(editor.doc().PathList().Items());
  const TPointF place{bounds.Right + 5.0f, bounds.Top};
  const TPathData *paths[3] = {&pattern.EdgePath, &pattern.ScorePath, &pattern.EngravePath};
  std::vector<TQN_Path *> made;
  // The index picks both the path and the palette entry: 0 edge, 1 score, 2 engrave.
  for (int lineType = 0; lineType < 3; ++lineType) {
    if (paths[lineType]->IsEmpty()) continue;
    selectPalette(editor, lineType, true);
    // Translate changes the path in place, and the pattern is const, so a copy is moved.
    TPathData data = *paths[lineType];
    data.Translate(place.X, place.Y);
    std::vector<std::unique_ptr<TQN_Path>> shapes;
    pathDataToShapes(editor, data, shapes, 0, 1.0f);
    for (std::unique_ptr<TQN_Path> &s : shapes) made.push_back(editor.addShape(std::move(s), editor.activeLayer()));
  }
  // The old selection was cleared at the start, so the new shapes of all three paths end up
  // selected together.
  for (TQN_Path *s : made) s->SetSelected(true);
  commandFinished(editor);
  actResetViewExecute(editor);
  editor.ui().refreshCanvas();
}

}  // namespace quillon
