#pragma once
// TBackdrop (the tracing image's given type name): one tracing image, a picture (a scan, a photo, a PDF page) placed under the
// drawing at true size, with its placement in millimetres, its resolution, its rotation
// about a pivot, the picture's encoded form for the document, and a history of its
// placement of its own, separate from the document's undo.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

#include "platform/geometry.h"
#include "platform/json_fwd.h"

namespace quillon {

// One placement of a tracing image.
struct TBackdropUndoValues {
  TPointF LeftTop;
  float Angle = 0.0f;
  float Dpi = 0.0f;
  TPointF RotationCenter;
};

// What performUndo and performRedo give when there is no step to go to: recognised by a
// Dpi that is not above 0.
inline constexpr TBackdropUndoValues kNoTracingImageStep{{0.0f, 0.0f}, -1.0f, -1.0f, {0.0f, 0.0f}};

// The most pixels a tracing image's picture may have (an A0 page at 300 dpi has 140
// million, over 500 MB): a picture that declares more is refused before it is decoded,
// and a PDF page beyond it is rendered at a lower resolution.
inline constexpr double kLargestTracingImagePixels = 40.0e6;

// The name of the one entry of the encoded picture's zip archive (its bytes are PNG).
inline constexpr const char *kTracingImageZipEntryName = "trace_image.bmp";

class TBackdrop {
 public:
  // An empty picture at (0, 0), angle 0, 300 dpi; size and pivot 0; empty histories.
  TBackdrop() = default;

  const QImage &Bitmap() const { return FBitmap; }
  float Width() const { return FWidth; }
  float Height() const { return FHeight; }
  float Dpi() const { return FDpi; }
  const QByteArray &Base64ZippedBitmap() const { return FBase64ZippedBitmap; }

  TPointF LeftTop;              // millimetres: the top-left corner before rotation
  float Angle = 0.0f;           // degrees, clockwise on screen, about the pivot
  TPointF RotationCenter;       // millimetres: the pivot, relative to LeftTop, unrotated
  bool IsSelected = false;      // the image chosen for editing
  QString FullPath;             // the picture's file, or its name

  // Takes a picture (a loaded file or a rendered page); its encoded form is made afresh at
  // the next save.
  void setBitmap(QImage bitmap);
  // Loads the picture from a file in any format the image codecs read. Throws
  // std::runtime_error naming the file when it cannot be read.
  void loadBitmapFromFile(const QString &path);

  // Dpi := dpi; Width and Height := pixel size / dpi x 25.4 (worked in double precision).
  // dpi must be above 0.
  void setDPI(float dpi);
  // The placed size in millimetres, the resolution following it: a 0 width (or height)
  // keeps the picture's aspect ratio. At least one must not be 0.
  void setRealSize(float w, float h);
  // The picture's rectangle in pixels.
  TRectF getBoundary() const;

  // Placement history: the last entry of the undo list is the current placement.
  int getUndoBufferCount() const { return int(FUndoList.size()); }
  int getRedoBufferCount() const { return int(FRedoList.size()); }
  // Appends the current placement (also when it equals the last) and empties the redo list.
  void addCurrentStateToUndo();
  // Back to the previous placement; kNoTracingImageStep (nothing changed) with fewer than two
  // entries.
  TBackdropUndoValues performUndo();
  // Forward to the last undone placement; kNoTracingImageStep with nothing to redo.
  TBackdropUndoValues performRedo();

  // The document's object: "fullpath", "topleft", "angle", "rotc", "dpi", "w", "h",
  // "zipbmp". Encodes the picture first when it has no encoded form yet.
  TJson ToJson();
  // Reads the placement ("topleft", "angle", "dpi", "w", "h" as stored), the picture from
  // "zipbmp" when present, and the pivot from "rotc" (the middle when absent). Neither the
  // histories nor FullPath change. Throws std::runtime_error naming the member when one of
  // the five is missing or unreadable, or when "zipbmp" holds no readable picture.
  void loadJson(const TJson &jo);

  // Encodes the picture (PNG in a zip archive, Base64 with CR LF after every 76
  // characters) unless an encoded form exists; a picture read from a document keeps the
  // text it was read from.
  void convertBitmapToBase64Zip();
  // Takes the encoded form of `copy`, a copy of this image encoded since it was taken (a
  // save writes copies on a worker), when this image still shows the same picture and has
  // no encoded form: the next save reuses it.
  void keepEncodedFormOf(const TBackdrop &copy);
  // Decodes the encoded form into the picture. An archive with no entry or several leaves
  // the picture as it was. Throws std::runtime_error when the text is not Base64 of a zip
  // archive or its one entry is not a picture the codecs read.
  void decodeZippedBitmap();

 private:
  void apply(const TBackdropUndoValues &values);

  QImage FBitmap;
  float FWidth = 0.0f;
  float FHeight = 0.0f;
  float FDpi = 300.0f;
  QByteArray FBase64ZippedBitmap;  // ASCII: Base64 lines
  std::vector<TBackdropUndoValues> FUndoList;
  std::vector<TBackdropUndoValues> FRedoList;
};

}  // namespace quillon
