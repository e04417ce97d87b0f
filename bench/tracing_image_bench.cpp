// A 24-megapixel photo as a tracing image, each step as the user waits for it: adding the
// JPEG file, the first save of the document that holds it (the picture encoded into the
// document) and opening that document. The yardstick is the time Qt takes to read the
// JPEG file alone (ReadJpegWithQt): adding should take at most twice that, saving and
// opening at most three times. Six copies of the photo in one document are saved and
// opened again. QUILLON_BENCH_PHOTO may name a real photo's JPEG to take in place of the
// made one.
//
// How large each kind of picture is stored (photo, camera photo, scan, PDF page, page of
// text, pattern sheet, small PNG, small drawing, blank page, drawing), beside Qt's PNG
// writer at its default level: at most 5 % larger. The first save of a camera's 24 MP photo
// is measured as well as that of the photo above.
//
// A photo document opened as the user waits for it (the file read and shown, the first
// frame of the drawing box painted), into a fresh editor or in place of the same document
// already open with its picture, beside Qt's read of the photo's JPEG in the same run: the
// goal is at most three times that read. The photos are the 40-megapixel and 24-megapixel
// JPEGs of the folder QUILLON_BENCH_PHOTO_DIR (shell_7744x5164.jpg, shell_6000x4000.jpg)
// when it is set, else photo-like pictures of those sizes.
//
// A keystroke in the resolution box on a 40-megapixel picture, as the window runs it: the
// typed resolution applied about the pivot and the drawing box's next frame (1280 x 720),
// with the picture at its true size or the whole of it in view. The goal is under 50 ms.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

#include "bench_editor.h"
#include "library/tracing_image_commands.h"
#include "model/tracing_image.h"
#include "platform/png_codec.h"
#include "render/paint.h"
#include "shell/project_file.h"
#include "shell/tracing_image_choice.h"
#include "shell/tracing_image_list.h"
#include "shell/view_transform.h"
#include "support/sample_pictures.h"
#include "tools/document_commands.h"

namespace {

using namespace quillon;

constexpr int kPhotoWidth = 6000, kPhotoHeight = 4000;

// A photo-like picture: smooth shades with fine grain, as a camera's sensor gives.
QImage photoLikePicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  std::uint32_t seed = 7;
  for (int y = 0; y < height; ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int grain = int(seed >> 28) - 8;
      const double u = double(x) / width, v = double(y) / height;
      const int r = int(128 + 90 * std::sin(6.0 * u + 2.0 * v)) + grain;
      const int g = int(120 + 80 * std::cos(4.0 * v - 3.0 * u)) + grain;
      const int b = int(100 + 60 * std::sin(9.0 * u * v)) + grain;
      line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
    }
  }
  return image;
}

// The photo of `width` x `height` pixels as a JPEG file: the real photo from
// QUILLON_BENCH_PHOTO_DIR when there is one, else a photo-like picture written in the
// drawing's folder.
QString cameraPhoto(const bench::TBenchEditor &drawing, int width, int height) {
  const QString name = QStringLiteral("shell_%1x%2.jpg").arg(width).arg(height);
  const QString folder = qEnvironmentVariable("QUILLON_BENCH_PHOTO_DIR");
  if (!folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(name))) return QDir(folder).filePath(name);
  const QString path = QDir(drawing.dir.path()).filePath(name);
  QImageWriter writer(path, "jpeg");
  writer.setQuality(90);
  writer.write(photoLikePicture(width, height));
  return path;
}

// A 24 MP photo as a camera writes it (test::sampleCameraScene at the camera's JPEG
// quality), in the drawing's folder.
QString cameraLikePhoto(const bench::TBenchEditor &drawing) {
  const QString path = QDir(drawing.dir.path()).filePath(QStringLiteral("camera_%1x%2.jpg").arg(kPhotoWidth).arg(kPhotoHeight));
  QImageWriter writer(path, "jpeg");
  writer.setQuality(test::kCameraJpegQuality);
  writer.write(test::sampleCameraScene(kPhotoWidth, kPhotoHeight));
  return path;
}

// The 24 MP photo as a JPEG file: the one QUILLON_BENCH_PHOTO names when it is set, else
// as cameraPhoto gives it.
QString photoFile(const bench::TBenchEditor &drawing) {
  const QString chosen = qEnvironmentVariable("QUILLON_BENCH_PHOTO");
  if (!chosen.isEmpty()) return chosen;
  return cameraPhoto(drawing, kPhotoWidth, kPhotoHeight);
}

// Qt's read of the JPEG file `path`, the yardstick of adding, saving and opening.
void readJpegWithQt(benchmark::State &state, const QString &path) {
  QImageReader::setAllocationLimit(0);
  for (auto _ : state) {
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) state.SkipWithError("the photo cannot be read");
    benchmark::DoNotOptimize(image);
  }
}

void BM_TracingPhoto_ReadJpegWithQt(benchmark::State &state) {
  bench::TBenchEditor drawing;
  readJpegWithQt(state, photoFile(drawing));
}
BENCHMARK(BM_TracingPhoto_ReadJpegWithQt)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TracingPhoto_Add(benchmark::State &state) {
  bench::TBenchEditor drawing;
  const QString path = photoFile(drawing);
  for (auto _ : state) {
    if (addBackdrop(*drawing.editor, QString(), path) == nullptr) state.SkipWithError("the photo was not added");
    state.PauseTiming();
    drawing.editor->tracingImages().clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TracingPhoto_Add)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first save of a document holding the photo whose JPEG file `photo` gives.
void firstSave(benchmark::State &state, QString (*photo)(const bench::TBenchEditor &)) {
  bench::TBenchEditor drawing;
  if (addBackdrop(*drawing.editor, QString(), photo(drawing)) == nullptr) state.SkipWithError("not added");
  TBackdrop &image = *drawing.editor->tracingImages().FBackdrops.front();
  drawing.editor->setFileName(QDir(drawing.dir.path()).filePath(QStringLiteral("photo.qnd")));
  for (auto _ : state) {
    state.PauseTiming();
    image.setBitmap(QImage(image.Bitmap()));  // as just added: not encoded yet
    state.ResumeTiming();
    if (!saveProject(*drawing.editor)) state.SkipWithError("not saved");
  }
  state.counters["file_MB"] = double(QFileInfo(drawing.editor->fileName()).size()) / (1024.0 * 1024.0);
}

void BM_TracingPhoto_FirstSave(benchmark::State &state) { firstSave(state, &photoFile); }
BENCHMARK(BM_TracingPhoto_FirstSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CameraPhoto_FirstSave(benchmark::State &state) { firstSave(state, &cameraLikePhoto); }
BENCHMARK(BM_CameraPhoto_FirstSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TracingPhoto_Open(benchmark::State &state) {
  bench::TBenchEditor drawing;
  if (addBackdrop(*drawing.editor, QString(), photoFile(drawing)) == nullptr) state.SkipWithError("not added");
  const QString document = QDir(drawing.dir.path()).filePath(QStringLiteral("photo.qnd"));
  drawing.editor->setFileName(document);
  if (!saveProject(*drawing.editor)) state.SkipWithError("not saved");
  for (auto _ : state) {
    if (!openProject(*drawing.editor, document) || drawing.editor->tracingImages().FBackdrops.size() != 1)
      state.SkipWithError("the photo did not come back");
  }
}
BENCHMARK(BM_TracingPhoto_Open)->Unit(benchmark::kMillisecond)->UseRealTime();

// Six copies of the photo in one document, saved and opened again; the pictures must come
// back pixel for pixel and the file stay within what the reader takes.
void BM_TracingPhoto_SixCopiesSaveAndOpen(benchmark::State &state) {
  bench::TBenchEditor drawing;
  const QString path = photoFile(drawing);
  for (int i = 0; i < 6; ++i)
    if (addBackdrop(*drawing.editor, QString(), path) == nullptr) state.SkipWithError("not added");
  const QString document = QDir(drawing.dir.path()).filePath(QStringLiteral("six.qnd"));
  drawing.editor->setFileName(document);
  bench::TBenchEditor other;
  for (auto _ : state) {
    if (!saveProject(*drawing.editor)) state.SkipWithError("not saved");
    if (!openProject(*other.editor, document) || other.editor->tracingImages().FBackdrops.size() != 6)
      state.SkipWithError("the photos did not come back");
  }
  const QImage added = drawing.editor->tracingImages().FBackdrops.front()->Bitmap().convertToFormat(QImage::Format_RGB32);
  for (const auto &image : other.editor->tracingImages().FBackdrops)
    if (image->Bitmap().convertToFormat(QImage::Format_RGB32) != added) state.SkipWithError("a photo came back changed");
  state.counters["file_MiB"] = double(QFileInfo(document).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_TracingPhoto_SixCopiesSaveAndOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// How large each kind of picture is stored, beside Qt's PNG writer at its default level
// (stored_KB, qt_KB, stored_to_qt and Qt's time qt_ms); the time measured is the encoding.
// Photo and scan are 24 MP and an A4 page at 300 dpi, the PDF page, the page of text, the
// pattern sheet and the blank page A4 at 300 dpi rendered on white (the page of text the
// page of the PDF file QUILLON_BENCH_PDF names when it is set, its page
// QUILLON_BENCH_PDF_PAGE, else test::sampleTextPage), the small PNG and the small drawing
// 320 x 240, the drawing 3000 x 2000, the camera photo 24 MP.
enum class TSample { Photo, CameraPhoto, Scan, PdfPage, TextPage, PatternSheet, SmallPng, SmallDrawing, BlankPage, FlatColours };

// The page of the PDF file QUILLON_BENCH_PDF at 300 dpi on white, as a PDF page is added;
// none when it is not set or cannot be read.
QImage benchPdfPage() {
  const QString file = qEnvironmentVariable("QUILLON_BENCH_PDF");
  QPdfDocument pdf;
  if (file.isEmpty() || pdf.load(file) != QPdfDocument::Error::None) return {};
  const int page = std::clamp(qEnvironmentVariableIntValue("QUILLON_BENCH_PDF_PAGE"), 0, pdf.pageCount() - 1);
  const QSizeF points = pdf.pagePointSize(page);
  const QImage rendered = pdf.render(page, (points * 300.0 / 72.0).toSize());
  QImage onWhite(rendered.size(), QImage::Format_RGB32);
  onWhite.fill(Qt::white);
  QPainter painter(&onWhite);
  painter.drawImage(0, 0, rendered);
  return onWhite;
}

const QImage &samplePicture(TSample kind) {
  static std::map<TSample, QImage> made;
  QImage &picture = made[kind];
  if (!picture.isNull()) return picture;
  switch (kind) {
    case TSample::Photo: {
      bench::TBenchEditor drawing;
      QImageReader::setAllocationLimit(0);
      picture = QImage(photoFile(drawing));
      break;
    }
    case TSample::CameraPhoto: picture = test::sampleCameraPhoto(kPhotoWidth, kPhotoHeight); break;
    case TSample::Scan: picture = test::sampleScan(2480, 3508); break;
    case TSample::PdfPage: picture = test::samplePdfPage(2480, 3508); break;
    case TSample::TextPage:
      picture = benchPdfPage();
      if (picture.isNull()) picture = test::sampleTextPage(2480, 3508);
      break;
    case TSample::PatternSheet: picture = test::samplePatternSheet(2480, 3508); break;
    case TSample::SmallPng: picture = test::sampleFlatColours(320, 240, QImage::Format_RGB32, Qt::white); break;
    case TSample::SmallDrawing: picture = test::samplePatternSheet(320, 240); break;
    case TSample::BlankPage: picture = test::sampleBlankPage(2480, 3508); break;
    case TSample::FlatColours:
      picture = test::sampleFlatColours(3000, 2000, QImage::Format_ARGB32_Premultiplied, QColor(240, 235, 220));
      break;
  }
  return picture;
}

void BM_StoredPicture(benchmark::State &state, TSample kind) {
  const QImage &picture = samplePicture(kind);
  QByteArray byQt;
  QBuffer buffer(&byQt);
  buffer.open(QIODevice::WriteOnly);
  QElapsedTimer qtTime;
  qtTime.start();
  picture.save(&buffer, "PNG");
  const double qtMs = double(qtTime.nsecsElapsed()) / 1e6;
  QByteArray png;
  for (auto _ : state) png = encodePng(picture);
  state.counters["stored_KB"] = double(png.size()) / 1024.0;
  state.counters["qt_KB"] = double(byQt.size()) / 1024.0;
  state.counters["stored_to_qt"] = double(png.size()) / double(byQt.size());
  state.counters["qt_ms"] = qtMs;
}
BENCHMARK_CAPTURE(BM_StoredPicture, Photo, TSample::Photo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StoredPicture, CameraPhoto, TSample::CameraPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StoredPicture, Scan, TSample::Scan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StoredPicture, PdfPage, TSample::PdfPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StoredPicture, TextPage, TSample::TextPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StoredPicture, PatternSheet, TSample::PatternSheet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StoredPicture, SmallPng, TSample::SmallPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StoredPicture, SmallDrawing, TSample::SmallDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StoredPicture, BlankPage, TSample::BlankPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StoredPicture, FlatColours, TSample::FlatColours)->Unit(benchmark::kMillisecond)->UseRealTime();
// The document holding the photo, saved once; each iteration opens it and paints the
// drawing box's first frame (1366 x 768 window: a box of 1100 x 650), in place of the same
// document open with its picture (`replacing`) or in an editor that has just started.
void openPhotoDocument(benchmark::State &state, bool replacing) {
  constexpr int kBoxWidth = 1100, kBoxHeight = 650;
  bench::TBenchEditor drawing;
  const QString name = QStringLiteral("photo_%1x%2.qnd").arg(state.range(0)).arg(state.range(1));
  const QString document = bench::outputFile(drawing, name.toLatin1().constData());
  {
    TEditor &editor = *drawing.editor;
    if (addBackdrop(editor, QString(), cameraPhoto(drawing, int(state.range(0)), int(state.range(1)))) == nullptr) {
      state.SkipWithError("the photo was not added");
      return;
    }
    editor.setFileName(document);
    if (!saveProject(editor)) state.SkipWithError("not saved");
    if (replacing && !openProject(editor, document)) state.SkipWithError("not opened");
  }
  QImage frame(kBoxWidth, kBoxHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    std::unique_ptr<bench::TBenchEditor> fresh;
    if (!replacing) {
      state.PauseTiming();
      fresh = std::make_unique<bench::TBenchEditor>();
      state.ResumeTiming();
    }
    TEditor &editor = replacing ? *drawing.editor : *fresh->editor;
    editor.view().FBoxWidth = kBoxWidth;
    editor.view().FBoxHeight = kBoxHeight;
    if (!openProject(editor, document) || editor.tracingImages().FBackdrops.size() != 1)
      state.SkipWithError("the photo did not come back");
    TCanvasState canvas;
    TPaintTarget target;
    target.Width = kBoxWidth;
    target.Height = kBoxHeight;
    target.View = editor.view();
    QPainter painter(&frame);
    paintCanvas(editor, painter, target, canvas);
    painter.end();
    benchmark::DoNotOptimize(frame.constBits());
    if (!replacing) {
      state.PauseTiming();
      fresh.reset();
      state.ResumeTiming();
    }
  }
}

void BM_PhotoDocument_ReadJpegWithQt(benchmark::State &state) {
  bench::TBenchEditor drawing;
  readJpegWithQt(state, cameraPhoto(drawing, int(state.range(0)), int(state.range(1))));
}
BENCHMARK(BM_PhotoDocument_ReadJpegWithQt)
    ->Args({7744, 5164})
    ->Args({6000, 4000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PhotoDocument_OpenFresh(benchmark::State &state) { openPhotoDocument(state, false); }
BENCHMARK(BM_PhotoDocument_OpenFresh)->Args({7744, 5164})->Args({6000, 4000})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PhotoDocument_OpenReplacing(benchmark::State &state) { openPhotoDocument(state, true); }
BENCHMARK(BM_PhotoDocument_OpenReplacing)
    ->Args({7744, 5164})
    ->Args({6000, 4000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The 40-megapixel picture of a 7744 x 5164 camera, chosen in the tracing tab; the
// drawing box shows it at 10 pixels per millimetre (its true size on screen) or whole.
void typeResolutionKeys(benchmark::State &state, bool wholeInView) {
  constexpr int kWidth40 = 7744, kHeight40 = 5164, kBoxWidth = 1280, kBoxHeight = 720;
  bench::TBenchEditor drawing;
  const QString path = QDir(drawing.dir.path()).filePath(QStringLiteral("photo40.jpg"));
  QImageWriter writer(path, "jpeg");
  writer.setQuality(90);
  writer.write(photoLikePicture(kWidth40, kHeight40));
  TEditor &editor = *drawing.editor;
  TBackdrop *image = addBackdrop(editor, QString(), path);
  if (image == nullptr) {
    state.SkipWithError("the picture was not added");
    return;
  }
  image->LeftTop = {0.0f, 0.0f};
  cmbBackdropChange(editor, 0);
  editor.view().FBoxWidth = kBoxWidth;
  editor.view().FBoxHeight = kBoxHeight;
  editor.view().FScale = wholeInView ? float(kBoxWidth) / image->Width() : 10.0f;
  editor.view().FOffset = {0.0f, 0.0f};
  QImage frame(kBoxWidth, kBoxHeight, QImage::Format_ARGB32_Premultiplied);
  TCanvasState canvas;
  TPaintTarget target;
  target.Width = kBoxWidth;
  target.Height = kBoxHeight;
  target.View = editor.view();
  // The texts of "600" typed over "300", key by key, and back.
  const char *const keys[] = {"6", "60", "600", "3", "30", "300"};
  std::size_t key = 0;
  TTracingImageBoxTexts boxes{QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00"), QString()};
  // The X and Y boxes show a moved position as the window's boxes do: held to their
  // range, with two decimals.
  const auto shown = [](float mm) { return QString::number(std::clamp(double(mm), -10000.0, 10000.0), 'f', 2); };
  for (auto _ : state) {
    boxes.Dpi = QString::fromLatin1(keys[key++ % std::size(keys)]);
    if (const std::optional<TPointF> moved = applyBackdropNumberBoxes(editor, boxes)) {
      boxes.X = shown(moved->X);
      boxes.Y = shown(moved->Y);
      readBackdropNumberBoxes(editor, boxes);
    }
    QPainter painter(&frame);
    paintCanvas(editor, painter, target, canvas);
    painter.end();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["picture_Mpx"] = double(kWidth40) * kHeight40 / 1e6;
}

void BM_TracingPicture40_ResolutionKeyTrueSize(benchmark::State &state) { typeResolutionKeys(state, false); }
BENCHMARK(BM_TracingPicture40_ResolutionKeyTrueSize)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TracingPicture40_ResolutionKeyWholeInView(benchmark::State &state) { typeResolutionKeys(state, true); }
BENCHMARK(BM_TracingPicture40_ResolutionKeyWholeInView)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
