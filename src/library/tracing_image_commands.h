#pragma once
// The commands of the tracing images (model/tracing_image.h, held by the editor in
// shell/tracing_image_list.h): adding pictures and the pages of a PDF file, deleting and
// fading them, and placing one through the four number boxes of the tracing tab.
// Choosing and showing them and the tracing tool's queries are in
// shell/tracing_image_choice.h.
#include <QString>

#include <optional>
#include <vector>

#include "model/tracing_image.h"
#include "platform/geometry.h"

namespace quillon {

class TEditor;

// The open-file dialog's filter of "Add a trace".
inline constexpr const char *kTracingImageFileFilter = "Image Files (*.jpg *.jpeg *.png *.pdf)";

// A PDF page is rendered at this resolution...
inline constexpr double kPdfPageDpi = 300.0;
// ...unless it would exceed the pixels a tracing image may have: then at the resolution
// that fits, still placed at its true size.
inline constexpr double kPdfPageMaxPixels = kLargestTracingImagePixels;

// The texts of the four number boxes: position X and Y (in the length unit of the
// settings), rotation in degrees and resolution in dots per inch. A box that shows its
// value gives it in full (the box shows it rounded to its digits).
struct TTracingImageBoxTexts {
  QString X, Y, Angle, Dpi;
};

// actAddBackdropExecute: an image or PDF file chosen in the open-file dialog is added;
// an undo snapshot follows when something was added.
void actAddBackdropExecute(TEditor &editor);
// addBackdrop: the picture of `file` (or, for a ".pdf", the pages the user picks) as new
// images, each 10 mm right of the rightmost image (the first picture at the top-left of
// the view). A file that does not exist is looked for by its name in the folder of
// `documentPath` when that is given. The image added last, or none after a message.
TBackdrop *addBackdrop(TEditor &editor, const QString &documentPath, const QString &file);
// addBackdropsFromPdf: the pages of a PDF file the user checks in the page picker.
TBackdrop *addBackdropsFromPdf(TEditor &editor, const QString &file);
// One page of an opened PDF as a picture at kPdfPageDpi (fewer dots for a page beyond
// kPdfPageMaxPixels) on white; `dpi` receives the resolution it was rendered at.
// pageSizePt is the page's size in points.
struct TPdfPageRaster {
  int Width = 0, Height = 0;
  double Dpi = 0.0;
};
TPdfPageRaster pdfPageRaster(double widthPt, double heightPt);
// The page flags the picker starts with: every page checked for one- and two-page files,
// none for longer ones.
std::vector<bool> defaultPdfPageChecks(int pageCount);

// btnDeleteBackdropClick: frees the chosen image; the first remaining one is chosen. The
// document is marked changed (the image is no longer saved with it).
void btnDeleteBackdropClick(TEditor &editor);
// tbOpacity: the opacity of every image in percent (0 to 100).
void setTracingImageOpacity(TEditor &editor, int percent);

// Parses the four boxes ("." as separator, nothing else) into the last reading; false
// (and the reading marked invalid) when one does not parse.
bool readBackdropNumberBoxes(TEditor &editor, const TTracingImageBoxTexts &texts);
// A change or a change while typing in one of the four boxes: the chosen image takes the
// values that differ from the last reading (a box showing the reading keeps the image's
// own, unrounded value); a new resolution scales it about its pivot, which stays at its
// place in the document. Every resolution of one run of typing is worked out from the
// placement before the run, whatever values were passed on the way. The change waits as
// the image's pending history entry. The position to show in the X and Y boxes afterwards
// when the resolution moved it (in millimetres).
std::optional<TPointF> applyBackdropNumberBoxes(TEditor &editor, const TTracingImageBoxTexts &texts);

// The right edge of the rightmost image (0 with none), in millimetres.
float getBackdropsRightEdge(const TEditor &editor);

}  // namespace quillon
