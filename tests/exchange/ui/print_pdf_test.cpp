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

#include <algorithm>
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

// The dark runs (from, to in millimetres) along the row at `atMm` of an image of
// `pxPerMm` pixels a millimetre, a column counting as dark when any pixel within `bandMm`
// of the row is darker than `gray`, so that a hairline falling between two rows is seen
// whole.
std::vector<TRun> darkRunsInBand(const QImage &image, double pxPerMm, double atMm, double bandMm, int gray) {
  std::vector<TRun> runs;
  const int top = std::max(0, int((atMm - bandMm) * pxPerMm)), bottom = std::min(image.height() - 1, int((atMm + bandMm) * pxPerMm));
  int start = -1;
  for (int x = 0; x <= image.width(); ++x) {
    bool dark = false;
    for (int row = top; x < image.width() && row <= bottom && !dark; ++row) dark = qGray(image.pixel(x, row)) < gray;
    if (dark && start < 0) start = x;
    if (!dark && start >= 0) {
      runs.push_back({start / pxPerMm, x / pxPerMm});
      start = -1;
    }
  }
  return runs;
}

// The four dash styles on the line types #04 to #07 and their lengths on paper in
// millimetres, on and off in turn (as the SVG export writes them).
struct TDashStyle {
  int LineType;  // index: #04 is 3
  TStrokeDash Dash;
  std::vector<double> Pattern;
};
const std::vector<TDashStyle> &dashStyles() {
  static const std::vector<TDashStyle> styles = {{3, TStrokeDash::Dash, {3, 1}},
                                                  {4, TStrokeDash::Dot, {1, 1}},
                                                  {5, TStrokeDash::DashDot, {3, 1, 1, 1}},
                                                  {6, TStrokeDash::DashDotDot, {3, 1, 1, 1, 1, 1}}};
  return styles;
}

// Expects `runs` to be the dashes of `pattern` along a line from `fromMm` `lengthMm`
// long: every whole dash and gap its length within `tolerance` (the last dash may be cut
// by the line's end).
void expectDashes(const std::vector<TRun> &runs, const std::vector<double> &pattern, double fromMm, double lengthMm,
                  double tolerance) {
  const std::size_t dashesPerPeriod = pattern.size() / 2;
  double period = 0;
  for (const double length : pattern) period += length;
  const std::size_t whole = std::size_t(lengthMm / period) * dashesPerPeriod;
  ASSERT_GE(runs.size(), whole);
  EXPECT_NEAR(runs.front().From, fromMm, tolerance);
  for (std::size_t k = 0; k + 1 < whole; ++k) {
    SCOPED_TRACE(testing::Message() << "dash " << k + 1);
    EXPECT_NEAR(runs[k].To - runs[k].From, pattern[2 * (k % dashesPerPeriod)], tolerance);
    EXPECT_NEAR(runs[k + 1].From - runs[k].To, pattern[2 * (k % dashesPerPeriod) + 1], tolerance);
  }
  EXPECT_LE(runs.back().To, fromMm + lengthMm + tolerance);
}

class PrintPdfTest : public EditorTest {
 protected:
  // Prints the document through the preview (closed with "Print") to a PDF on A4 portrait
  // with 15 mm margins and returns its file name; at `dpi` when given, else at the
  // resolution Export As PDF sets.
  QString printToPdf(int dpi = 0) {
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    QWidget window;
    TPrintCommands commands(editor, &window);
    TPrintCommands::setUpPdfPrinter(commands.printer(), file);
    if (dpi > 0) commands.printer().setResolution(dpi);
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

// On paper each dash style has its lengths in millimetres (Dash 3 on 1 off, Dot 1 and 1,
// DashDot 3 1 1 1, DashDotDot 3 1 1 1 1 1), as the SVG export has, whatever the line's
// thickness, the printer's resolution and the unit the user works in. Four 40 mm lines in
// the four line types #04 to #07, printed through the preview and measured on the page
// rendered at 600 dpi.
TEST_F(PrintPdfTest, DashesPrintWithTheirLengthsInMillimetres) {
  constexpr double kMeasurePxPerMm = 600.0 / 25.4;
  const std::vector<TDashStyle> &styles = dashStyles();
  for (std::size_t i = 0; i < styles.size(); ++i) {
    TQN_Path *line = addLine({0, 10.0f * float(i)}, {40, 10.0f * float(i)}, 0, styles[i].LineType);
    line->FDash = styles[i].Dash;
  }
  doc().PrintOffset() = {{0, 0}};
  doc().PrintTarget() = {true};
  doc().PrintScalePos() = {spNone};

  struct Case {
    bool Inches;
    float Thickness;  // the shapes' own, device pixels on paper
    int PrinterDpi;
  } cases[] = {{false, 0.5f, 300}, {false, 6.0f, 300}, {true, 0.5f, 1200}, {true, 6.0f, 1200}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Inches ? "inches" : "mm") << ", thickness " << c.Thickness << ", "
                                    << c.PrinterDpi << " dpi");
    editor.changeOptions().SetUnitMode(c.Inches ? umIN : umMM);
    for (TQN_Path *shape : doc()) shape->FThickness = c.Thickness;
    const QString file = printToPdf(c.PrinterDpi);

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 1);
    const QSizeF points = pdf.pagePointSize(0);
    const QImage page = pdf.render(0, QSize(int(points.width() / 72 * 600), int(points.height() / 72 * 600)))
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    for (std::size_t i = 0; i < styles.size(); ++i) {
      SCOPED_TRACE(strokeDashName(styles[i].Dash));
      // The line lies 10 i + 5 mm into the drawing area, whose corner is at the 15 mm
      // margins: from 20 mm across to 60 mm.
      const double y = 10.0 * double(i) + 5 + 15;
      expectDashes(darkRunsInBand(page, kMeasurePxPerMm, y, 0.2, 160), styles[i].Pattern, 20, 40, 0.15);
    }
  }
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

// The preview shows the dashes of paper: their lengths in millimetres at the preview's
// scale, for a thin line (half a preview pixel) and a thick one.
TEST_F(PrintSheetTest, ThePreviewShowsTheDashesInMillimetres) {
  editor.doc().clear();
  const std::vector<TDashStyle> &styles = dashStyles();
  for (std::size_t i = 0; i < styles.size(); ++i) {
    TQN_Path *line = addLine({0, 10.0f * float(i)}, {40, 10.0f * float(i)}, 0, styles[i].LineType);
    line->FDash = styles[i].Dash;
  }
  preview.Project = &doc();
  preview.Boundary = printBoundary(editor);
  TPageSetupValues a4;
  a4.PaperWidth = 297;
  a4.PaperHeight = 210;
  preview.applyPageSetup(a4, 3000, 2000);
  ASSERT_TRUE(preview.layout(3000, 2000, 81));
  const double k = preview.previewScale();
  ASSERT_GT(k, 6.0) << "a millimetre spans pixels enough to measure";
  for (const float thickness : {0.5f, 6.0f}) {
    SCOPED_TRACE(testing::Message() << "thickness " << thickness);
    for (TQN_Path *shape : doc()) shape->FThickness = thickness;
    QImage shot(3000, 2000, QImage::Format_RGB32);
    shot.fill(Qt::white);
    renderPreviewImage(editor, preview, shot);
    for (std::size_t i = 0; i < styles.size(); ++i) {
      SCOPED_TRACE(strokeDashName(styles[i].Dash));
      const double y = 10.0 * double(i) - double(preview.Boundary.Top);
      expectDashes(darkRunsInBand(shot, k, y, 0.3, 230), styles[i].Pattern, -double(preview.Boundary.Left), 40,
                   1.5 / k);
    }
  }
}

}  // namespace
}  // namespace quillon::test
