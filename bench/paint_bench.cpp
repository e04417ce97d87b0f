// Painting whole frames of large drawings into a 1920 x 1080 image: a bag-sized pattern
// (500 outline shapes, 8,000 stitching holes) and a stress drawing (5,000 shapes, 15,000
// holes), each at "view all" and at a close zoom. One iteration is one frame. The stress
// drawing is also saved and opened again, to time the first frame after opening against
// the frames after it.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench_editor.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/draw_palette.h"
#include "render/grid_cache.h"
#include "render/paint.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "shell/project_file.h"
#include "tools/document_commands.h"

namespace {

using namespace quillon;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct PaintDrawing {
  QTemporaryDir dir;
  TSilentEditorUi ui;
  std::unique_ptr<TEditor> editor;
  TRectF bounds{1e9f, 1e9f, -1e9f, -1e9f};

  // The bag-like drawing of bench::addBagDrawing, and its bounds.
  PaintDrawing(int shapes, int holes) {
    qputenv("QUILLON_DATA_DIR", QDir(dir.path()).filePath("data").toUtf8());
    qputenv("QUILLON_DOCUMENTS_DIR", QDir(dir.path()).filePath("documents").toUtf8());
    editor = std::make_unique<TEditor>(ui, QStringList{QStringLiteral("--instance-id"), QStringLiteral("1")});
    bench::addBagDrawing(*editor, shapes, holes);
    for (TQN_Path *s : editor->doc().PathList()) grow(s->getBoundary(false));
  }

  void grow(const TRectF &b) {
    bounds.Left = std::min(bounds.Left, b.Left);
    bounds.Top = std::min(bounds.Top, b.Top);
    bounds.Right = std::max(bounds.Right, b.Right);
    bounds.Bottom = std::max(bounds.Bottom, b.Bottom);
  }

  // The whole drawing in the image with a 5 mm margin.
  void viewAll() {
    const float w = bounds.width() + 10.0f, h = bounds.height() + 10.0f;
    const float s = std::min(kWidth / w, kHeight / h);
    editor->view().FScale = s;
    editor->view().FOffset = {-(bounds.Left - 5.0f) * s, -(bounds.Top - 5.0f) * s};
  }

  // 20 pixels per millimetre about the middle of the drawing (96 x 54 mm shown).
  void closeUp() {
    const float s = 20.0f;
    const TPointF c = bounds.centerPoint();
    editor->view().FScale = s;
    editor->view().FOffset = {kWidth / 2.0f - c.X * s, kHeight / 2.0f - c.Y * s};
  }
};

// One frame per iteration into an image of the given size, after a first frame that
// builds the grid cache.
void paintFrames(benchmark::State &state, PaintDrawing &drawing, int width = kWidth, int height = kHeight) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  TCanvasState canvas;
  TPaintTarget target;
  target.Width = width;
  target.Height = height;
  target.View = drawing.editor->view();
  {
    QPainter p(&image);
    paintCanvas(*drawing.editor, p, target, canvas);  // builds the grid cache
  }
  for (auto _ : state) {
    QPainter p(&image);
    paintCanvas(*drawing.editor, p, target, canvas);
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["shapes"] = drawing.editor->doc().PathList().Count();
}

void BM_PaintBagViewAll(benchmark::State &state) {
  PaintDrawing d(500, 8000);
  d.viewAll();
  paintFrames(state, d);
}
BENCHMARK(BM_PaintBagViewAll)->Unit(benchmark::kMillisecond);

void BM_PaintBagClose(benchmark::State &state) {
  PaintDrawing d(500, 8000);
  d.closeUp();
  paintFrames(state, d);
}
BENCHMARK(BM_PaintBagClose)->Unit(benchmark::kMillisecond);

void BM_PaintStressViewAll(benchmark::State &state) {
  PaintDrawing d(5000, 15000);
  d.viewAll();
  paintFrames(state, d);
}
BENCHMARK(BM_PaintStressViewAll)->Unit(benchmark::kMillisecond);

void BM_PaintStressClose(benchmark::State &state) {
  PaintDrawing d(5000, 15000);
  d.closeUp();
  paintFrames(state, d);
}
BENCHMARK(BM_PaintStressClose)->Unit(benchmark::kMillisecond);

// A drawing saved, then opened again as the user opens a file, and shown at "view all" in
// a drawing box of 1920 x 1080.
struct OpenedDrawing {
  PaintDrawing drawing;
  QString file;

  OpenedDrawing(int shapes, int holes) : drawing(shapes, holes) {
    TEditor &editor = *drawing.editor;
    editor.view().FBoxWidth = kWidth;
    editor.view().FBoxHeight = kHeight;
    editor.setFileName(QDir(drawing.dir.path()).filePath(QStringLiteral("opened.qnd")));
    writeProjectFile(editor, 0.0);
    file = editor.fileName();
  }

  bool open(benchmark::State &state) {
    QString error;
    if (!openProjectQuietly(*drawing.editor, file, &error)) {
      state.SkipWithError(error.toStdString().c_str());
      return false;
    }
    drawing.viewAll();
    return true;
  }

  TPaintTarget target() const {
    TPaintTarget t;
    t.Width = kWidth;
    t.Height = kHeight;
    t.View = drawing.editor->view();
    return t;
  }
};

// The first frame after opening: the document just read, a canvas state made afresh (its
// grid bitmap, batches and masks empty, as when the window shows a drawing opened at
// start) painting its first frame into the window-sized image. The buffers of the
// window's size that the previous iteration's canvas state left are handed on to it, as
// every canvas state made afresh takes those of one that went.
void paintFirstFrameAfterOpen(benchmark::State &state, int shapes, int holes) {
  OpenedDrawing d(shapes, holes);
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    if (!d.open(state)) break;
    auto canvas = std::make_unique<TCanvasState>();
    const TPaintTarget target = d.target();
    state.ResumeTiming();
    QPainter p(&image);
    paintCanvas(*d.drawing.editor, p, target, *canvas);
    p.end();
    benchmark::DoNotOptimize(image.constBits());
    state.PauseTiming();
    canvas.reset();
    state.ResumeTiming();
  }
}

// The frames after it, on the same opened drawing and view.
void paintSteadyFrameAfterOpen(benchmark::State &state, int shapes, int holes) {
  OpenedDrawing d(shapes, holes);
  if (!d.open(state)) return;
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  TCanvasState canvas;
  const TPaintTarget target = d.target();
  {
    QPainter p(&image);
    paintCanvas(*d.drawing.editor, p, target, canvas);
  }
  for (auto _ : state) {
    QPainter p(&image);
    paintCanvas(*d.drawing.editor, p, target, canvas);
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_PaintStressFirstFrameAfterOpen(benchmark::State &state) { paintFirstFrameAfterOpen(state, 5000, 15000); }
BENCHMARK(BM_PaintStressFirstFrameAfterOpen)->Unit(benchmark::kMillisecond);
void BM_PaintStressSteadyFrameAfterOpen(benchmark::State &state) { paintSteadyFrameAfterOpen(state, 5000, 15000); }
BENCHMARK(BM_PaintStressSteadyFrameAfterOpen)->Unit(benchmark::kMillisecond);

// The bag-sized drawing, opened the same way.
void BM_PaintBagFirstFrameAfterOpen(benchmark::State &state) { paintFirstFrameAfterOpen(state, 500, 8000); }
BENCHMARK(BM_PaintBagFirstFrameAfterOpen)->Unit(benchmark::kMillisecond);
void BM_PaintBagSteadyFrameAfterOpen(benchmark::State &state) { paintSteadyFrameAfterOpen(state, 500, 8000); }
BENCHMARK(BM_PaintBagSteadyFrameAfterOpen)->Unit(benchmark::kMillisecond);

// The holes of the bag drawing sewn in their rows: each hole linked to the next one of its
// row (19 holes a row), the thread passing through the top and bottom of each diamond,
// and the stitch simulation on.
void sewHoleRows(TEditor &editor) {
  std::vector<TQN_Path *> holes;
  for (TQN_Path *s : editor.doc().PathList())
    if (s->isKind(TShapeKind::Hole)) holes.push_back(s);
  for (TQN_Path *h : holes) {
    h->FStitchIn = {h->Center().X, h->Center().Y - 0.6f};
    h->FStitchOut = {h->Center().X, h->Center().Y + 0.6f};
  }
  for (std::size_t i = 0; i + 1 < holes.size(); ++i) {
    TQN_Path *a = holes[i], *b = holes[i + 1];
    if (a->Center().Y != b->Center().Y || b->Center().X - a->Center().X > 4.5f) continue;
    a->FNextStitchID = b->ID();
    b->FPrevStitchID = a->ID();
  }
  editor.changeOptions().ShowStitchPattern = true;
}

void BM_PaintBagStitchSimulationViewAll(benchmark::State &state) {
  PaintDrawing d(500, 8000);
  sewHoleRows(*d.editor);
  d.viewAll();
  paintFrames(state, d);
}
BENCHMARK(BM_PaintBagStitchSimulationViewAll)->Unit(benchmark::kMillisecond);

void BM_PaintBagStitchSimulationClose(benchmark::State &state) {
  PaintDrawing d(500, 8000);
  sewHoleRows(*d.editor);
  d.closeUp();
  paintFrames(state, d);
}
BENCHMARK(BM_PaintBagStitchSimulationClose)->Unit(benchmark::kMillisecond);

// 15,000 Beziers filling a 1920 x 1344 image at ten pixels per millimetre.
void BM_PaintFifteenThousandBeziers(benchmark::State &state) {
  PaintDrawing d(0, 0);
  bench::addBezierSheet(*d.editor);
  d.editor->view().FScale = 10.0f;
  d.editor->view().FOffset = {0.0f, 0.0f};
  paintFrames(state, d, bench::kSheetWidthPx, bench::kSheetHeightPx);
}
BENCHMARK(BM_PaintFifteenThousandBeziers)->Unit(benchmark::kMillisecond);

// Drawing the grid bitmap afresh (the first frame and the frame after the view settles).
void BM_GridRebuild(benchmark::State &state) {
  PaintDrawing d(0, 0);
  d.editor->view().FScale = 10.0f;
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  TGridCache grid;
  for (auto _ : state) {
    grid.FGridCacheKey.clear();
    QPainter p(&image);
    grid.drawGrid(*d.editor, p, d.editor->view(), kWidth, kHeight);
  }
}
BENCHMARK(BM_GridRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
