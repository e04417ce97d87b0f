#include "library/tracing_image_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/tracing_image.h"
#include "platform/number_text.h"
#include "shell/command_end.h"
#include "shell/tracing_image_choice.h"
#include "shell/tracing_image_list.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "tools/status_info.h"

namespace quillon {

namespace {

// Images line up to the right of each other with this gap, in millimetres.
constexpr float kTracingImageGapMm = 10.0f;

QString fileNamePart(const QString &path) {
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(slash + 1);
}

void fileNotFound(TEditor &editor, const QString &file) {
  const QString key = QStringLiteral("FileNotFound");
  editor.ui().messageBox(key, editor.tr(key) + file);
}

void pictureNotRead(TEditor &editor, const QString &reason) {
  const QString key = QStringLiteral("BackdropNotAdded");
  editor.ui().messageBox(key, editor.tr(key) + reason);
}

// A new image at its true size from its resolution, pivot in its middle, appended with
// its first history entry and chosen.
TBackdrop *appendTracingImage(TEditor &editor, std::unique_ptr<TBackdrop> image, TPointF leftTop, float dpi) {
  image->setDPI(dpi);
  image->Angle = 0.0f;
  image->RotationCenter = {image->Width() / 2.0f, image->Height() / 2.0f};
  image->LeftTop = leftTop;
  TTracingImageList &list = editor.tracingImages();
  list.FBackdrops.push_back(std::move(image));
  TBackdrop *added = list.FBackdrops.back().get();
  added->addCurrentStateToUndo();
  cmbBackdropChange(editor, int(list.FBackdrops.size()) - 1);
  return added;
}

bool parseBox(const QString &text, double &value) {
  const std::optional<double> v = parseDouble(text.toStdString());
  if (!v || !std::isfinite(*v) || !std::isfinite(float(*v))) return false;
  value = *v;
  return true;
}

struct TBoxReading {
  TPointF LeftTop;
  float Angle = 0.0f;
  float Dpi = 0.0f;
};

// The four boxes as millimetres, degrees and dpi; none when one does not parse or the
// resolution is not above 0. Inches become millimetres before the values are narrowed, so
// a position shown in inches reads back as the very millimetres it was shown from.
std::optional<TBoxReading> parseBoxes(const TEditor &editor, const TTracingImageBoxTexts &texts) {
  double x = 0.0, y = 0.0, angle = 0.0, dpi = 0.0;
  if (!parseBox(texts.X, x) || !parseBox(texts.Y, y) || !parseBox(texts.Angle, angle) || !parseBox(texts.Dpi, dpi) ||
      !(float(dpi) > 0.0f))
    return std::nullopt;
  const double unit = editor.options().UnitMode == umIN ? 25.4 : 1.0;
  TBoxReading r{{float(x * unit), float(y * unit)}, float(angle), float(dpi)};
  if (!std::isfinite(r.LeftTop.X) || !std::isfinite(r.LeftTop.Y)) return std::nullopt;
  return r;
}

TBackdropUndoValues placementOf(const TBackdrop &image) {
  return {image.LeftTop, image.Angle, image.Dpi(), image.RotationCenter};
}

bool samePlacement(const TBackdropUndoValues &a, const TBackdropUndoValues &b) {
  return a.LeftTop.exactlyEquals(b.LeftTop) && a.Angle == b.Angle && a.Dpi == b.Dpi &&
         a.RotationCenter.exactlyEquals(b.RotationCenter);
}

// The picture at a new resolution, its pivot at the same fractions of its size and at the
// same point of the document (worked out in double precision).
void rescaleAboutPivot(TBackdrop &image, float dpi) {
  if (!(image.Width() > 0.0f) || !(image.Height() > 0.0f)) {
    image.setDPI(dpi);
    return;
  }
  const double fx = double(image.RotationCenter.X) / double(image.Width());
  const double fy = double(image.RotationCenter.Y) / double(image.Height());
  const double pivotX = double(image.LeftTop.X) + double(image.RotationCenter.X);
  const double pivotY = double(image.LeftTop.Y) + double(image.RotationCenter.Y);
  image.setDPI(dpi);
  const double cx = double(image.Width()) * fx, cy = double(image.Height()) * fy;
  image.RotationCenter = {float(cx), float(cy)};
  image.LeftTop = {float(pivotX - cx), float(pivotY - cy)};
}

}  // namespace

// ---------------------------------------------------------------------------------
// Adding

TPdfPageRaster pdfPageRaster(double widthPt, double heightPt) {
  TPdfPageRaster r;
  if (!(widthPt > 0.0) || !(heightPt > 0.0)) return r;
  const double w = roundHalfEven(widthPt * kPdfPageDpi / 72.0), h = roundHalfEven(heightPt * kPdfPageDpi / 72.0);
  if (w * h <= kPdfPageMaxPixels) {
    r.Width = int(w);
    r.Height = int(h);
    r.Dpi = kPdfPageDpi;
    return r;
  }
  // Fewer dots per inch, the same page: the resolution follows the width rendered, so
  // the page keeps its size in millimetres.
  const double dpi = kPdfPageDpi * std::sqrt(kPdfPageMaxPixels / (w * h));
  r.Width = std::max(1, int(std::floor(widthPt * dpi / 72.0)));
  r.Height = std::max(1, int(std::floor(heightPt * dpi / 72.0)));
  r.Dpi = double(r.Width) / (widthPt / 72.0);
  return r;
}

std::vector<bool> defaultPdfPageChecks(int pageCount) {
  return std::vector<bool>(std::size_t(std::max(pageCount, 0)), pageCount < 3);
}

TBackdrop *addBackdrop(TEditor &editor, const QString &documentPath, const QString &file) {
  QString path = file;
  if (!QFileInfo::exists(path) && !documentPath.isEmpty())
    path = QFileInfo(documentPath).dir().filePath(fileNamePart(file));
  if (path.toLower().endsWith(QStringLiteral(".pdf"))) return addBackdropsFromPdf(editor, path);
  if (!QFileInfo(path).isFile()) {
    fileNotFound(editor, file);
    return nullptr;
  }
  auto image = std::make_unique<TBackdrop>();
  try {
    image->loadBitmapFromFile(path);
  } catch (const std::exception &e) {
    pictureNotRead(editor, QString::fromUtf8(e.what()));
    return nullptr;
  }
  image->FullPath = QFileInfo(path).absoluteFilePath();
  const TPointF leftTop = editor.tracingImages().FBackdrops.empty()
                              ? virtualToReal(editor.view(), TPointF(0.0f, 0.0f))
                              : TPointF(getBackdropsRightEdge(editor) + kTracingImageGapMm, 0.0f);
  return appendTracingImage(editor, std::move(image), leftTop, 300.0f);
}

TBackdrop *addBackdropsFromPdf(TEditor &editor, const QString &file) {
  if (!QFileInfo(file).isFile()) {
    fileNotFound(editor, file);
    return nullptr;
  }
  QPdfDocument pdf;
  QPdfDocument::Error error = pdf.load(file);
  if (error == QPdfDocument::Error::IncorrectPassword) {
    const std::optional<QString> password = editor.ui().inputBox(QString(), QStringLiteral("Enter Password"), QString(),
                                                                 QStringLiteral("Password: "), QString());
    if (!password) return nullptr;
    pdf.setPassword(*password);
    error = pdf.load(file);
  }
  if (error != QPdfDocument::Error::None) {
    const QString key = QStringLiteral("PdfNotOpened");
    editor.ui().messageBox(key, editor.tr(key) + file);
    return nullptr;
  }
  const std::optional<std::vector<bool>> checks = editor.ui().choosePdfPages(pdf, file);
  if (!checks) return nullptr;

  // A one-page scan.pdf gives "scan"; the pages of a longer one "scan.1", "scan.2", ...
  const QString name = QFileInfo(file).fileName();
  const QString stem = QFileInfo(file).completeBaseName();
  const QString base = stem.isEmpty() ? name : stem;
  const int pages = pdf.pageCount();
  TBackdrop *last = nullptr;
  for (int i = 0; i < pages && std::size_t(i) < checks->size(); ++i) {
    if (!(*checks)[std::size_t(i)]) continue;
    const QSizeF size = pdf.pagePointSize(i);
    const TPdfPageRaster raster = pdfPageRaster(size.width(), size.height());
    QImage rendered = raster.Width > 0 ? pdf.render(i, QSize(raster.Width, raster.Height)) : QImage();
    if (rendered.isNull()) {
      pictureNotRead(editor, QStringLiteral("%1 %2").arg(name).arg(i + 1));
      break;  // the pages added so far stay
    }
    QImage page(rendered.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      QPainter painter(&page);
      painter.drawImage(0, 0, rendered);
    }
    rendered = QImage();
    auto image = std::make_unique<TBackdrop>();
    image->setBitmap(std::move(page));
    image->FullPath = pages > 1 ? base + QLatin1Char('.') + QString::number(i + 1) : base;
    const float right = getBackdropsRightEdge(editor);
    last = appendTracingImage(editor, std::move(image), {right > 0.0f ? right + kTracingImageGapMm : 0.0f, 0.0f},
                          float(raster.Dpi));
  }
  return last;
}

void actAddBackdropExecute(TEditor &editor) {
  const QString key = QStringLiteral("actAddBackdrop");
  const QString file = editor.ui().openFileDialog(editor.tr(key), QString::fromLatin1(kTracingImageFileFilter));
  if (file.isEmpty()) return;
  if (addBackdrop(editor, QString(), file) != nullptr) commandFinished(editor);
  editor.ui().refreshCanvas();
  editor.ui().showTracingImages();
}

// ---------------------------------------------------------------------------------
// Deleting, fading

void btnDeleteBackdropClick(TEditor &editor) {
  TTracingImageList &list = editor.tracingImages();
  TBackdrop *image = list.chosen();
  if (image == nullptr) return;
  if (list.FRequireSnapshotBackdrop == image) {
    list.FRequireSnapshotBackdrop = nullptr;
    list.FRequireSnapshotBackdropKind = TTracingImageChange::None;
  }
  if (list.FDraggingBackdrop == image) list.FDraggingBackdrop = nullptr;
  if (list.FDraggingPivot == image) list.FDraggingPivot = nullptr;
  list.FBackdrops.erase(list.FBackdrops.begin() + list.FChosen);
  list.FChosen = -1;
  // The image is no longer saved with the document.
  editor.setDocumentChanged(true);
  editor.ui().refreshCanvas();
  cmbBackdropChange(editor, list.FBackdrops.empty() ? -1 : 0);
}

void setTracingImageOpacity(TEditor &editor, int percent) {
  editor.display().FBackdropAlpha = float(std::clamp(percent, 0, 100)) / 100.0f;
  editor.ui().refreshCanvas();
}

// ---------------------------------------------------------------------------------
// The number boxes

bool readBackdropNumberBoxes(TEditor &editor, const TTracingImageBoxTexts &texts) {
  TTracingImageList &list = editor.tracingImages();
  const std::optional<TBoxReading> r = parseBoxes(editor, texts);
  if (!r) {
    list.FBackdropBoxValid = false;
    return false;
  }
  storeTracingImageBoxReading(list, r->LeftTop, r->Angle, r->Dpi);
  return true;
}

std::optional<TPointF> applyBackdropNumberBoxes(TEditor &editor, const TTracingImageBoxTexts &texts) {
  TTracingImageList &list = editor.tracingImages();
  TBackdrop *image = list.chosen();
  if (image == nullptr) return std::nullopt;
  const std::optional<TBoxReading> typed = parseBoxes(editor, texts);
  if (!typed) return std::nullopt;

  const TBoxReading reference = list.FBackdropBoxValid
                                    ? TBoxReading{list.FBackdropBoxLeftTop, list.FBackdropBoxAngle, list.FBackdropBoxDpi}
                                    : TBoxReading{image->LeftTop, image->Angle, image->Dpi()};
  const bool newX = typed->LeftTop.X != reference.LeftTop.X, newY = typed->LeftTop.Y != reference.LeftTop.Y;
  TTracingImageChange kind = TTracingImageChange::None;
  if (typed->Dpi != reference.Dpi)
    kind = TTracingImageChange::Resolution;
  else if (typed->Angle != reference.Angle)
    kind = TTracingImageChange::Angle;
  else if (newX || newY)
    kind = TTracingImageChange::Position;
  // A run of edits of one kind on one image is one history entry.
  if (kind != TTracingImageChange::None && list.FRequireSnapshotBackdrop != nullptr &&
      (list.FRequireSnapshotBackdrop != image || list.FRequireSnapshotBackdropKind != kind))
    flushPendingSnapshots(editor);

  std::optional<TPointF> moved;
  if (kind != TTracingImageChange::None) {
    // The next step of a pending run of resolutions starts again from the placement
    // before the run, unless something else has moved the image since its last step.
    const bool resolutionRun = kind == TTracingImageChange::Resolution && list.FRequireSnapshotBackdrop == image &&
                               list.FRequireSnapshotBackdropKind == kind &&
                               samePlacement(placementOf(*image), list.FResolutionRunAfter);
    if (resolutionRun) {
      const TBackdropUndoValues &before = list.FResolutionRunBefore;
      image->LeftTop = before.LeftTop;
      image->Angle = before.Angle;
      image->RotationCenter = before.RotationCenter;
      if (image->Dpi() != before.Dpi) image->setDPI(before.Dpi);
    } else {
      list.FResolutionRunBefore = placementOf(*image);
    }
    // A box that still shows the last reading was not typed into: it shows the image's
    // value rounded to its digits, or held to its range, and the image keeps its own.
    if (newX) image->LeftTop.X = typed->LeftTop.X;
    if (newY) image->LeftTop.Y = typed->LeftTop.Y;
    if (typed->Angle != reference.Angle) image->Angle = typed->Angle;
    if (kind == TTracingImageChange::Resolution && typed->Dpi != image->Dpi()) {
      rescaleAboutPivot(*image, typed->Dpi);
      moved = image->LeftTop;
    }
    list.FResolutionRunAfter = placementOf(*image);

    list.FRequireSnapshotBackdrop = image;
    list.FRequireSnapshotBackdropKind = kind;
    editor.setDocumentChanged(true);
    updateStatusBar(editor, editor.pointer().FLastMousePos.X, editor.pointer().FLastMousePos.Y);
  }
  // What the boxes show now: the typed values, and the moved position once shown.
  storeTracingImageBoxReading(list, moved.value_or(typed->LeftTop), typed->Angle, typed->Dpi);
  editor.ui().refreshCanvas();
  return moved;
}

// ---------------------------------------------------------------------------------
// Queries

float getBackdropsRightEdge(const TEditor &editor) {
  float right = 0.0f;
  for (const auto &image : editor.tracingImages().FBackdrops) right = std::max(right, image->LeftTop.X + image->Width());
  return right;
}

}  // namespace quillon
