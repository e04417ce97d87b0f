/*
 * Builds the print preview dialog and turns its controls, its size and the pointer into calls on
 * the layout object FPreview. A change of an option copies the boxes into FPreview.Options, lays
 * the pages out and renders the drawing again into FCache; a change of the tiles or the page count
 * only repaints. Painting draws the cached image and then the page frames from FPreview, so that
 * pages can move without the drawing being rendered. FShowing makes readBoxes return at once while
 * it is set, because filling a box emits the same signals as a click.
 */
#include "exchange/ui/print_preview_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "exchange/print_job.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/guarded_call.h"
#include "shell/ui/language_ui.h"
#include "shell/ui/number_box.h"
#include "shell/ui/widget_names.h"

namespace quillon {

namespace {

constexpr QRgb kPrintedBlue = 0xFF0000FF;
constexpr QRgb kLeftOutRed = 0xFFFF0000;

// The paint box of the preview: hands its events to the window.
class TPreviewSurface : public QWidget {
 public:
  TPreviewSurface(TfrmPreview &owner, QWidget *parent) : QWidget(parent), FOwner(owner) {
    // Without tracking Qt sends move events only while a button is held, so pbPreviewMouseMove
    // sees drags and not plain hovering.
    setMouseTracking(false);
    // A click on the page takes the focus, so that a number box left by it reads its text
    // as Return does: the value taken, or the refusal told on the status bar.
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(200, 150);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    FOwner.pbPreviewPaint(painter);
  }
  // Qt also sends a resize before the widget is first shown, so the first layout and rendering
  // need no call of their own.
  void resizeEvent(QResizeEvent *) override { FOwner.pbPreviewResize(); }
  void mousePressEvent(QMouseEvent *e) override { FOwner.pbPreviewMouseDown(e->button(), e->position()); }
  void mouseMoveEvent(QMouseEvent *e) override { FOwner.pbPreviewMouseMove(e->position()); }
  void mouseReleaseEvent(QMouseEvent *e) override { FOwner.pbPreviewMouseUp(e->button(), e->position()); }

 private:
  TfrmPreview &FOwner;
};

// The small red scale mark of a page in the preview: two arms a third of the page's
// shorter side long from the corner, with ten ticks of 8 pixels pointing into the page.
void paintScale(QPainter &canvas, int pos, const QRectF &area) {
  // Values outside the corners, spNone among them, draw nothing; the switch below can then treat
  // its default as the top right corner.
  if (pos < spBottomRight || pos >= spNone) return;
  const double len = std::min(area.width(), area.height()) / 3.0;
  QPointF c;
  // dx and dy point from the corner into the page. As y grows downwards in Qt, the bottom corners
  // need dy = -1.
  double dx = 1, dy = 1;
  switch (pos) {
    case spBottomRight: c = area.bottomRight(); dx = -1; dy = -1; break;
    case spBottomLeft: c = area.bottomLeft(); dx = 1; dy = -1; break;
    case spTopLeft: c = area.topLeft(); break;
    default: c = area.topRight(); dx = -1; break;
  }
  const QPointF hEnd = c + QPointF(dx * len, 0), vEnd = c + QPointF(0, dy * len);
  canvas.setPen(QPen(QColor::fromRgba(kLeftOutRed), 2.0));
  canvas.drawLine(hEnd, c);
  canvas.drawLine(vEnd, c);
  // The ticks run from the free end of each arm towards the corner. With a page of 300 by 600
  // pixels at the origin and the mark at the top left, len is 100 and hEnd.x is 100: tick 1 stands
  // at x = 90 and tick 10 at x = 0, on the corner itself. The free end gets no tick.
  for (int t = 1; t <= 10; ++t) {
    const QPointF p = hEnd + QPointF(t * (c.x() - hEnd.x()) / 10.0, 0);
    canvas.drawLine(p, p + QPointF(0, 8 * dy));
    const QPointF q = vEnd + QPointF(0, t * (c.y() - vEnd.y()) / 10.0);
    canvas.drawLine(q, q + QPointF(8 * dx, 0));
  }
}

// The layout is created on the bar and so belongs to it; the caller only fills it. The fixed
// height also counts for the two upper bars because pbPreviewResize passes the sum of their
// heights to the layout.
QHBoxLayout *toolBar(QWidget *bar, int height) {
  bar->setFixedHeight(height);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(6, 2, 6, 2);
  row->setSpacing(8);
  return row;
}

// The controls of a tool bar from the left, the rest of the bar left empty.
void fillBar(QHBoxLayout *row, std::initializer_list<QWidget *> widgets) {
  for (QWidget *w : widgets) row->addWidget(w);
  row->addStretch(1);
}

// The longest tile overlap, millimetres.
constexpr double kTileOverlapMax = 20;

}  // namespace

// The widgets are built and given their first values before any signal is connected, so that
// setChecked and setValue here cannot start a handler that reads boxes not yet created.
TfrmPreview::TfrmPreview(TEditor &editor, QWidget *parent) : QDialog(parent), FEditor(editor), FPreview(editor) {
  setObjectName(QStringLiteral("frmPreview"));
  setWindowTitle(text("frmPreview", "Print Preview"));
  resize(1076, 676);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // One string serves as the widget's name and as the key of its caption, so renaming a control
  // also changes which phrase is looked up.
  const auto check = [&](QWidget *bar, const char *name, const char *english, bool on) {
    auto *box = named(new QCheckBox(text(name, english), bar), name);
    box->setChecked(on);
    return box;
  };
  const auto button = [&](QWidget *bar, const char *name, const char *english) {
    auto *b = named(new QPushButton(text(name, english), bar), name);
    // Push buttons in a QDialog are auto-default unless told otherwise; Return typed into a number
    // box could then press one of them.
    b->setAutoDefault(false);
    return b;
  };
  // Range and decimals are in place when the box is returned, so the callers set the starting
  // value afterwards. Only the overlap box passes holdsLength, as the other two hold a factor and
  // a count.
  const auto number = [&](QWidget *bar, const char *name, double min, double max, int decimals, double step,
                          bool holdsLength = false) {
    auto *box = named(new TNumberBox(bar, holdsLength), name);
    box->setRange(min, max);
    box->setDecimals(decimals);
    box->setSingleStep(step);
    box->setFixedWidth(70);
    return box;
  };

  pnlConsole = named(new QWidget(this), "pnlConsole");
  QHBoxLayout *row1 = toolBar(pnlConsole, 41);
  btnClosePrintPreview = button(pnlConsole, "btnClosePrintPreview", "Close");
  btnExecutePrint = button(pnlConsole, "btnExecutePrint", "Print");
  btnPageSetup = button(pnlConsole, "btnPageSetup", "Page Settings");
  chkPrintStitchingHoleAsDot = check(pnlConsole, "chkPrintStitchingHoleAsDot", "Print stitching holes as dots", false);
  lblPPV_LineThickness = named(new QLabel(text("lblPPV_LineThickness", "Thickness: x"), pnlConsole), "lblPPV_LineThickness");
  nbPrintLineThickFactor = number(pnlConsole, "nbPrintLineThickFactor", 0.1, 10.0, 1, 0.1);
  nbPrintLineThickFactor->setValue(1.0);
  chkShowNotForPrintLines = check(pnlConsole, "chkShowNotForPrintLines", "Show shapes to be ignored at printing", true);
  chkPrintIntoMergin = check(pnlConsole, "chkPrintIntoMergin", "Print shapes outside the print area", true);
  fillBar(row1, {btnClosePrintPreview, btnExecutePrint, btnPageSetup, chkPrintStitchingHoleAsDot, lblPPV_LineThickness,
                 nbPrintLineThickFactor, chkShowNotForPrintLines, chkPrintIntoMergin});

  pnlConsole2 = named(new QWidget(this), "pnlConsole2");
  QHBoxLayout *row2 = toolBar(pnlConsole2, 40);
  chkPrintSelectedShapesOnly = check(pnlConsole2, "chkPrintSelectedShapesOnly", "Print selected shapes only", false);
  btnAddPage = button(pnlConsole2, "btnAddPage", "Page +");
  btnRemovePage = button(pnlConsole2, "btnRemovePage", "Page -");
  // Off until there is more than one page: the option and tile handlers test the page count for
  // it, and setRemoveEnabled lets a caller set it.
  btnRemovePage->setEnabled(false);
  chkTilePrint = check(pnlConsole2, "chkTilePrint", "Tile Print", false);
  lblNumTilesX = named(new QLabel(text("lblNumTilesX", "# of horizontal tiles:"), pnlConsole2), "lblNumTilesX");
  nbPreview_TileX = number(pnlConsole2, "nbPreview_TileX", 1, 20, 0, 1);
  nbPreview_TileX->setValue(2);
  lblTilesOverlap = named(new QLabel(text("lblTilesOverlap", "Overlap length (mm):"), pnlConsole2), "lblTilesOverlap");
  lblTilesOverlap->setProperty(kNamesLengthUnitProperty, true);  // "(mm)" names the box's unit
  nbTileOverlapLen = number(pnlConsole2, "nbTileOverlapLen", 0, kTileOverlapMax, 1, 1, true);
  nbTileOverlapLen->setValue(10);
  chkPrintInColor = check(pnlConsole2, "chkPrintInColor", "Color Print", false);
  chkPreview_RulerInside = check(pnlConsole2, "chkPreview_RulerInside", "Print ruler inside", true);
  fillBar(row2, {chkPrintSelectedShapesOnly, btnAddPage, btnRemovePage, chkTilePrint, lblNumTilesX, nbPreview_TileX,
                 lblTilesOverlap, nbTileOverlapLen, chkPrintInColor, chkPreview_RulerInside});

  pbPreview = named(new TPreviewSurface(*this, this), "pbPreview");

  auto *status = named(new QWidget(this), "StatusBar1");
  QHBoxLayout *row3 = toolBar(status, 22);
  lblDPI = named(new QLabel(QStringLiteral("DPI"), status), "lblDPI");
  lblDPI->setFixedWidth(176);
  lblActiveDPI = named(new QLabel(QStringLiteral("Active DPI"), status), "lblActiveDPI");
  lblBoxMessage = named(new QLabel(status), "lblBoxMessage");
  row3->addWidget(lblDPI);
  row3->addWidget(lblActiveDPI, 1);
  row3->addWidget(lblBoxMessage, 1);

  column->addWidget(pnlConsole);
  column->addWidget(pnlConsole2);
  // The stretch gives the paint box all the height the fixed rows leave, so enlarging the window
  // enlarges the surface and leads to a new layout.
  column->addWidget(pbPreview, 1);
  column->addWidget(status);

  // These two buttons only end the dialog with a rejected or an accepted result; no printing is
  // started here.
  connect(btnClosePrintPreview, &QPushButton::clicked, this, [this] { reject(); });
  connect(btnExecutePrint, &QPushButton::clicked, this, [this] { accept(); });
  connect(btnPageSetup, &QPushButton::clicked, this, [this] {
    run("btnPageSetupClick", [this] {
      // The function is set from outside and may still be empty, and calling an empty
      // std::function throws, hence the first test. Only a result of true leads to a new layout.
      if (PageSetup && PageSetup()) pbPreviewResize();
    });
  });
  connect(btnAddPage, &QPushButton::clicked, this, [this] {
    run("btnAddPageClick", [this] {
      FPreview.addPage();
      btnRemovePage->setEnabled(true);
      // The frames are painted over the cached image, so a repaint is enough and the drawing is
      // not rendered again.
      pbPreview->update();
    });
  });
  connect(btnRemovePage, &QPushButton::clicked, this, [this] {
    run("btnRemovePageClick", [this] {
      FPreview.removePage();
      // Going from two pages to one gives 1 < 2, which turns the button off, so the last page
      // cannot be removed from here.
      if (FPreview.pageCount() < 2) btnRemovePage->setEnabled(false);
      pbPreview->update();
    });
  });
  for (QCheckBox *box : {chkPrintStitchingHoleAsDot, chkShowNotForPrintLines, chkPrintIntoMergin,
                         chkPrintSelectedShapesOnly, chkTilePrint, chkPrintInColor})
    connect(box, &QCheckBox::toggled, this, [this] { optionBoxChanged(); });
  // This choice is only recorded in the options: no layout, rendering or repaint follows it.
  connect(chkPreview_RulerInside, &QCheckBox::toggled, this, [this] { readBoxes(); });
  connect(nbPrintLineThickFactor, &TNumberBox::numberChanged, this, [this] { optionBoxChanged(); });
  // Both signals end in the same handler, so the tile grid follows the text during typing as well
  // as the accepted number.
  for (TNumberBox *box : {nbPreview_TileX, nbTileOverlapLen}) {
    connect(box, &TNumberBox::numberChanged, this, [this] { tileBoxChanged(); });
    connect(box, &TNumberBox::typed, this, [this] { tileBoxChanged(); });
  }
  // As every number box: a click lays the overlay editor over the box with its whole text
  // selected; Enter evaluates typed arithmetic ("2*3", "15/2"); a value beyond the range is
  // held at the limit and a text that is no arithmetic keeps the box's value, either said
  // on the status bar of this window (and on the main window's status line behind it).
  HookNumberBoxes({nbPrintLineThickFactor, nbPreview_TileX, nbTileOverlapLen});
  // The lambda copies the box pointer, since the loop variable is long gone when Enter is pressed.
  // All three boxes run under the same handler name.
  for (TNumberBox *box : {nbPrintLineThickFactor, nbPreview_TileX, nbTileOverlapLen}) {
    connect(box, &TNumberBox::enterPressed, this,
            [this, box] { run("nbPrintLineThickFactorKeyDown", [box] { box->evaluateTextOrTell(); }); });
    connect(box, &TNumberBox::told, lblBoxMessage, &QLabel::setText);
  }
}

QString TfrmPreview::text(const char *key, const char *english) const {
  const QString phrase = FEditor.tr(QString::fromLatin1(key));
  return phrase.isEmpty() ? QString::fromUtf8(english) : phrase;
}

// Calls can nest: optionBoxChanged runs pbPreviewResize, which enters guarded again under its own
// name.
void TfrmPreview::run(const char *what, const std::function<void()> &body) { guarded(&FEditor.ui(), what, body); }

// Before the paint box exists this gives Qt's invalid size, -1 by -1, instead of reading through a
// null pointer.
QSize TfrmPreview::surfaceSize() const { return pbPreview ? pbPreview->size() : QSize(); }

void TfrmPreview::readBoxes() {
  // With the flag set the options stay as they are: the call then comes from a box being filled by
  // the program and not from the user.
  if (FShowing) return;
  TPrintPreviewOptions &o = FPreview.Options;
  o.chkPrintStitchingHoleAsDot = chkPrintStitchingHoleAsDot->isChecked();
  o.nbPrintLineThickFactor = nbPrintLineThickFactor->Value();
  o.chkShowNotForPrintLines = chkShowNotForPrintLines->isChecked();
  o.chkPrintIntoMergin = chkPrintIntoMergin->isChecked();
  o.chkPrintSelectedShapesOnly = chkPrintSelectedShapesOnly->isChecked();
  o.chkTilePrint = chkTilePrint->isChecked();
  // The tile count is kept both as text and as number; tileBoxChanged may replace the text
  // afterwards with what is being typed.
  o.nbPreview_TileX = nbPreview_TileX->Text();
  o.TileXValue = nbPreview_TileX->Value();
  // The options hold the overlap in millimetres whatever unit the box shows: 0.5 in an inch box is
  // stored as 12.7.
  o.nbTileOverlapLen = nbTileOverlapLen->LengthUnit() == umIN ? InchToMm(nbTileOverlapLen->Value())
                                                               : nbTileOverlapLen->Value();
  o.chkPrintInColor = chkPrintInColor->isChecked();
  o.chkPreview_RulerInside = chkPreview_RulerInside->isChecked();
}

void TfrmPreview::showOptions() {
  FShowing = true;
  lblBoxMessage->clear();
  // The overlap shows in the unit of the window's lengths, its limit the same length in
  // either unit (the unit switch's step table would make 20 mm a whole inch).
  const TLengthFormatSettings &format = FEditor.options().LengthFormatSettings;
  // The unit must be switched before the maximum is set, because the switch brings a limit of its
  // own that would replace this one. The conversion is called without a box, just for the number
  // it returns: 20 with millimetres, about 0.787 with inches.
  FollowLengthUnit({nbTileOverlapLen}, format);
  nbTileOverlapLen->setMaximum(SetNumberBoxFromMm(kTileOverlapMax, nullptr, format));
  const TPrintPreviewOptions &o = FPreview.Options;
  chkPrintInColor->setChecked(o.chkPrintInColor);
  chkPreview_RulerInside->setChecked(o.chkPreview_RulerInside);
  chkPrintIntoMergin->setChecked(o.chkPrintIntoMergin);
  // Tiling locks this box, by the same rule as in optionBoxChanged.
  chkPrintIntoMergin->setEnabled(!o.chkTilePrint);
  FShowing = false;
}

void TfrmPreview::setRemoveEnabled(bool on) { btnRemovePage->setEnabled(on); }

void TfrmPreview::setDpiTexts(const QString &dpi, const QString &activeDpi) {
  lblDPI->setText(dpi);
  lblActiveDPI->setText(activeDpi);
}

// The order matters: the options are read first because the core's calls work on them, the tile
// grid is filled before the page count is tested, and the layout with its rendering comes last,
// when options and pages are settled.
void TfrmPreview::optionBoxChanged() {
  run("chkShowNotForPrintLinesChange", [this] {
    readBoxes();
    FPreview.optionsChanged();
    // Tiling brings the pages its grid needs at once.
    FPreview.fillTileGrid();
    btnRemovePage->setEnabled(FPreview.pageCount() > 1);
    FShowing = true;
    // The core may have changed this option itself, so it is written back to the box. If that
    // changes the box, toggled calls this function again, and the flag keeps that inner call from
    // reading the boxes.
    chkPrintIntoMergin->setChecked(FPreview.Options.chkPrintIntoMergin);
    chkPrintIntoMergin->setEnabled(!FPreview.Options.chkTilePrint);
    FShowing = false;
    pbPreviewResize();
  });
}

void TfrmPreview::tileBoxChanged() {
  run("nbPreview_TileXChange", [this] {
    // This has to come before the typed text is stored, as it writes the box's own text into the
    // same option.
    readBoxes();
    // The text being typed, when it is the tile box's, counts over its value.
    if (nbPreview_TileX->hasFocus()) FPreview.Options.nbPreview_TileX = nbPreview_TileX->editor()->text();
    FPreview.fillTileGrid();
    btnRemovePage->setEnabled(FPreview.pageCount() > 1);
    pbPreview->update();
  });
}

void TfrmPreview::pbPreviewResize() {
  run("pbPreviewResize", [this] {
    const QSize s = surfaceSize();
    // The height of the two upper bars goes to the layout apart from the surface's size, which
    // does not include them.
    const double bars = pnlConsole->height() + pnlConsole2->height();
    // When no layout is possible the function leaves the earlier cached image in place and asks
    // for no repaint.
    if (!FPreview.layout(s.width(), s.height(), bars)) return;
    // The image has exactly the surface's size, so painting needs no scaling. It must be filled at
    // once, because a new QImage starts with undefined pixels and the rendering need not cover all
    // of them.
    FCache = QImage(s, QImage::Format_ARGB32_Premultiplied);
    FCache.fill(Qt::white);
    renderPreviewImage(FEditor, FPreview, FCache);
    pbPreview->update();
  });
}

void TfrmPreview::pbPreviewPaint(QPainter &painter) {
  run("pbPreviewPaint", [&] {
    // Without a project there are no print targets or scale corners to read, so nothing at all is
    // painted.
    if (!FPreview.Project) return;
    if (!FCache.isNull()) painter.drawImage(QPointF(0, 0), FCache);
    // Without a positive scale the pages have no size in pixels; the cached image alone is shown.
    if (FPreview.DPI() <= 0.0f) return;
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    // A pixel size instead of a point size keeps the page numbers equally tall on screens of any
    // resolution.
    font.setPixelSize(40);
    painter.setFont(font);
    for (int i = 0; i < FPreview.pageCount(); ++i) {
      // The print targets and the scale corners are both indexed by page, so each must hold at
      // least pageCount() entries.
      const bool printed = FPreview.Project->PrintTarget()[std::size_t(i)];
      const QColor color = QColor::fromRgba(printed ? kPrintedBlue : kLeftOutRed);
      const TRectF p = FPreview.pageRectPixels(i);
      const QRectF r(QPointF(p.Left, p.Top), QPointF(p.Right, p.Bottom));
      // Opacity stays set on the painter until it is changed, so each step sets its own value and
      // the loop ends at 1.0. The faint fill leaves the drawing visible below the page.
      painter.setOpacity(0.2);
      painter.fillRect(r, color);
      painter.setOpacity(0.5);
      painter.setPen(QPen(color, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(r);
      painter.setOpacity(1.0);
      paintScale(painter, FPreview.Project->PrintScalePos()[std::size_t(i)], r);
      painter.setOpacity(0.8);
      // paintScale has left its own red pen on the painter, so the colour is set again, for the
      // number and for the diagonal below.
      painter.setPen(color);
      // Pages count from 0 in the code and from 1 on the screen: index 0 is shown as "#1".
      painter.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("#%1").arg(i + 1));
      if (!printed) {
        painter.setOpacity(0.5);
        painter.drawLine(r.topLeft(), r.bottomRight());
      }
      painter.setOpacity(1.0);
    }
  });
}

void TfrmPreview::pbPreviewMouseDown(Qt::MouseButton button, QPointF at) {
  run("pbPreviewMouseDown", [&] {
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    // The call stands first in the condition so that it is made for both buttons; with the button
    // test in front, left presses would never reach the core. A result of 0 or more counts as a
    // hit. Only a right press repaints here, since a left one is followed by moves and a release
    // that do it.
    if (FPreview.mouseDown(button == Qt::RightButton, at.x(), at.y()) >= 0 && button == Qt::RightButton)
      pbPreview->update();
  });
}

void TfrmPreview::pbPreviewMouseMove(QPointF at) {
  run("pbPreviewMouseMove", [&] {
    // The core tells whether the move changed anything, which spares a repaint for each idle
    // pointer event.
    if (FPreview.mouseMove(at.x(), at.y())) pbPreview->update();
  });
}

void TfrmPreview::pbPreviewMouseUp(Qt::MouseButton button, QPointF at) {
  run("pbPreviewMouseUp", [&] {
    // Only the left button's release is passed on; releasing the right one has nothing to finish
    // here.
    if (button != Qt::LeftButton) return;
    FPreview.mouseUp(at.x(), at.y());
    pbPreview->update();
  });
}

}  // namespace quillon
