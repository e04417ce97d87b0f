#pragma once
// The editor's tracing images (model/tracing_image.h) and the state of the tracing-image tab:
// the chosen image, the opacity switch, the pending placement change of the number boxes
// and their last reading. The commands are in library/tracing_image_commands.h.
#include <memory>
#include <vector>

#include "model/tracing_image.h"
#include "platform/geometry.h"

namespace quillon {

// The kind of a placement change made in the number boxes, in the order of precedence.
enum class TTracingImageChange { None = 0, Position = 1, Angle = 2, Resolution = 3 };

struct TTracingImageList {
  // Every tracing image (TBackdrop, FBackdrops: the names the image's type and list were
  // given) in the order added: the painting order, and the rows of the
  // image box (cmbBackdrop) index for index.
  std::vector<std::unique_ptr<TBackdrop>> FBackdrops;
  // The chosen row of the image box; -1 when none.
  int FChosen = -1;
  // chkOpacity: the images are shown (on screen and on paper).
  bool FShown = true;

  // The image with a placement change of the number boxes not yet in its history, and the
  // kind of that change (FRequireSnapshotBackdrop, FRequireSnapshotBackdropKind).
  TBackdrop *FRequireSnapshotBackdrop = nullptr;
  TTracingImageChange FRequireSnapshotBackdropKind = TTracingImageChange::None;
  // While that change is a run of resolutions typed into the boxes: the image's placement
  // before the run and right after its last step. Each resolution of the run is worked
  // out from the placement before it, so the values passed on the way (6 and 60 on the
  // way to 600) leave nothing behind.
  TBackdropUndoValues FResolutionRunBefore;
  TBackdropUndoValues FResolutionRunAfter;

  // The four number boxes' last successful reading (millimetres, degrees, dpi).
  TPointF FBackdropBoxLeftTop;
  float FBackdropBoxAngle = 0.0f;
  float FBackdropBoxDpi = 0.0f;
  bool FBackdropBoxValid = false;

  // Pointer drags of the tracing tool: the image being moved and its top-left at the
  // press, the image whose pivot is being moved, and whether the pointer is over the pivot.
  TBackdrop *FDraggingBackdrop = nullptr;
  TPointF FBackDropOrgTopLeft;
  TBackdrop *FDraggingPivot = nullptr;
  bool FPivotHover = false;

  // The chosen image, whatever the tool; none when no row is chosen.
  TBackdrop *chosen() const {
    return FChosen >= 0 && FChosen < int(FBackdrops.size()) ? FBackdrops[std::size_t(FChosen)].get() : nullptr;
  }
  // Every image freed, nothing chosen, no pending change or drag (clearBackdrops without
  // the window's part).
  void clear() {
    FRequireSnapshotBackdrop = nullptr;
    FRequireSnapshotBackdropKind = TTracingImageChange::None;
    FDraggingBackdrop = FDraggingPivot = nullptr;
    FPivotHover = false;
    FChosen = -1;
    FBackdrops.clear();
  }
  // deselectAllBackdrops.
  void deselectAll() {
    for (const auto &image : FBackdrops) image->IsSelected = false;
  }
  int indexOf(const TBackdrop *image) const {
    for (std::size_t i = 0; i < FBackdrops.size(); ++i)
      if (FBackdrops[i].get() == image) return int(i);
    return -1;
  }
};

}  // namespace quillon
