// Printing a bag-sized pattern (500 outline shapes, 8,000 stitching holes, about 540 x
// 280 mm) tiled on 8 A4 landscape sheets (4 across, 2 down, 10 mm overlap; the last
// column lies beyond the drawing) to a PDF at 300 dpi, as Export As PDF writes it. One
// iteration is the whole print job: every sheet painted and the file written.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <memory>

#include "bench_editor.h"
#include "exchange/print_job.h"
#include "exchange/print_layout.h"
#include "model/shape.h"
#include "model/shape_list.h"

namespace {

using namespace quillon;

// Pieces of 25 shapes (lines, quarter arcs, curves and small closed outlines) on a grid of
// pieces 90 x 70 mm, six across, and rows of diamond holes 4 mm apart inside them.
void addBag(TEditor &editor) {
  constexpr int kShapes = 500, kHoles = 8000;
  TDocument &doc = editor.doc();
  const int pieces = (kShapes + 24) / 25;
  const int columns = static_cast<int>(std::ceil(std::sqrt(pieces * 1.4)));
  const auto origin = [&](int piece) {
    return TPointF(static_cast<float>(piece % columns) * 90.0f, static_cast<float>(piece / columns) * 70.0f);
  };
  for (int i = 0; i < kShapes; ++i) {
    const TPointF o = origin(i / 25);
    const int k = i % 25;
    const float x = o.X + static_cast<float>(k % 5) * 16.0f, y = o.Y + static_cast<float>(k / 5) * 12.0f;
    auto s = std::make_unique<TQN_Path>(i % 8, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, doc.PathList().getNextID());
    switch (i % 4) {
      case 0: s->drawLinePath({x, y}, {x + 14, y + 3}); break;
      case 1: s->drawArcPath({x + 6, y + 6}, {5, 5}, {x + 11, y + 6}, {x + 6, y + 11}, 90); break;
      case 2: s->drawBezierPath({x, y + 10}, {x + 4, y}, {x + 10, y + 12}, {x + 14, y + 2}); break;
      default: {
        TPathData d;
        d.MoveTo({x, y});
        d.LineTo({x + 12, y});
        d.LineTo({x + 12, y + 9});
        d.LineTo({x, y + 9});
        d.ClosePath();
        s->setData(d);
        s->FShapeType = TShapeKind::Other;
        break;
      }
    }
    doc.add(std::move(s), 0);
  }
  const int perPiece = (kHoles + pieces - 1) / pieces;
  for (int i = 0; i < kHoles; ++i) {
    const TPointF o = origin(i / perPiece);
    const int k = i % perPiece;
    bench::addHoleAt(editor, o.X + 2.0f + static_cast<float>(k % 19) * 4.0f,
                     o.Y + 2.0f + static_cast<float>(k / 19) * 3.0f);
  }
}

void BM_PrintBagTiledToPdf(benchmark::State &state) {
  bench::TBenchEditor drawing;
  TEditor &editor = *drawing.editor;
  addBag(editor);

  TPrintPreview preview(editor);
  preview.Project = &editor.doc().PathList();
  preview.Boundary = printBoundary(editor);
  TPageSetupValues a4;  // A4 landscape, 15 mm margins
  a4.PaperWidth = 297;
  a4.PaperHeight = 210;
  preview.applyPageSetup(a4, 1076, 595);
  preview.Options.chkTilePrint = true;
  preview.Options.nbPreview_TileX = QStringLiteral("4");
  preview.Options.TileXValue = 4;
  preview.Options.nbTileOverlapLen = 10;
  preview.optionsChanged();
  preview.layout(1076, 595, 81);
  for (int i = 1; i < 8; ++i) preview.addPage();

  const QString file = QDir(drawing.dir.path()).filePath(QStringLiteral("bag.pdf"));
  int sheets = 0;
  for (auto _ : state) {
    QPdfWriter pdf(file);
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    sheets = printPages(editor, preview, pdf, {1.0f, 1.0f});
  }
  if (sheets != 8) state.SkipWithError("not every sheet was printed");
  state.counters["sheets"] = sheets;
  state.counters["pdf_MB"] = static_cast<double>(QFileInfo(file).size()) / 1e6;
}
BENCHMARK(BM_PrintBagTiledToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
