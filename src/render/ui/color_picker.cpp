/*
 * Converts between packed colours and hue, saturation and lightness, and builds the pick controls
 * and their window on that. A pick in the square recomputes its colour and emits colorChanged; a
 * pick on the hue bar goes through the linked square, which emits for both. The window listens to
 * that single signal, copies the colour to its box and text, and answers Color() from the box.
 */
#include "render/ui/color_picker.h"

#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "render/palette_commands.h"
#include "shell/guarded_call.h"

namespace quillon {

namespace {

// Hue, saturation and lightness of a colour (0..1 each); hue < 0 for a grey.
void hslOf(TAlphaColor color, double &hue, double &sat, double &lum) {
  float h = 0, s = 0, l = 0;
  QColor::fromRgba(color).getHslF(&h, &s, &l);
  hue = h;
  sat = s;
  lum = l;
}

// Each part is clamped because QColor rejects values outside 0..1; the result is fully opaque.
TAlphaColor fromHsl(double hue, double sat, double lum) {
  return QColor::fromHslF(float(std::clamp(hue, 0.0, 1.0)), float(std::clamp(sat, 0.0, 1.0)),
                          float(std::clamp(lum, 0.0, 1.0)))
             .rgba() |
         0xFF000000u;
}

// Dividing by length - 1 lets the last pixel reach exactly 1: at length 220, position 219 gives
// 1.0 and 300 is clamped to 1.0. A length of 1 or less gives 0 instead of dividing by zero.
double fraction(double v, double length) { return length <= 1 ? 0.0 : std::clamp(v / (length - 1), 0.0, 1.0); }

}  // namespace

// TColorQuad

TColorQuad::TColorQuad(QWidget *parent) : QWidget(parent) {
  setMinimumSize(64, 64);
  setCursor(Qt::CrossCursor);
}

// Any transparency is dropped. A grey has no hue, so FHue stays and the square does not jump to
// another hue when a grey is set.
void TColorQuad::setColor(TAlphaColor color) {
  FColor = color | 0xFF000000u;
  double h = 0;
  hslOf(FColor, h, FSat, FLum);
  if (h >= 0) FHue = h;
  update();
}

void TColorQuad::setHue(double hue) {
  FHue = std::clamp(hue, 0.0, 1.0);
  recomputeColor();
  update();
}

// Emits even if the colour comes out the same, as it does for a grey, whose hue has no effect.
void TColorQuad::pickHue(double hue) {
  setHue(hue);
  emit colorChanged(FColor);
}

void TColorQuad::recomputeColor() { FColor = fromHsl(FHue, FSat, FLum); }

void TColorQuad::paintEvent(QPaintEvent *) {
  const int w = width(), h = height();
  // The gradient is costly per pixel, so it is rebuilt only for a new size or hue; dragging inside
  // the square just moves the marker. FSquareHue starts at -1, which no clamped hue equals.
  if (FSquare.size() != QSize(w, h) || FSquareHue != FHue) {
    FSquare = QImage(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
      auto *line = reinterpret_cast<QRgb *>(FSquare.scanLine(y));
      const double lum = 1.0 - fraction(y, h);
      for (int x = 0; x < w; ++x) line[x] = fromHsl(FHue, fraction(x, w), lum);
    }
    FSquareHue = FHue;
  }
  QPainter p(this);
  p.drawImage(0, 0, FSquare);
  p.setRenderHint(QPainter::Antialiasing, true);
  // The inverse of pickAt: at width 220 a saturation of 0.5 puts the marker at x 109.5, and
  // lightness 1 is the top row.
  const QPointF marker(FSat * (w - 1), (1.0 - FLum) * (h - 1));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(FLum > 0.5 ? Qt::black : Qt::white, 1.5));
  p.drawEllipse(marker, 5.0, 5.0);
}

void TColorQuad::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) pickAt(event->position());
}

void TColorQuad::mouseMoveEvent(QMouseEvent *event) {
  // A move event carries no single button, so the held buttons are tested instead.
  if (event->buttons() & Qt::LeftButton) pickAt(event->position());
}

// Qt keeps sending moves to the pressed widget when the drag leaves it; fraction then holds the
// pick at the nearest edge.
void TColorQuad::pickAt(QPointF pos) {
  FSat = fraction(pos.x(), width());
  FLum = 1.0 - fraction(pos.y(), height());
  recomputeColor();
  update();
  emit colorChanged(FColor);
}

// THueBar

THueBar::THueBar(QWidget *parent) : QWidget(parent) {
  setMinimumSize(16, 64);
  setCursor(Qt::PointingHandCursor);
}

void THueBar::setHue(double hue) {
  FHue = std::clamp(hue, 0.0, 1.0);
  if (FQuad) FQuad->setHue(FHue);
  update();
}

void THueBar::setColor(TAlphaColor color) {
  double h = 0, s = 0, l = 0;
  hslOf(color, h, s, l);
  if (h >= 0) FHue = h;
  if (FQuad) FQuad->setColor(color);
  update();
}

void THueBar::paintEvent(QPaintEvent *) {
  const int w = width(), h = height();
  QPainter p(this);
  for (int y = 0; y < h; ++y) {
    // Full saturation at half lightness shows each hue at its purest.
    p.setPen(QColor::fromRgba(fromHsl(fraction(y, h), 1.0, 0.5)));
    p.drawLine(0, y, w - 1, y);
  }
  const qreal y = FHue * (h - 1);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(0.5, y - 2, w - 1.0, 4));
}

void THueBar::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) pickAt(event->position());
}

void THueBar::mouseMoveEvent(QMouseEvent *event) {
  if (event->buttons() & Qt::LeftButton) pickAt(event->position());
}

void THueBar::pickAt(QPointF pos) {
  FHue = fraction(pos.y(), height());
  update();
  // The bar has no signal of its own; without a linked square a pick only moves its marker.
  if (FQuad) FQuad->pickHue(FHue);
}

// TColorBox

TColorBox::TColorBox(QWidget *parent) : QWidget(parent) { setMinimumSize(24, 24); }

void TColorBox::setColor(TAlphaColor color) {
  FColor = color;
  update();
}

void TColorBox::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(FColor));
  p.setPen(QColor(Qt::gray));
  // A one-pixel outline covers one pixel more than its rectangle, so the last row and column would
  // fall outside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// TfrmColorPicker

TfrmColorPicker::TfrmColorPicker(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmColorPicker"));
  setWindowTitle(QStringLiteral("Color Picker"));
  setFixedSize(450, 288);

  ColorQuad1 = new TColorQuad(this);
  ColorQuad1->setObjectName(QStringLiteral("ColorQuad1"));
  ColorQuad1->setFixedSize(220, 220);
  ColorPicker1 = new THueBar(this);
  ColorPicker1->setObjectName(QStringLiteral("ColorPicker1"));
  ColorPicker1->setFixedSize(24, 220);
  ColorPicker1->setColorQuad(ColorQuad1);
  ColorBox1 = new TColorBox(this);
  ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
  ColorBox1->setFixedSize(120, 60);
  ColorBox1->setColor(0xFF000000);
  // Setting the square emits nothing, which is why the box is given the same starting colour
  // separately.
  ColorQuad1->setColor(0xFF000000);
  edColor = new QLineEdit(this);
  edColor->setObjectName(QStringLiteral("edColor"));
  edColor->setText(colorToHexText(ColorBox1->color()));
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto *side = new QVBoxLayout;
  side->addWidget(ColorBox1);
  side->addWidget(edColor);
  side->addStretch(1);
  side->addWidget(btnOK);
  side->addWidget(btnCancel);
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(ColorQuad1);
  layout->addWidget(ColorPicker1);
  layout->addLayout(side);

  // The square's pick shows in the box and as text; typing the text changes nothing.
  connect(ColorQuad1, &TColorQuad::colorChanged, this, [this](TAlphaColor c) {
    guarded(editorUiOf(this), "ColorQuad1Change", [&] {
      ColorBox1->setColor(c);
      edColor->setText(colorToHexText(c));
    });
  });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Holds the last pick even after Cancel, so the caller must check the dialog's result first.
TAlphaColor TfrmColorPicker::Color() const { return ColorBox1->color(); }

}  // namespace quillon
