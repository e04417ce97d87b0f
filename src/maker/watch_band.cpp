/*
 * Turns wrist and watch measurements into strap lengths and draws the holed strap from them.
 * makeWatchBandPattern runs calcWatchBand on its own inputs, so it needs no earlier calculation.
 * The shapes join the active layer in drawing order, and the view, undo and canvas work follows
 * once, after the last shape.
 */
#include "maker/watch_band.h"

#include <QString>

#include <memory>

#include "model/shape.h"
#include "model/shape_list.h"
#include "render/palette_commands.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/new_shapes.h"
#include "shell/undo.h"
#include "shell/view_transform.h"

namespace quillon {

TWatchBandResult calcWatchBand(const TWatchBandInputs &in) {
  TWatchBandResult r;
  const float k = -0.0011869273148477077f;
  const float c = 0.827027f - 185.0f * k;
  // The fraction of the wrist used shrinks as the wrist grows. At 185 the k terms cancel and leave
  // 0.827027, so A_plus_B is about 153; a BuckleLen of 10 then gives A_Len 81.8 and B_Len_center
  // 61.2.
  r.A_plus_B = in.Wrist * (k * in.Wrist + c);
  r.A_Len = r.A_plus_B / 5.0f * 3.0f - in.BuckleLen;
  r.B_Len_center = r.A_plus_B / 5.0f * 2.0f;
  r.B_Len_end = r.B_Len_center + r.CenterToEndLen;
  r.Y_Center = in.LugWidth / 2.0f;
  r.TotalLen = in.WatchLen + 4.0f + 4.0f + r.A_plus_B;
  return r;
}

std::vector<TQN_Path *> makeWatchBandPattern(TEditor &editor, const TWatchBandInputs &in) {
  const TWatchBandResult r = calcWatchBand(in);
  const float Lw = in.LugWidth, Bw = in.BuckleWidth;
  // Centres the buckle width within the lug width: 24 and 18 give an inset of 3 on both sides.
  const float d = (Lw - Bw) / 2.0f;
  const float Bc = r.B_Len_center, Be = r.B_Len_end, Yc = r.Y_Center, E = r.EndTaperLen;
  std::vector<TQN_Path *> added;
  const auto line = [&](TPointF a, TPointF b) {
    std::unique_ptr<TQN_Path> s(newShapeWithCurrentPen(editor));
    s->drawLinePath(a, b);
    added.push_back(editor.addShape(std::move(s), editor.activeLayer()));
  };
  // The outline.
  line({0, 0}, {20, d});
  line({20, d}, {Be - E, d});
  line({Be - E, d}, {Be, Yc});
  line({Be, Yc}, {Be - E, d + Bw});
  line({Be - E, d + Bw}, {20, d + Bw});
  line({20, d + Bw}, {0, Lw});
  // The hole marks.
  for (int i = 0; i < 5; ++i) {
    // For Bc = 61.2 the marks fall at 47.2, 54.2, 61.2, 68.2 and 75.2.
    std::unique_ptr<TQN_Path> dot(newShapeWithCurrentPen(editor));
    dot->drawDotPath(TPointF(Bc - 14.0f + 7.0f * i, Yc), 0.5f);
    added.push_back(editor.addShape(std::move(dot), editor.activeLayer()));
  }
  // The tab beyond the lug end.
  line({0, 0}, {-10, 0});
  line({0, Lw}, {-10, Lw});
  // Cross and centre lines in line type 4, then line type 0 again.
  selectPalette(editor, 4, true);
  line({0, 0}, {0, Lw});
  line({-10, 0}, {-10, Lw});
  line({-5, Lw / 2.0f}, {Be + 5.0f, Lw / 2.0f});
  selectPalette(editor, 0, true);
  actResetViewExecute(editor);
  commandFinished(editor);
  editor.ui().refreshCanvas();
  return added;
}

}  // namespace quillon
