#pragma once
// The box joint (finger joint) generator: the six panels of a rectangular box unfolded
// flat as a cross, their edges interlocking with pins and sockets, as three outlines (cut,
// score, engrave), and the command that adds them to the drawing.
//
// Panels are numbered 1 to 6: 1 bottom, 2 right, 3 front, 4 back, 5 left, 6 top. Lengths
// are millimetres; y points down the page.
#include "platform/geometry.h"
#include "platform/path_data.h"

namespace quillon {

class TEditor;

enum class TBoxLid { None, WithLid, Sliding };

struct TBoxJointInputs {
  float BoxWidth = 45.0f;   // W, outer
  float BoxHeight = 50.0f;  // Hb, outer
  float BoxDepth = 60.0f;   // Dp, outer
  float PinWidth = 5.0f;    // w
  float PinOverhang = 0.0f; // v
  float BottomOffset = 0.0f;  // O
  float Thickness[7] = {0.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f};  // T1..T6 (index 0 unused)
  float Kerf = 0.0f;        // k
  bool ClosedBox = true;
  TBoxLid Lid = TBoxLid::None;  // read only for an open box
  float GrooveOffset = 2.0f;  // GO
  float GrooveDepth = 1.4f;   // G
};

// What the pattern is built from and what it gives.
struct TBoxJointPattern {
  bool PanelUse[7] = {};
  float Actual[7] = {};  // A_i: the thickness of a used panel, else 0
  float InnerWidth = 0.0f, InnerHeight = 0.0f, InnerDepth = 0.0f;
  int PinsW = 0, PinsD = 0, PinsH = 0;  // pin counts along width, depth and height
  TPointF Origin[7];                     // top-left corner of each panel in the layout
  TPointF Size[7];                       // each panel's width and height in the layout
  TPathData EdgePath;     // cut
  TPathData ScorePath;    // score
  TPathData EngravePath;  // engrave
  // The inner height the preview shows: less the lid's thickness (and groove offset) for
  // an open box with a lid.
  float shownInnerHeight(const TBoxJointInputs &in) const;
};

// n = max(1, trunc((total - a - b - w) / (2 w))).
int calcPinCount(float a, float b, float total, float pinWidth);

// One edge from S along the unit direction D, N the unit normal (out of the panel for
// pins, into it for sockets), L its length, H the joint depth, O the bottom offset, E the
// rim lowering, n the pin count; appended to `path`.
void drawBoxEdge(TPathData &path, TPointF S, TPointF D, TPointF N, float L, float H, float O, float E, bool pins,
                 int n, float pinWidth, float overhang, float kerf);

TBoxJointPattern buildBoxPattern(const TBoxJointInputs &in);

// Adds the pattern beside the drawing (its layout origin at the right edge of all shapes
// + 5 and their top; (5, 0) in an empty document): the cut outline with line type #01,
// the score outline with #02 and the engrave outline with #03 (those two only when they
// are not empty), each as lines and Beziers on the active layer, all selected; one undo
// step, then the whole drawing is shown. The pen keeps the last of those line types.
void makeBoxJointPattern(TEditor &editor, const TBoxJointPattern &pattern);

}  // namespace quillon
