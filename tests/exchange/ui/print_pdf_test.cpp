// The print job through the printer as Export As PDF sets it up: the preview window is
// opened and closed with "Print", and the PDF is read back and measured at 300 dpi.
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "exchange/print_job.h"
#include "exchange/print_layout.h"
#include "exchange/ui/print_commands.h"
#include "exchange/ui/print_preview_window.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/options.h"
#include "support/editor_fixture.h"

namespace quillon::test {
namespace {

constexpr double kDpi = 300.0;
constexpr double kPxPerMm = kDpi / 25.4;

// The dark runs (from, to in millimetres) along one row or column of a rendered page.
struct TRun {
  double From, To;
  double centre() const { return (From + To) / 2; }
};
std::vector<TRun> darkRuns(const QImage &page, bool row, double atMm) {
  std::vector<TRun> runs;
  const int fixed = int(atMm * kPxPerMm);
  const int length = row ? page.width() : page.height();
  int start = -1;
  for (int i = 0; i <= length; ++i) {
    const bool dark = i < length && qGray(row ? page.pixel(i, fixed) : page.pixel(fixed, i)) < 128;
    if (dark && start < 0) start = i;
    if (!dark && start >= 0) {
      runs.push_back({start / kPxPerMm, i / kPxPerMm});
      start = -1;
    }
  }
  return runs;
}

class PrintPdfTest : public EditorTest {
 protected:
  // Prints the document through the preview (closed with "Print") to a PDF on A4 portrait
  // with 15 mm margins and returns its file name.
  QString printToPdf() {
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    QWidget window;
    TPrintCommands commands(editor, &window);
    TPrintCommands::setUpPdfPrinter(commands.printer(), file);
    TPageSetupValues a4;
    a4.PaperWidth = 210;
    a4.PaperHeight = 297;
    commands.applyPageSetup(a4);
    TfrmPreview &preview = commands.previewWindow();
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
      if (preview.isVisible()) preview.btnExecutePrint->click();
    });
    press.start(20);
    commands.runPrintJob();
    return file;
  }

  QTemporaryDir dir;
};

TEST_F(PrintPdfTest, OneSheetPerIncludedPageAtTrueScaleWithAHundredMillimetreRuler) {
  // A 150 mm line 4 px thick; the drawing area starts 5 mm left of and above it.
  TQN_Path *line = addLine({0, 50}, {150, 50});
  line->FThickness = 4.0f;
  addLine({0, 0}, {0, 1});

  // Three pages, the middle one left out; page 1 carries its ruler at the top-left.
  doc().PrintOffset() = {{0, 0}, {180, 0}, {0, 267}};
  doc().PrintTarget() = {true, false, true};
  doc().PrintScalePos() = {spTopLeft, spNone, spBottomRight};

  struct Case {
    float CalibrationX, CalibrationY;
    double ArmX, ArmY;  // the printed arms, millimetres
  } cases[] = {{100, 100, 100, 100}, {98, 99, 100.0 * 100 / 98, 100.0 * 100 / 99}};
  for (const Case &c : cases) {
    editor.changeOptions().PrintCalibration = {c.CalibrationX, c.CalibrationY};
    editor.changeOptions().PrintRulerInside = false;
    const QString file = printToPdf();

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), 2);
    const QSizeF points = pdf.pagePointSize(0);
    EXPECT_NEAR(points.width() / 72 * 25.4, 210, 0.5);
    const QImage page = pdf.render(0, QSize(int(points.width() / 72 * kDpi), int(points.height() / 72 * kDpi)))
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());

    // The ruler's corner is 5 mm outside the page's area, whose corner lands on the 15 mm
    // margins (times the calibration): 10 mm from the paper's edges when uncalibrated.
    const double cx = 10 * 100.0 / c.CalibrationX, cy = 10 * 100.0 / c.CalibrationY;
    // 3 mm below the horizontal arm only its 4 mm ticks cross: at 0, 50 and 100 mm.
    const std::vector<TRun> ticksX = darkRuns(page, true, cy + 3);
    ASSERT_EQ(ticksX.size(), 3u) << c.CalibrationX;
    EXPECT_NEAR(ticksX.front().centre(), cx, 0.3);
    EXPECT_NEAR(ticksX.back().centre() - ticksX.front().centre(), c.ArmX, 0.3) << c.CalibrationX;
    const std::vector<TRun> ticksY = darkRuns(page, false, cx + 3);
    ASSERT_EQ(ticksY.size(), 3u) << c.CalibrationY;
    EXPECT_NEAR(ticksY.back().centre() - ticksY.front().centre(), c.ArmY, 0.3) << c.CalibrationY;

    // The drawing at true size times the calibration: the 150 mm line, 5 mm into the
    // drawing area and 15 mm of margin from the paper's corner.
    const double kx = 100.0 / c.CalibrationX, ky = 100.0 / c.CalibrationY;
    const std::vector<TRun> across = darkRuns(page, false, 140);  // beyond the ruler
    ASSERT_EQ(across.size(), 1u);
    EXPECT_NEAR(across.front().centre(), (50 + 5 + 15) * ky, 0.3);
    const std::vector<TRun> along = darkRuns(page, true, across.front().centre());
    ASSERT_FALSE(along.empty());
    EXPECT_NEAR(along.back().From, (5 + 15) * kx, 0.3);
    EXPECT_NEAR(along.back().To - along.back().From, 150 * kx, 0.4);
  }
  // The job gave the page frames to the drawing box.
  EXPECT_TRUE(editor.display().FIsPrintAreaAvailable);
}

TEST_F(PrintPdfTest, AllPagesLeftOutWritesNoSheetAndKeepsTheView) {
  addLine({0, 0}, {50, 0});
  doc().PrintTarget() = {false};
  editor.view().FScale = 7.0f;
  editor.view().FOffset = {11.0f, 13.0f};
  const QString file = printToPdf();
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(editor.view().FScale, 7.0f);
  EXPECT_EQ(editor.view().FOffset.X, 11.0f);
}

// The sheets of a print, painted through printSheet into a PDF as the print job does,
// read back with Qt PDF.
class PrintSheetTest : public EditorTest {
 protected:
  void setUpA4Landscape() {
    TPageSetupValues a4;
    a4.PaperWidth = 297;
    a4.PaperHeight = 210;
    preview.applyPageSetup(a4, 1076, 595);
    ASSERT_TRUE(preview.layout(1076, 595, 81));
  }

  // Every page as a sheet of a PDF at 300 dpi (A4 landscape, the whole paper), painting
  // only the shapes that reach the sheet or, with `everyShape`, all of them; the sheets
  // rendered at 100 dpi.
  std::vector<QImage> printedSheets(TPointF calibration, bool everyShape, const QString &file) {
    {
      QPdfWriter pdf(file);
      pdf.setResolution(300);
      pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
      TSheetDevice sheet;
      sheet.Dpi = pdf.logicalDpiX();
      sheet.OriginMm = pdf.pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
      sheet.SizePx = QSizeF(pdf.width(), pdf.height());
      QPainter painter(&pdf);
      for (int i = 0; i < preview.pageCount(); ++i) {
        if (i > 0) pdf.newPage();
        printSheet(editor, preview, painter, i, calibration, sheet, everyShape);
      }
    }
    std::vector<QImage> sheets;
    QPdfDocument pdf;
    EXPECT_EQ(pdf.load(file), QPdfDocument::Error::None);
    for (int i = 0; i < pdf.pageCount(); ++i) {
      const QSizeF points = pdf.pagePointSize(i);
      sheets.push_back(pdf.render(i, QSize(int(points.width() / 72 * 100), int(points.height() / 72 * 100)))
                           .convertToFormat(QImage::Format_RGB32));
    }
    return sheets;
  }

  QTemporaryDir dir;
  TPrintPreview preview{editor};
};

// A sheet paints only the shapes that can show on it, and looks the same as when it paints
// them all: shapes just beyond the paper whose thick strokes, curves, rotated ellipses,
// hole dots and direction arrows reach onto it, and shapes far from it, on every page of
// a tiled print, with and without the margins masked, holes as dots, at two thickness
// factors and with a calibration.
TEST_F(PrintSheetTest, ASheetPaintsOnlyWhatReachesItAndLooksTheSame) {
  editor.doc().clear();
  const auto shape = [&](float thickness) {
    return std::make_unique<TQN_Path>(0, 0xFF00FFFF, thickness, TStrokeDash::Solid, doc().getNextID());
  };
  // Page 1's paper spans -20 .. 277 across and -20 .. 190 down (A4 landscape, 15 mm
  // margins, the drawing area's corner at -5, -5).
  for (const float x : {279.0f, 283.0f, 300.0f, -23.0f}) {
    auto s = shape(20.0f);  // a stroke 20 px (5 mm) wide
    s->drawLinePath({x, 20}, {x, 150});
    editor.doc().add(std::move(s), 0);
  }
  auto dashed = shape(6.0f);
  dashed->FDash = TStrokeDash::DashDot;
  dashed->drawLinePath({-60, 192}, {400, 194});
  editor.doc().add(std::move(dashed), 0);
  auto curve = shape(2.0f);
  curve->drawBezierPath({285, 60}, {250, 40}, {250, 120}, {285, 100});
  editor.doc().add(std::move(curve), 0);
  auto ellipse = shape(3.0f);
  ellipse->drawEllipsePath({300, 100}, 60, 8);
  ellipse->SetRotation(90);
  editor.doc().add(std::move(ellipse), 0);
  addArc({290, 170}, 14, 120, 200);
  auto outline = shape(4.0f);
  outline->setData(TPathData::fromText("M278,-30 L330,-30 L330,10 L278,10 Z"));
  outline->FShapeType = TShapeKind::Other;
  editor.doc().add(std::move(outline), 0);
  for (int i = 0; i < 40; ++i) addHole({270.0f + float(i) * 0.5f, 40.0f + float(i) * 4.0f});
  for (int i = 0; i < 30; ++i) addLine({700.0f + float(i), 400}, {720.0f + float(i), 430});  // on no sheet
  auto selected = shape(8.0f);
  selected->drawLinePath({-21, 100}, {-21, 40});
  selected->FSelected = true;
  editor.doc().add(std::move(selected), 0);
  editor.display().FShowPathDirections = true;
  preview.Project = &doc();
  preview.Boundary = {-5, -5, 760, 440};
  setUpA4Landscape();
  preview.Options.chkTilePrint = true;
  preview.Options.nbTileOverlapLen = 10;
  for (int i = 0; i < 3; ++i) preview.addPage();
  struct Case {
    bool Tile, IntoMargin, HolesAsDots;
    double Thickness;
    TPointF Calibration;
  } cases[] = {{true, false, false, 1.0, {1.0f, 1.0f}},
               {false, true, true, 3.0, {1.0f, 1.0f}},
               {false, true, false, 1.0, {100.0f / 97.0f, 100.0f / 103.0f}}};
  for (const Case &c : cases) {
    preview.CalibrationRatio = c.Calibration;
    preview.Options.chkTilePrint = c.Tile;
    preview.Options.chkPrintIntoMergin = c.IntoMargin;
    preview.Options.chkPrintStitchingHoleAsDot = c.HolesAsDots;
    preview.Options.nbPrintLineThickFactor = c.Thickness;
    preview.resetTile();
    const QString allFile = dir.filePath(QStringLiteral("all.pdf")), culledFile = dir.filePath(QStringLiteral("culled.pdf"));
    const std::vector<QImage> all = printedSheets(c.Calibration, true, allFile);
    const std::vector<QImage> culled = printedSheets(c.Calibration, false, culledFile);
    ASSERT_EQ(all.size(), 4u);
    ASSERT_EQ(culled.size(), all.size());
    for (std::size_t page = 0; page < all.size(); ++page)
      EXPECT_TRUE(culled[page] == all[page]) << "page " << page + 1 << ", thickness x" << c.Thickness;
    EXPECT_LT(QFileInfo(culledFile).size(), QFileInfo(allFile).size()) << "the shapes far away are left out";
  }
}

}  // namespace
}  // namespace quillon::test
