/*
 * Runs printing from the window: it holds one QPrinter that serves both system printers and PDF
 * output, and shows the dialogs that configure it. Arming the one-shot timer leads to the print
 * job, which picks a resolution, fills the preview, runs it as a modal dialog and prints the pages
 * if it is accepted. The printer and the preview each hold the resolution, so code that changes
 * one must change the other. Page setup can also be called from inside the preview, through a
 * callback set in the constructor.
 */
#include "exchange/ui/print_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include <charconv>
#include <stdexcept>
#include <vector>

#include "exchange/ui/print_preview_window.h"
#include "model/shape_list.h"
#include "platform/file_names.h"
#include "platform/folders.h"
#include "render/overlays.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/guarded_call.h"
#include "shell/options.h"

namespace quillon {

namespace {

// The printer's resolutions as (x, y) pairs. PDF output has no list of its own: it keeps
// the resolution it was set up with.
std::vector<TPointF> resolutionsOf(QPrinter &printer) {
  std::vector<TPointF> list;
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    list.emplace_back(float(printer.resolution()), float(printer.resolution()));
    return list;
  }
  // The list stays empty when the printer reports no resolutions; the callers then keep the
  // resolution already set.
  for (int r : printer.supportedResolutions()) list.emplace_back(float(r), float(r));
  return list;
}

// Restores the cursor and repaints the drawing when the job ends, however it ends.
class JobEndGuard {
 public:
  explicit JobEndGuard(TEditor &editor) : e_(editor) {}
  ~JobEndGuard() {
    // Qt stacks override cursors, so one is taken off only if wait() put one on; otherwise another
    // caller's cursor would go.
    if (waiting_) QGuiApplication::restoreOverrideCursor();
    e_.ui().refreshCanvas();
  }
  // To be called at most once per guard: each call stacks a cursor, and the destructor removes a
  // single one.
  void wait() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    waiting_ = true;
  }
  // A copy would restore the cursor and repaint a second time.
  JobEndGuard(const JobEndGuard &) = delete;
  JobEndGuard &operator=(const JobEndGuard &) = delete;

 private:
  TEditor &e_;
  bool waiting_ = false;
};

// A number in its shortest form with "." as the decimal point.
QString shortestText(float value) {
  char buffer[32];
  // to_chars writes no terminating zero, so the length is taken from the end pointer: 96.5 gives
  // four characters.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return QString::fromLatin1(buffer, int(end - buffer));
}

}  // namespace

TPrintCommands::TPrintCommands(TEditor &editor, QWidget *window)
    : QObject(window), FEditor(editor), FWindow(window), FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  // The whole sheet is the device: its pixel (0, 0) is the paper's corner.
  FPrinter->setFullPage(true);
  FTimer = new QTimer(this);
  FTimer->setObjectName(QStringLiteral("timerPrint"));
  FTimer->setSingleShot(true);
  FTimer->setInterval(100);
  connect(FTimer, &QTimer::timeout, this, [this] { guarded(FEditor.ui(), "timerPrintTimer", [this] { timerPrintTimer(); }); });
  FPreview = new TfrmPreview(editor, window);
  // The dialog edits a copy of the preview's values, so a cancel returns false with the preview's
  // setup unchanged.
  FPreview->PageSetup = [this] {
    TPageSetupValues setup = FPreview->preview().pageSetupValues();
    if (!showPageSetup(setup)) return false;
    applyPageSetup(setup);
    return true;
  };
}

// Defined here because the header only declares QPrinter, and the unique_ptr needs the complete
// type to delete it.
TPrintCommands::~TPrintCommands() = default;

// The qualified name is needed: inside the class the plain name finds this member and not the free
// function.
void TPrintCommands::actPrintExecute() { quillon::actPrintExecute(FEditor, *this); }

void TPrintCommands::actExportAsPDFExecute() { quillon::actExportAsPDFExecute(FEditor, *this); }

// The frames keep callbacks that capture this object, and this object keeps a pointer to the
// frames for the job to write to. Neither may be used after the other is gone.
void TPrintCommands::connectPageFrames(TPrintAreaState &frames) {
  FFrames = &frames;
  frames.PrintPageRect = [this](int page) { return FPreview->preview().getPrintPageRect(page); };
  frames.DrawTileOverlapMarks = [this](QPainter &painter, const TViewState &view, int page) {
    drawTileOverlapMarks(painter, view, FPreview->preview(), page);
  };
}

void TPrintCommands::setUpPdfPrinter(QPrinter &printer, const QString &fileName) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(fileName);
  printer.setFullPage(true);
  printer.setResolution(300);
}

void TPrintCommands::applyPageLayout(QPrinter &printer, const TPageSetupValues &setup) {
  // QPageLayout expects the sheet in portrait form and swaps the sides itself for landscape. A
  // sheet of 297 x 210 is therefore passed as 210 x 297 with Landscape; passed as it is, it would
  // come out upright. A square sheet counts as portrait.
  const bool landscape = setup.PaperWidth > setup.PaperHeight;
  const QSizeF portrait(std::min(setup.PaperWidth, setup.PaperHeight), std::max(setup.PaperWidth, setup.PaperHeight));
  QPageLayout layout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(setup.MarginLeft, setup.MarginTop, setup.MarginRight, setup.MarginBottom),
                     QPageLayout::Millimeter, QMarginsF());
  // In full page mode the margins are kept in the layout but do not move or shrink the area that
  // is painted.
  layout.setMode(QPageLayout::FullPageMode);
  printer.setPageLayout(layout);
}

bool TPrintCommands::showPrintDialog() {
  // The same printer object may still be set to PDF from an earlier export, so the format and the
  // file name are reset before the dialog opens.
  FPrinter->setOutputFormat(QPrinter::NativeFormat);
  FPrinter->setOutputFileName(QString());
  QPrintDialog dialog(FPrinter.get(), FWindow);
  return dialog.exec() == QDialog::Accepted;
}

QString TPrintCommands::choosePdfFile() {
  QString suggested = QDir(documentsDir()).filePath(QStringLiteral("quillon"));
  if (!FEditor.fileName().isEmpty()) {
    const QFileInfo doc(FEditor.fileName());
    // completeBaseName drops only the last extension, so "bag.v2.xyz" suggests "bag.v2.pdf" in the
    // document's folder.
    suggested = QDir(doc.absolutePath()).filePath(doc.completeBaseName());
  }
  QString fileName = FEditor.ui().saveFileDialog(FEditor.tr(QStringLiteral("actExportAsPDF")),
                                                 QStringLiteral("PDF (*.pdf)"), suggested + QStringLiteral(".pdf"));
  // An empty result means cancelled; the printer has not been touched yet.
  if (fileName.isEmpty()) return {};
  fileName = withDefaultExtension(fileName, QStringLiteral("pdf"));
  setUpPdfPrinter(*FPrinter, fileName);
  return fileName;
}

bool TPrintCommands::printerAvailable() {
  // PDF output has no device to check, so a file name is all it needs.
  if (FPrinter->outputFormat() == QPrinter::PdfFormat) return !FPrinter->outputFileName().isEmpty();
  return FPrinter->isValid() && !FPrinter->printerName().isEmpty();
}

bool TPrintCommands::showPageSetup(TPageSetupValues &setup) {
  // The dialog keeps the paper it last held and shows the margins asked for.
  QPageLayout layout = FPrinter->pageLayout();
  // Margins are read in the layout's current unit, so millimetres must be set before any margin
  // is.
  layout.setUnits(QPageLayout::Millimeter);
  // Zero minimums keep the layout from refusing margins narrower than the printer's own limits.
  layout.setMinimumMargins(QMarginsF());
  layout.setMargins(QMarginsF(setup.MarginLeft, setup.MarginTop, setup.MarginRight, setup.MarginBottom));
  FPrinter->setPageLayout(layout);
  QPageSetupDialog dialog(FPrinter.get(), FWindow);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The dialog writes its result into the printer, so the layout is read back from there. The
  // values in setup change only from here on, after the dialog was accepted.
  const QPageLayout chosen = FPrinter->pageLayout();
  // The full rectangle follows the orientation: landscape A4 gives a width of 297 and a height of
  // 210.
  const QRectF paper = chosen.fullRect(QPageLayout::Millimeter);
  const QMarginsF m = chosen.margins(QPageLayout::Millimeter);
  setup.PaperWidth = paper.width();
  setup.PaperHeight = paper.height();
  setup.MarginLeft = m.left();
  setup.MarginTop = m.top();
  setup.MarginRight = m.right();
  setup.MarginBottom = m.bottom();
  return true;
}

void TPrintCommands::applyPageSetup(const TPageSetupValues &setup) {
  TPrintPreview &preview = FPreview->preview();
  const QSize surface = FPreview->surfaceSize();
  preview.applyPageSetup(setup, surface.width(), surface.height());
  applyPageLayout(*FPrinter, setup);
  const std::vector<TPointF> resolutions = resolutionsOf(*FPrinter);
  const int i = pickPageSetupResolution(resolutions);
  if (!resolutions.empty()) {
    // The index is held to the last entry: with two resolutions and an index of 5, entry 1 is
    // used.
    const TPointF r = resolutions[std::size_t(std::min(i, int(resolutions.size()) - 1))];
    FPrinter->setResolution(int(r.X));
    preview.DPIxy = r;
  }
  // Pixel sizes depend on the resolution, so this comes after it is set: 210 mm at 300 dpi is
  // about 2480 pixels.
  const QRect px = FPrinter->pageLayout().fullRectPixels(FPrinter->resolution());
  FPreview->setDpiTexts(shortestText(preview.DPI()),
                        activeDpiText(i, int(resolutions.size()), preview.DPIxy, px.width(), px.height()));
}

// Returns at once. Starting a timer that is already running restarts it, so two quick calls still
// lead to one job.
void TPrintCommands::armPrintTimer() { FTimer->start(); }

void TPrintCommands::timerPrintTimer() {
  // The tick can also be called directly; stopping the timer then keeps a pending one from running
  // the job again.
  FTimer->stop();
  runPrintJob();
}

void TPrintCommands::runPrintJob() {
  TPrintPreview &preview = FPreview->preview();
  JobEndGuard end(FEditor);
  // The preview works on the document's own list, not a copy, so the document must stay in place
  // while the preview is open.
  preview.Project = &FEditor.doc().PathList();
  const std::vector<TPointF> resolutions = resolutionsOf(*FPrinter);
  const int best = pickPrintJobResolution(resolutions);
  // A negative index means that no resolution was picked; the printer and the preview then keep
  // theirs.
  if (best >= 0) {
    FPrinter->setResolution(int(resolutions[std::size_t(best)].X));
    preview.DPIxy = resolutions[std::size_t(best)];
  }
  FEditor.display().FIsPrintAreaAvailable = true;
  preview.Boundary = printBoundary(FEditor);
  const QRect px = FPrinter->pageLayout().fullRectPixels(FPrinter->resolution());
  // Needs the pixel size at the resolution just chosen. The same factors go to the preview here
  // and to the printed pages below.
  const TPointF calibration = getPrintCalibrationFactors(FEditor, px.width(), px.height());
  preview.CalibrationRatio = calibration;
  preview.Options.chkPrintInColor = FEditor.options().PrintInColor;
  preview.Options.chkPreview_RulerInside = FEditor.options().PrintRulerInside;
  // The options have to be in the preview before this call, since readBoxes afterwards takes them
  // back from the window's boxes.
  FPreview->showOptions();
  FPreview->setRemoveEnabled(preview.pageCount() > 1);
  FPreview->readBoxes();
  // Laid out once the window has its size.
  QTimer::singleShot(0, FPreview, [this] { FPreview->pbPreviewResize(); });
  // Blocks in its own event loop, which is also where the zero-delay resize above gets to run.
  const bool print = FPreview->exec() == QDialog::Accepted;

  // The choices are stored before the result is checked, so they are kept even when the user
  // closes the preview without printing.
  FPreview->readBoxes();
  FEditor.changeOptions().PrintInColor = preview.Options.chkPrintInColor;
  FEditor.changeOptions().PrintRulerInside = preview.Options.chkPreview_RulerInside;
  if (FFrames) FFrames->TilePrint = preview.Options.chkTilePrint;
  if (!print) return;

  // Set only now, so that the preview itself is used with the normal cursor.
  end.wait();
  try {
    printPages(FEditor, preview, *FPrinter, calibration);
  } catch (const std::exception &e) {
    // The PDF's file is named, so the user knows which folder refused it.
    if (FPrinter->outputFormat() != QPrinter::PdfFormat) throw;
    throw std::runtime_error(std::string(e.what()) + " " + QDir::toNativeSeparators(FPrinter->outputFileName()).toStdString());
  }
}

}  // namespace quillon
