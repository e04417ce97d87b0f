#pragma once
// The stitching tool as a user works it: the pricking tab's values, and clicks on the
// drawing through the pointer handlers.
#include <vector>

#include "model/shape.h"
#include "platform/geometry.h"
#include "shell/editor.h"
#include "shell/view_transform.h"
#include "stitching/stitch_state.h"
#include "tools/pointer.h"
#include "tools/tool_change.h"

namespace quillon::test {

// A drawing box of 1000 x 800 pixels, the drawing's origin 40 pixels in, without the grid.
inline void usePrickingView(TEditor &editor) {
  editor.view().FOffset = {40.0f, 40.0f};
  editor.view().FBoxWidth = 1000.0f;
  editor.view().FBoxHeight = 800.0f;
  editor.display().FShowGrid = false;
}

// The centres of the holes.
inline std::vector<TPointF> holeCentres(const std::vector<TQN_Path *> &holes) {
  std::vector<TPointF> c;
  for (const TQN_Path *h : holes) c.push_back(h->Center());
  return c;
}

// The stitching tool with automatic pitch, the pitch box and a corner mode.
inline void usePricking(TEditor &editor, float pitch, int cornerMode) {
  sbToolsClick(editor, TTool::Stitch);
  editor.panel().PitchMode = TPitchMode::Auto;
  editor.panel().FixedPitchLen = pitch;
  editor.panel().CornerModeIndex = cornerMode;
}

// A click at a drawing position: the pointer moves there, the left button goes down and up.
inline void toolClick(TEditor &editor, TPointF real) {
  const TPointF p = realToVirtual(editor.view(), real);
  pointerMove(editor, 0, p.X, p.Y);
  pointerDown(editor, TMouseButton::Left, 0, p.X, p.Y);
  pointerUp(editor, TMouseButton::Left, 0, p.X, p.Y);
}

}  // namespace quillon::test
