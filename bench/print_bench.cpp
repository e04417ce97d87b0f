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

void BM_PrintBagTiledToPdf(benchmark::State &state) {
  bench::TBenchEditor drawing;
  TEditor &editor = *drawing.editor;
  bench::addBagDrawing(editor, 500, 8000);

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
