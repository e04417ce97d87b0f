/*
 * Chooses, shows and hides the tracing images, finds the image or pivot handle under the pointer,
 * and moves a pivot. FChosen in the editor's TTracingImageList is the shared state:
 * cmbBackdropChange sets it, and getSelectedBackdrop and isOverBackdropPivot read it through
 * chosen(). The geometry works from LeftTop, RotationCenter and Angle, with RotationCenter
 * measured from LeftTop in the unrotated picture.
 */
#include "shell/tracing_image_choice.h"

#include <cmath>
#include <numbers>

#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/tracing_image_list.h"
#include "shell/view_transform.h"

namespace quillon {

namespace {

// The pivot handle is grabbed within this many pixels.
constexpr float kPivotGrabPx = 12.0f;

}  // namespace

void storeTracingImageBoxReading(TTracingImageList &list, TPointF leftTop, float angle, float dpi) {
  list.FBackdropBoxLeftTop = leftTop;
  list.FBackdropBoxAngle = angle;
  list.FBackdropBoxDpi = dpi;
  list.FBackdropBoxValid = true;
}

void cmbBackdropChange(TEditor &editor, int row) {
  flushPendingSnapshots(editor);
  TTracingImageList &list = editor.tracingImages();
  list.FChosen = row >= 0 && row < int(list.FBackdrops.size()) ? row : -1;
  list.deselectAll();
  if (TBackdrop *image = list.chosen()) {
    image->IsSelected = true;
    // What the boxes are filled with; the window reads its boxes back as they show it.
    storeTracingImageBoxReading(list, image->LeftTop, image->Angle, image->Dpi());
  }
  editor.ui().showTracingImages();
  editor.ui().refreshCanvas();
}

void setTracingImagesShown(TEditor &editor, bool shown) {
  editor.tracingImages().FShown = shown;
  editor.ui().refreshCanvas();
}

void actShowHideTracingsExecute(TEditor &editor) {
  setTracingImagesShown(editor, !editor.tracingImages().FShown);
  editor.ui().showTracingImages();
}

TBackdrop *getSelectedBackdrop(const TEditor &editor) {
  return editor.tool().FTool == TTool::TracingImage ? editor.tracingImages().chosen() : nullptr;
}

TBackdrop *getBackdropAtPoint(const TEditor &editor, TPointF p) {
  // The list is in painting order, so where rectangles overlap the image added first is returned.
  // Points on an edge count as inside.
  for (const auto &image : editor.tracingImages().FBackdrops) {
    const TPointF l = image->LeftTop;
    if (l.X <= p.X && p.X <= l.X + image->Width() && l.Y <= p.Y && p.Y <= l.Y + image->Height()) return image.get();
  }
  return nullptr;
}

TPointF getBackdropPivotPoint(const TBackdrop &image) { return image.LeftTop + image.RotationCenter; }

// Turns the corner-to-pivot offset by Angle and steps back from the pivot. With LeftTop (10, 10),
// RotationCenter (4, 0) and 90 degrees the pivot is (14, 10) and the corner (14, 6).
TPointF getBackdropRotatedOrigin(const TBackdrop &image) {
  const float a = image.Angle * std::numbers::pi_v<float> / 180.0f;
  const float cx = image.RotationCenter.X, cy = image.RotationCenter.Y;
  return getBackdropPivotPoint(image) -
         TPointF(cx * std::cos(a) - cy * std::sin(a), cx * std::sin(a) + cy * std::cos(a));
}

bool isOverBackdropPivot(const TEditor &editor, TPointF screen) {
  const TBackdrop *image = getSelectedBackdrop(editor);
  if (image == nullptr) return false;
  // Compared in box pixels, so the reach does not change with the zoom.
  const TPointF p = realToVirtual(editor.view(), getBackdropPivotPoint(*image));
  return std::hypot(double(screen.X - p.X), double(screen.Y - p.Y)) <= double(kPivotGrabPx);
}

void moveTracingImagePivot(TBackdrop &image, TPointF m) {
  const TPointF o = getBackdropRotatedOrigin(image);
  const float a = -image.Angle * std::numbers::pi_v<float> / 180.0f;
  const TPointF d = m - o;
  // Turning d back by Angle gives the pivot in the unrotated picture. With the image of the
  // example above, m = (14, 12) gives d = (0, 6) and RotationCenter (6, 0).
  image.RotationCenter = {d.X * std::cos(a) - d.Y * std::sin(a), d.X * std::sin(a) + d.Y * std::cos(a)};
  // The new centre alone would put the corner at (16, 4). Adding (-2, 2) to LeftTop returns it to
  // o = (14, 6), which is why o is taken before RotationCenter changes.
  image.LeftTop += o - getBackdropRotatedOrigin(image);
}

}  // namespace quillon
