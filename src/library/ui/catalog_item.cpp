/*
 * Lets the user describe a leather and mark the part of its picture to cut out. The picture view
 * keeps the picture, crop frame and ruler in picture pixels and divides mouse positions by the
 * scale, so zooming changes none of them. The dialog's number boxes and buttons feed that view:
 * resolution and ruler length lay the ruler out again, and rotation rebuilds the shown picture
 * from the untouched original in FOrgBitmap. That original also tells whether a picture was given
 * at all. Closing depends on FPressedButton, which OK and Cancel set before the dialog is allowed
 * to go.
 */
#include "library/ui/catalog_item.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

#include "library/leather_panel_model.h"
#include "shell/editor.h"
#include "shell/ui/language_ui.h"

namespace quillon {

// The picture with the crop frame and the ruler over it, drawn at the view scale. All
// positions are picture pixels; the widget is the picture's size times the scale.
class TCatalogPictureView : public QWidget {
 public:
  // The ruler is laid out from Frame, whose initializer has already run when this body starts: the
  // frame at 8, 9 with sides of 400 puts the crossing point at 208, 209. The grey picture stands
  // in until setImage() brings one.
  explicit TCatalogPictureView(QScrollArea *scroll) : QWidget(scroll), FScroll(scroll) {
    // Without tracking, moves would arrive only while a button is held, and the hover colour and
    // cursor shapes would not follow the mouse.
    setMouseTracking(true);
    Picture = QImage(640, 480, QImage::Format_ARGB32_Premultiplied);
    Picture.fill(QColor::fromRgba(0xFF808080));
    Ruler = layoutRuler(Frame.center(), 100.0);
    fitSize();
  }

  QImage Picture;
  double Scale = 1.0;
  // Nothing here keeps the frame inside the picture: a drag may take it past the edges.
  QRectF Frame{8, 9, 400, 400};
  bool FrameVisible = true;
  TRulerLines Ruler;

  // To be called after each change of Picture or Scale, since the scroll area takes its range from
  // this size. Rounding up keeps the last partial pixel: a width of 333 at scale 0.5 gives 167.
  // The lower limit of 1 keeps the widget from vanishing.
  void fitSize() {
    setFixedSize(std::max(1, int(std::ceil(Picture.width() * Scale))),
                 std::max(1, int(std::ceil(Picture.height() * Scale))));
    update();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    // From here on everything is drawn in picture pixels; pen widths and handles that should keep
    // their screen size have to undo this scale.
    p.scale(Scale, Scale);
    p.drawImage(QPointF(0, 0), Picture);
    if (FrameVisible) {
      QPen dash(QColor::fromRgba(0xFFFF0000), 2.0, Qt::DashLine, Qt::SquareCap, Qt::MiterJoin);
      // A cosmetic pen ignores the painter's scale, so the frame line stays 2 screen pixels wide
      // when zoomed out.
      dash.setCosmetic(true);
      p.setPen(dash);
      p.setBrush(Qt::NoBrush);
      p.drawRect(Frame);
      p.setPen(QPen(Qt::black, 1.0 / Scale));
      p.setBrush(Qt::white);
      for (const QPointF &h : handles()) p.drawRect(handleRect(h));
    }
    // The ruler keeps 5 screen pixels (7 while hovered) at every view scale.
    const double width = (FRulerHovered ? 7.0 : 5.0) / Scale;
    // Flat caps end the arms exactly at the ruler length; square or round ones would add half the
    // pen width at both ends and falsify the measure.
    p.setPen(QPen(QColor::fromRgba(FRulerHovered ? 0xFFFFFF00 : 0xFFFFFFFF), width, Qt::SolidLine, Qt::FlatCap));
    const double L = Ruler.Length;
    p.drawLine(Ruler.HStart, Ruler.HStart + QPointF(L, 0));
    p.drawLine(Ruler.VStart, Ruler.VStart + QPointF(0, L));
  }

  // The order of the tests decides what a press takes where things overlap: handles, then the
  // ruler, then the frame, then panning. The ruler starts out in the middle of the frame, so
  // testing the frame first would make it impossible to grab there. The start position of the
  // grabbed thing is kept, and moves are worked out from it.
  void mousePressEvent(QMouseEvent *e) override {
    if (e->button() != Qt::LeftButton) return;
    const QPointF p = toPicture(e->position());
    FDownPos = p;
    FDrag = Drag::None;
    const int h = FrameVisible ? handleAt(p) : -1;
    if (h >= 0) {
      FDrag = Drag::Resize;
      FHandle = h;
      FFrameOrigin = Frame;
    } else if (Ruler.contains(p) || onRulerLine(p)) {
      FDrag = Drag::Ruler;
      FRulerOrigin = Ruler.centre();
    } else if (FrameVisible && Frame.contains(p)) {
      FDrag = Drag::Frame;
      FFrameOrigin = Frame;
    } else {
      FDrag = Drag::Pan;
      // Panning uses screen positions because scrolling shifts the widget under the mouse, which
      // would alter widget positions even with the mouse at rest.
      FPanLast = e->globalPosition();
    }
  }

  void mouseMoveEvent(QMouseEvent *e) override {
    const QPointF p = toPicture(e->position());
    switch (FDrag) {
      case Drag::Pan: {
        // The picture follows the mouse at four fifths of its speed: 10 pixels between two events
        // scroll by 8. The distance is subtracted from the scroll bars, so dragging right reveals
        // what lies to the left.
        const QPointF d = (e->globalPosition() - FPanLast) * 0.8;
        FScroll->horizontalScrollBar()->setValue(FScroll->horizontalScrollBar()->value() - int(std::lround(d.x())));
        FScroll->verticalScrollBar()->setValue(FScroll->verticalScrollBar()->value() - int(std::lround(d.y())));
        FPanLast = e->globalPosition();
        return;
      }
      case Drag::Ruler:
        // The whole distance since the press is added to the starting point, not the step since
        // the last event, so the grabbed spot stays under the mouse and no rounding adds up.
        Ruler = layoutRuler(FRulerOrigin + (p - FDownPos), Ruler.Length);
        update();
        return;
      case Drag::Frame:
        Frame = FFrameOrigin.translated(p - FDownPos);
        update();
        return;
      case Drag::Resize:
        resizeFrame(p - FDownPos);
        update();
        return;
      case Drag::None: break;
    }
    // Reached only when nothing is being dragged; the drag cases above return, so the highlight
    // and cursor stay as they were during a drag.
    const bool hovered = onRulerLine(p);
    if (hovered != FRulerHovered) {
      FRulerHovered = hovered;
      update();
    }
    const int h = FrameVisible ? handleAt(p) : -1;
    // Indexed by handle number, so the order must match handles(): clockwise from the top-left
    // corner, with opposite handles sharing a shape.
    static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                             Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    setCursor(h >= 0 ? shapes[h] : (Ruler.contains(p) ? Qt::SizeAllCursor : Qt::ArrowCursor));
  }

  void mouseReleaseEvent(QMouseEvent *) override { FDrag = Drag::None; }

  // No move event comes once the mouse is outside, so the highlight has to be taken off here.
  void leaveEvent(QEvent *) override {
    if (FRulerHovered) {
      FRulerHovered = false;
      update();
    }
  }

 private:
  enum class Drag { None, Pan, Ruler, Frame, Resize };
  static constexpr double kHandle = 7.0;    // screen pixels
  // In picture pixels, unlike kHandle: at scale 0.5 the smallest frame is 50 screen pixels wide.
  static constexpr double kSmallest = 100.0;  // the frame's smallest side

  QPointF toPicture(QPointF widget) const { return widget / Scale; }

  // Corners and edge middles, clockwise from the top-left.
  std::array<QPointF, 8> handles() const {
    // The position in this array is the handle number that resizeFrame() and the cursor table rely
    // on; reordering it means changing both.
    const QRectF &r = Frame;
    return {r.topLeft(),     QPointF(r.center().x(), r.top()),    r.topRight(), QPointF(r.right(), r.center().y()),
            r.bottomRight(), QPointF(r.center().x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), r.center().y())};
  }
  QRectF handleRect(QPointF c) const {
    // Dividing by the scale keeps the size on screen: at scale 0.5 a handle is 14 picture pixels
    // wide and shows as 7.
    const double s = kHandle / Scale;
    return {c.x() - s / 2, c.y() - s / 2, s, s};
  }
  // The handle under the point, or -1. The area is one picture pixel larger on each side than the
  // drawn square; where handles overlap, the lowest number wins.
  int handleAt(QPointF p) const {
    const auto hs = handles();
    for (int i = 0; i < 8; ++i)
      if (handleRect(hs[static_cast<std::size_t>(i)]).adjusted(-1, -1, 1, 1).contains(p)) return i;
    return -1;
  }
  // Within 4 screen pixels of either arm, and between its ends. Each arm's fixed coordinate comes
  // from the crossing point, the running one from the arm's own start.
  bool onRulerLine(QPointF p) const {
    const double half = 4.0 / Scale;
    const QPointF c = Ruler.centre();
    const double L = Ruler.Length;
    return (std::abs(p.y() - c.y()) <= half && p.x() >= Ruler.HStart.x() && p.x() <= Ruler.HStart.x() + L) ||
           (std::abs(p.x() - c.x()) <= half && p.y() >= Ruler.VStart.y() && p.y() <= Ruler.VStart.y() + L);
  }
  // Moves the sides that belong to FHandle, starting from the frame as it was at the press; a
  // corner moves two sides, an edge middle one. The opposite side stays put and limits the moving
  // one, so the frame cannot turn inside out. With left 8 and right 408, dragging the left side by
  // 350 gives the smaller of 358 and 308, so it stops at 308. A frame that was set smaller than
  // kSmallest grows to it on the dragged side.
  void resizeFrame(QPointF d) {
    double l = FFrameOrigin.left(), t = FFrameOrigin.top(), r = FFrameOrigin.right(), b = FFrameOrigin.bottom();
    const bool left = FHandle == 0 || FHandle == 6 || FHandle == 7;
    const bool right = FHandle == 2 || FHandle == 3 || FHandle == 4;
    const bool top = FHandle == 0 || FHandle == 1 || FHandle == 2;
    const bool bottom = FHandle == 4 || FHandle == 5 || FHandle == 6;
    if (left) l = std::min(l + d.x(), r - kSmallest);
    if (right) r = std::max(r + d.x(), l + kSmallest);
    if (top) t = std::min(t + d.y(), b - kSmallest);
    if (bottom) b = std::max(b + d.y(), t + kSmallest);
    Frame = QRectF(QPointF(l, t), QPointF(r, b));
  }

  // Kept separately because QScrollArea::setWidget() makes the viewport this widget's parent, so
  // the area is no longer the direct parent.
  QScrollArea *FScroll;
  Drag FDrag = Drag::None;
  int FHandle = -1;
  bool FRulerHovered = false;
  // FDownPos and FRulerOrigin are in picture pixels, FPanLast in screen coordinates.
  QPointF FDownPos, FRulerOrigin, FPanLast;
  QRectF FFrameOrigin;
};

namespace {

// Range and decimals must be set before the value, which is clamped and rounded to those in force:
// with the default maximum of 99.99, a resolution of 300 would be cut down.
QDoubleSpinBox *numberBox(const char *name, double lo, double hi, int decimals, double step, double value,
                          QWidget *parent) {
  auto *box = new QDoubleSpinBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(lo, hi);
  box->setDecimals(decimals);
  box->setSingleStep(step);
  box->setValue(value);
  // The value is reported when typing is finished, not after each digit, so the picture is not
  // turned through half-typed angles.
  box->setKeyboardTracking(false);
  return box;
}

}  // namespace

// The English text is used when the lookup gives nothing or just hands the key back, so a key
// never shows up as a caption.
QString TfrmCatalogItem::phrase(const char *key, const char *english) const {
  const QString p = FEditor.tr(QString::fromLatin1(key));
  return p.isEmpty() || p == QLatin1String(key) ? QString::fromLatin1(english) : p;
}

TfrmCatalogItem::TfrmCatalogItem(TEditor &editor, QWidget *parent) : QDialog(parent), FEditor(editor) {
  setObjectName(QStringLiteral("frmCatalogItem"));
  setWindowTitle(phrase("frmCatalogItem", "Catalog Item"));
  resize(976, 728);

  edName = new QLineEdit(this);
  edName->setObjectName(QStringLiteral("edName"));
  edURL = new QLineEdit(this);
  edURL->setObjectName(QStringLiteral("edURL"));
  cmbCatalogItemCategory = new QComboBox(this);
  cmbCatalogItemCategory->setObjectName(QStringLiteral("cmbCatalogItemCategory"));
  cmbCatalogItemCategory->addItem(phrase("catalogCategoryLeather", "Leather"));
  nbCatalogItemUnitPrice = numberBox("nbCatalogItemUnitPrice", 0, 100000000000.0, 4, 1, 0, this);
  edCatalogItemUnit = new QLineEdit(this);
  edCatalogItemUnit->setObjectName(QStringLiteral("edCatalogItemUnit"));
  edCatalogItemUnit->setPlaceholderText(phrase("edCatalogItemUnit", "Unit"));
  edCatalogItemUnit->setToolTip(edCatalogItemUnit->placeholderText());
  memoMemo = new QPlainTextEdit(this);
  memoMemo->setObjectName(QStringLiteral("memoMemo"));
  memoMemo->setMaximumHeight(90);

  btnCatalogItemImportImage = new QPushButton(phrase("btnCatalogItemImportImage", "Import..."), this);
  nbCatalogItemDPI = numberBox("nbCatalogItemDPI", 0, 10000, 1, 1, 300, this);
  nbCatalogItemScale = numberBox("nbCatalogItemScale", 0.1, 1.0, 1, 0.1, 1.0, this);
  nbCatalogItemImageRotation = numberBox("nbCatalogItemImageRotation", -180, 180, 1, 0.1, 0, this);
  nbCatalogItemRulerLen = numberBox("nbCatalogItemRulerLen", 0.1, 1000, 1, 0.1, 10, this);
  btnCatalogItemMax = new QPushButton(phrase("btnCatalogItemMax", "Maximize"), this);
  btnCatalogItemSquare = new QPushButton(phrase("btnCatalogItemSquare", "Square"), this);
  btnBringToView = new QPushButton(phrase("btnBringToView", "Bring To View"), this);
  btnCatalogItemReset = new QPushButton(phrase("btnCatalogItemReset", "Reset"), this);
  Button1 = new QPushButton(phrase("btnCatalogOK", "OK"), this);
  Button2 = new QPushButton(phrase("btnCatalogCancel", "Cancel"), this);
  Button1->setDefault(true);
  // Push buttons in a dialog are auto-default, so a focused one would take the Enter key away from
  // OK.
  for (QPushButton *b : {btnCatalogItemImportImage, btnCatalogItemMax, btnCatalogItemSquare, btnBringToView,
                         btnCatalogItemReset})
    b->setAutoDefault(false);
  btnCatalogItemImportImage->setObjectName(QStringLiteral("btnCatalogItemImportImage"));
  btnCatalogItemMax->setObjectName(QStringLiteral("btnCatalogItemMax"));
  btnCatalogItemSquare->setObjectName(QStringLiteral("btnCatalogItemSquare"));
  btnBringToView->setObjectName(QStringLiteral("btnBringToView"));
  btnCatalogItemReset->setObjectName(QStringLiteral("btnCatalogItemReset"));
  Button1->setObjectName(QStringLiteral("Button1"));
  // For the buttons above, the object name is also the phrase key. These two have names unlike
  // their keys, so the key is stored as a property.
  Button1->setProperty(kPhraseKeyProperty, QStringLiteral("btnCatalogOK"));
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setProperty(kPhraseKeyProperty, QStringLiteral("btnCatalogCancel"));

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setBackgroundRole(QPalette::Dark);
  imgCatalogItem = new TCatalogPictureView(ScrollBox1);
  imgCatalogItem->setObjectName(QStringLiteral("imgCatalogItem"));
  ScrollBox1->setWidget(imgCatalogItem);

  auto *fields = new QGridLayout;
  auto label = [this](const char *key, const char *english) {
    return keyedLabel(phrase(key, english), QString::fromLatin1(key), this);
  };
  fields->addWidget(label("lblCatalogItemName", "Item Name:"), 0, 0);
  fields->addWidget(edName, 0, 1, 1, 2);
  fields->addWidget(label("lblCatalogURL", "URL:"), 1, 0);
  fields->addWidget(edURL, 1, 1, 1, 2);
  fields->addWidget(label("lblCatalogItemCategory", "Category:"), 2, 0);
  fields->addWidget(cmbCatalogItemCategory, 2, 1, 1, 2);
  fields->addWidget(label("lblCatalogItemUnitPrice", "Unit Price:"), 3, 0);
  fields->addWidget(nbCatalogItemUnitPrice, 3, 1);
  fields->addWidget(edCatalogItemUnit, 3, 2);
  fields->addWidget(label("lblCatalogMemo", "Memo:"), 4, 0, Qt::AlignTop);
  fields->addWidget(memoMemo, 4, 1, 1, 2);

  auto *picture = new QGridLayout;
  picture->addWidget(btnCatalogItemImportImage, 0, 0, 1, 2);
  picture->addWidget(label("lblCatalogItemDPI", "Image DPI:"), 1, 0);
  picture->addWidget(nbCatalogItemDPI, 1, 1);
  picture->addWidget(label("lblCI_Scale", "Scale:"), 2, 0);
  picture->addWidget(nbCatalogItemScale, 2, 1);
  picture->addWidget(label("lblCI_Rotation", "Image Rotation:"), 3, 0);
  picture->addWidget(nbCatalogItemImageRotation, 3, 1);
  picture->addWidget(label("lblCI_RulerLength", "Ruler Length (mm):"), 4, 0);
  picture->addWidget(nbCatalogItemRulerLen, 4, 1);
  auto *area = new QHBoxLayout;
  area->addWidget(label("lblCI_AreaSelection", "Area Selection:"));
  for (QPushButton *b : {btnCatalogItemMax, btnCatalogItemSquare, btnBringToView, btnCatalogItemReset})
    area->addWidget(b);
  area->addStretch(1);

  auto *top = new QHBoxLayout;
  top->addLayout(fields, 3);
  top->addLayout(picture, 2);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto *column = new QVBoxLayout(this);
  column->addLayout(top);
  column->addLayout(area);
  column->addWidget(ScrollBox1, 1);
  column->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, [this] { okClicked(); });
  // The mark must be set before closing, because reject() and closeEvent() refuse while it is 0.
  connect(Button2, &QPushButton::clicked, this, [this] {
    FPressedButton = 2;
    QDialog::reject();
  });
  connect(btnCatalogItemImportImage, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("Image files (*.png *.jpg *.jpeg)"));
    if (!file.isEmpty()) importImage(file);
  });
  connect(nbCatalogItemDPI, &QDoubleSpinBox::valueChanged, this, [this] { layRuler(); });
  connect(nbCatalogItemRulerLen, &QDoubleSpinBox::valueChanged, this, [this] { layRuler(); });
  // Scale goes first since fitSize() reads it. Frame and ruler need no change, being in picture
  // pixels.
  connect(nbCatalogItemScale, &QDoubleSpinBox::valueChanged, this, [this](double s) {
    imgCatalogItem->Scale = s;
    imgCatalogItem->fitSize();
  });
  connect(nbCatalogItemImageRotation, &QDoubleSpinBox::valueChanged, this, [this] { turn(); });
  connect(btnCatalogItemMax, &QPushButton::clicked, this, [this] { maximizeFrame(); });
  connect(btnCatalogItemSquare, &QPushButton::clicked, this, [this] { squareFrame(); });
  connect(btnCatalogItemReset, &QPushButton::clicked, this, [this] { resetFrame(); });
  connect(btnBringToView, &QPushButton::clicked, this, [this] { bringToView(); });
  // Replaces the view's provisional arm length of 100 with the one that follows from the boxes'
  // starting values.
  layRuler();
}

// The rotation box is reset while FImageUpdating is set and FOrgBitmap is empty, so the signal it
// sends makes turn() return at once instead of turning the old picture. With no picture,
// FOrgBitmap stays null, which is what hasPicture() and croppedPicture() go by; the grey area
// keeps the size of the last picture.
void TfrmCatalogItem::setImage(const QImage *picture, float dpi) {
  FImageUpdating = true;
  FOrgBitmap = QImage();
  nbCatalogItemImageRotation->setValue(0);
  if (picture && !picture->isNull()) {
    imgCatalogItem->Picture = picture->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    FOrgBitmap = imgCatalogItem->Picture;
    // The frame cuts the leather's picture: it starts inside the picture (the first frame
    // is larger than a small picture).
    imgCatalogItem->Frame = frameInsidePicture(imgCatalogItem->Frame, imgCatalogItem->Picture.size());
  } else {
    imgCatalogItem->Picture.fill(QColor::fromRgba(0xFF808080));
  }
  imgCatalogItem->fitSize();
  // The box's signal is held back and the ruler laid out once below, which also covers a
  // resolution equal to the old one, where no signal would come. The box limits the value to 0 to
  // 10000 and rounds it to one decimal.
  const QSignalBlocker block(nbCatalogItemDPI);
  nbCatalogItemDPI->setValue(dpi);
  layRuler();
  FImageUpdating = false;
}

QRectF TfrmCatalogItem::frame() const { return imgCatalogItem->Frame; }
// The frame is taken as given, without a check against the picture's size.
void TfrmCatalogItem::setFrame(const QRectF &frame) {
  imgCatalogItem->Frame = frame;
  imgCatalogItem->update();
}
void TfrmCatalogItem::setFrameVisible(bool visible) {
  imgCatalogItem->FrameVisible = visible;
  imgCatalogItem->update();
}
bool TfrmCatalogItem::frameVisible() const { return imgCatalogItem->FrameVisible; }
const QImage &TfrmCatalogItem::picture() const { return imgCatalogItem->Picture; }
QPointF TfrmCatalogItem::rulerCentre() const { return imgCatalogItem->Ruler.centre(); }
double TfrmCatalogItem::rulerLength() const { return imgCatalogItem->Ruler.Length; }

// Cuts from the shown, turned picture, because that is what the frame was placed on; FOrgBitmap
// only tells whether there is a picture.
QImage TfrmCatalogItem::croppedPicture() const {
  if (FOrgBitmap.isNull()) return {};
  return cutFramePicture(imgCatalogItem->Picture, imgCatalogItem->Frame);
}

// The crossing point is kept, so a ruler the user has placed on the picture stays there while its
// arms change length.
void TfrmCatalogItem::layRuler() {
  imgCatalogItem->Ruler = layoutRuler(imgCatalogItem->Ruler.centre(),
                                      rulerArmLength(nbCatalogItemRulerLen->value(), nbCatalogItemDPI->value()));
  imgCatalogItem->update();
}

// Turns the original afresh each time: the box holds an absolute angle, so 10 followed by 20 gives
// 20 degrees, not 30, and repeated turning does not blur the picture further. The result may
// differ in size, hence fitSize(); the frame keeps its coordinates.
void TfrmCatalogItem::turn() {
  if (FImageUpdating || FOrgBitmap.isNull()) return;
  imgCatalogItem->Picture = turnPicture(FOrgBitmap, nbCatalogItemImageRotation->value());
  imgCatalogItem->fitSize();
}

QPointF TfrmCatalogItem::visibleTopLeft() const {
  const double s = imgCatalogItem->Scale;
  return {ScrollBox1->horizontalScrollBar()->value() / s, ScrollBox1->verticalScrollBar()->value() / s};
}

// The namespace has to be written out here and in the two methods below, since the member of the
// same name hides the free function.
void TfrmCatalogItem::maximizeFrame() { setFrame(quillon::maximizeFrame(frame(), imgCatalogItem->Picture.size())); }
void TfrmCatalogItem::squareFrame() { setFrame(quillon::squareFrame(frame())); }
void TfrmCatalogItem::resetFrame() {
  setFrame(quillon::resetFrame(imgCatalogItem->Picture.size(), visibleTopLeft()));
  bringToView();
}
// The frame is moved first, and frame() read again for the ruler, so that the ruler is centred in
// the new place and not the old one.
void TfrmCatalogItem::bringToView() {
  setFrame(bringFrameToView(frame(), visibleTopLeft()));
  imgCatalogItem->Ruler = centreRulerIn(frame(), imgCatalogItem->Ruler.Length);
  imgCatalogItem->update();
}

// On failure the dialog's present picture stays as it was.
bool TfrmCatalogItem::importImage(const QString &file) {
  QImageReader reader(file);
  // Applies the orientation stored in the file, so that photos taken with a turned camera come in
  // upright.
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  if (image.isNull()) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("The image cannot be read: ") + file + QStringLiteral("\n") + reader.errorString());
    return false;
  }
  // The resolution already in the box is kept; any stated in the file is not used.
  setImage(&image, static_cast<float>(nbCatalogItemDPI->value()));
  // The frame marks what OK cuts: once a picture is there it is shown.
  setFrameVisible(true);
  return true;
}

// An empty refusal means the entries are acceptable. Otherwise FPressedButton stays 0 and the
// dialog stays open for correction.
void TfrmCatalogItem::okClicked() {
  // These two messages stand as they are in every language.
  const QString refusal = catalogItemRefusal(edName->text(), hasPicture() || FPictureOptional);
  if (!refusal.isEmpty()) {
    QMessageBox::information(this, windowTitle(), refusal);
    return;
  }
  FPressedButton = 1;
  accept();
}

// QDialog sends the Escape key here. When the dialog is shown again, resetModalResult() has to
// come first: a mark left over from the last time would let Escape close it and pressedButton()
// report the old answer.
void TfrmCatalogItem::reject() {
  // Escape and other close requests do nothing until OK or Cancel was pressed.
  if (FPressedButton != 0) QDialog::reject();
}

// The window's close button arrives here and not first at reject(), so the same condition is
// needed again; an ignored event leaves the window open.
void TfrmCatalogItem::closeEvent(QCloseEvent *event) {
  if (FPressedButton == 0) event->ignore();
  else QDialog::closeEvent(event);
}

}  // namespace quillon
