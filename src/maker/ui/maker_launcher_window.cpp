/*
 * Builds the modal launcher window, whose tiles are painted in code instead of loaded from image
 * files. The constructor goes through makerTools() once; a tool's key picks its drawing, names its
 * widgets and files them in Pictures and Captions, which setToolAvailable() and translate() search
 * later. A click on a picture or caption travels from TClickLabel's clicked signal to pick(),
 * which stores the key and accepts the dialog. The window starts no tool itself: whoever opened it
 * reads AppToRun() afterwards.
 */
#include "maker/ui/maker_launcher_window.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

#include "maker/maker_launcher.h"
#include "shell/ui/dialog_texts.h"

namespace quillon {

namespace {

// The page of the maker's tutorial videos.
const char *const kTutorialVideos = "https://www.youtube.com/results?search_query=Quillon+leathercraft";

// The object name of a tile's picture.
QString pictureName(const QString &key) {
  // Built on the first call and kept. A key without an entry gives an empty object name, so a new
  // tool needs a line here as well as a branch in tilePicture().
  static const QMap<QString, QString> names = {
      {"watchband", "imgWatchBand"},          {"jigsaw", "imgJigsaw"},
      {"boxjoint", "imgBoxJoint"},            {"stampsimulator", "imgLetterStamp"},
      {"dicecup", "imgDiceCupDesigner"},      {"3d_pattern", "Image1"},
      {"dye_simulator", "imgDyeSimulator"}};
  return names.value(key);
}

// The tiles' drawings, on a 200 x 200 leather-coloured square.
void drawWatchBand(QPainter &p) {
  p.setBrush(QColor(0x7a, 0x4a, 0x26));
  p.drawRoundedRect(QRectF(80, 10, 40, 60), 8, 8);
  p.drawRoundedRect(QRectF(80, 130, 40, 60), 8, 8);
  p.setBrush(QColor(0xe8, 0xe8, 0xe8));
  p.drawEllipse(QPointF(100, 100), 38, 38);
  p.drawLine(QPointF(100, 100), QPointF(100, 74));
  p.drawLine(QPointF(100, 100), QPointF(118, 108));
  // Hour marks run clockwise from twelve: the sine moves x, and the cosine is subtracted because y
  // grows downwards. Hour 3 gives an angle of half pi and a dot at (132, 100).
  for (int h = 0; h < 12; ++h) {
    const double a = h * M_PI / 6.0;
    p.drawPoint(QPointF(100 + 32 * std::sin(a), 100 - 32 * std::cos(a)));
  }
}

// Traces the outline clockwise from the top left corner. The top and right curves have control
// points outside the 40 to 160 square and make tabs; the bottom and left ones have them inside and
// make sockets.
void drawJigsaw(QPainter &p) {
  QPainterPath piece;
  piece.moveTo(40, 40);
  piece.lineTo(80, 40);
  piece.cubicTo(70, 10, 130, 10, 120, 40);
  piece.lineTo(160, 40);
  piece.lineTo(160, 80);
  piece.cubicTo(190, 70, 190, 130, 160, 120);
  piece.lineTo(160, 160);
  piece.lineTo(120, 160);
  piece.cubicTo(130, 130, 70, 130, 80, 160);
  piece.lineTo(40, 160);
  piece.lineTo(40, 120);
  piece.cubicTo(70, 130, 70, 70, 40, 80);
  piece.closeSubpath();
  p.setBrush(QColor(0xc8, 0x8a, 0x4e));
  p.drawPath(piece);
}

// One board of the box-joint picture: fingers along its left edge at `x` reaching to
// `tips`, its right edge at `right`.
void drawFingerBoard(QPainter &p, QColor colour, double x, double tips, double right) {
  p.setBrush(colour);
  QPainterPath board;
  board.moveTo(x, 60);
  // Five bands of 20 fill the height from 60 to 160, switching between the two depths. With x 30
  // and tips 50, bands 0, 2 and 4 have their edge at 50, and bands 1 and 3 at 30.
  for (int i = 0; i < 5; ++i) {
    const double y = 60 + i * 20;
    board.lineTo(i % 2 ? x : tips, y);
    board.lineTo(i % 2 ? x : tips, y + 20);
  }
  board.lineTo(x, 160);
  board.lineTo(right, 160);
  board.lineTo(right, 60);
  board.closeSubpath();
  p.drawPath(board);
}

void drawBoxJoint(QPainter &p) {
  drawFingerBoard(p, QColor(0xd9, 0xb3, 0x80), 30, 50, 100);
  drawFingerBoard(p, QColor(0xb0, 0x80, 0x50), 110, 130, 175);
}

void drawLetterStamp(QPainter &p) {
  p.setBrush(QColor(0x90, 0x90, 0x98));
  p.drawRect(QRectF(85, 20, 30, 90));
  p.setBrush(QColor(0x70, 0x70, 0x78));
  p.drawRect(QRectF(75, 110, 50, 20));
  QFont f = p.font();
  f.setPixelSize(46);
  f.setBold(true);
  p.setFont(f);
  // Text takes its colour from the pen, not the brush. The changed pen and font need no restoring,
  // since tilePicture() makes a new painter for every picture.
  p.setPen(QColor(0x40, 0x22, 0x10));
  p.drawText(QRectF(20, 135, 160, 60), Qt::AlignCenter, QStringLiteral("ABC"));
}

void drawDiceCup(QPainter &p) {
  p.setBrush(QColor(0x8b, 0x5a, 0x2b));
  QPainterPath cup;
  cup.moveTo(50, 40);
  cup.lineTo(150, 40);
  cup.lineTo(135, 170);
  cup.lineTo(65, 170);
  cup.closeSubpath();
  p.drawPath(cup);
  p.setPen(QPen(QColor(0xf0, 0xe0, 0xc0), 2, Qt::DashLine));
  p.drawLine(QPointF(56, 52), QPointF(144, 52));
  p.drawLine(QPointF(69, 158), QPointF(131, 158));
  // The die comes last so that it covers the cup's lower right corner, and it needs a solid pen
  // again after the dashed stitching.
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(140, 130, 40, 40), 6, 6);
  p.setBrush(Qt::black);
  for (const QPointF c : {QPointF(150, 140), QPointF(160, 150), QPointF(170, 160)}) p.drawEllipse(c, 3, 3);
}

void drawPattern3D(QPainter &p) {
  const QPolygonF top({QPointF(40, 70), QPointF(120, 40), QPointF(170, 80), QPointF(90, 110)});
  p.setBrush(QColor(0x9c, 0xc8, 0xe8));
  p.drawPolygon(top);
  p.setBrush(QColor(0x5a, 0x8c, 0xb4));
  p.drawPolygon(QPolygonF({QPointF(40, 70), QPointF(90, 110), QPointF(90, 150), QPointF(40, 110)}));
  p.setBrush(QColor(0x3c, 0x6a, 0x90));
  p.drawPolygon(QPolygonF({QPointF(90, 110), QPointF(170, 80), QPointF(170, 120), QPointF(90, 150)}));
}

void drawDye(QPainter &p) {
  const QColor colours[] = {QColor(0xb0, 0x30, 0x20), QColor(0xd8, 0xa0, 0x20), QColor(0x30, 0x50, 0xa0)};
  const QPointF centres[] = {QPointF(80, 80), QPointF(120, 80), QPointF(100, 115)};
  for (int i = 0; i < 3; ++i) {
    QColor c = colours[i];
    // Partly transparent, so the colours mix where the circles overlap; with radius 45 and centres
    // about 40 apart they share a middle area.
    c.setAlpha(170);
    p.setBrush(c);
    p.drawEllipse(centres[i], 45, 45);
  }
}

}  // namespace

TClickLabel::TClickLabel(QWidget *parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void TClickLabel::mouseReleaseEvent(QMouseEvent *event) {
  QLabel::mouseReleaseEvent(event);
  // The release must fall inside the label, so pressing and then dragging off cancels the click.
  // The signal goes out last because its receiver may close the window.
  if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint())) emit clicked();
}

// Needs a running QGuiApplication, as any QPixmap does, but no launcher window. The pen set here
// outlines those shapes whose drawing function sets none of its own. An unknown key gives the bare
// background square.
QPixmap TfrmSecretFeatures::tilePicture(const QString &key) {
  QPixmap pm(200, 200);
  pm.fill(QColor(0xf4, 0xec, 0xdf));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x33, 0x22, 0x11), 2));
  if (key == "watchband") drawWatchBand(p);
  else if (key == "jigsaw") drawJigsaw(p);
  else if (key == "boxjoint") drawBoxJoint(p);
  else if (key == "stampsimulator") drawLetterStamp(p);
  else if (key == "dicecup") drawDiceCup(p);
  else if (key == "3d_pattern") drawPattern3D(p);
  else if (key == "dye_simulator") drawDye(p);
  return pm;
}

TfrmSecretFeatures::TfrmSecretFeatures(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSecretFeatures"));
  setModal(true);
  setMinimumSize(772, 640);
  auto *column = new QVBoxLayout(this);
  actSecretMenu = new QLabel(this);
  actSecretMenu->setObjectName(QStringLiteral("actSecretMenu"));
  QFont heading = actSecretMenu->font();
  heading.setPointSize(heading.pointSize() + 6);
  heading.setBold(true);
  actSecretMenu->setFont(heading);
  column->addWidget(actSecretMenu);

  // Two rows of three tiles, the dye simulator's tile beside them.
  auto *grid = new QGridLayout;
  const std::vector<TMakerTool> &tools = makerTools();
  for (int i = 0; i < static_cast<int>(tools.size()); ++i) {
    const QString key = QString::fromLatin1(tools[i].Key);
    auto *tile = new QVBoxLayout;
    auto *picture = new TClickLabel(this);
    picture->setObjectName(pictureName(key));
    picture->setPixmap(tilePicture(key));
    picture->setFixedSize(200, 200);
    auto *caption = new TClickLabel(this);
    caption->setObjectName(QString::fromLatin1(tools[i].CaptionKey));
    caption->setAlignment(Qt::AlignHCenter);
    caption->setWordWrap(true);
    tile->addWidget(picture, 0, Qt::AlignHCenter);
    tile->addWidget(caption);
    Pictures.insert(key, picture);
    Captions.insert(key, caption);
    // The key is captured by value, because the loop's variable is gone by the time a click
    // arrives.
    connect(picture, &TClickLabel::clicked, this, [this, key] { pick(key); });
    connect(caption, &TClickLabel::clicked, this, [this, key] { pick(key); });
    // The first six tools fill rows of three: index 4 goes to row 1, column 1. Index 6 goes to row
    // 0, column 3, so the order of makerTools() decides which tool stands apart.
    if (i < 6)
      grid->addLayout(tile, i / 3, i % 3);
    else
      grid->addLayout(tile, 0, 3);
  }
  column->addLayout(grid);
  lblYouTubeTutorials = new TClickLabel(this);
  lblYouTubeTutorials->setObjectName(QStringLiteral("lblYouTubeTutorials"));
  connect(lblYouTubeTutorials, &TClickLabel::clicked, this,
          [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kTutorialVideos))); });
  column->addWidget(lblYouTubeTutorials, 0, Qt::AlignRight);
  // Has to follow the loop and the link label, since it writes into widgets made there.
  translate();
}

void TfrmSecretFeatures::setToolAvailable(const QString &key, bool available) {
  // A key without a tile finds a null pointer in the map and is passed over.
  if (auto *p = Pictures.value(key)) p->setEnabled(available);
  if (auto *c = Captions.value(key)) c->setEnabled(available);
}

void TfrmSecretFeatures::translate() {
  setWindowTitle(phrase(this, "frmSecretFeatures"));
  actSecretMenu->setText(phrase(this, "actSecretMenu"));
  // The underline tag makes QLabel treat the text as rich text, so markup characters in the phrase
  // would be interpreted too.
  lblYouTubeTutorials->setText(QStringLiteral("<u>%1</u>").arg(phrase(this, "lblYouTubeTutorials")));
  // The looked-up caption is used without a null check; this relies on the constructor having made
  // one for every entry of makerTools().
  for (const TMakerTool &t : makerTools())
    Captions.value(QString::fromLatin1(t.Key))->setText(phrase(this, t.CaptionKey));
}

// The key is stored before accept() ends the dialog, so it is ready when the caller resumes.
// Closing the window another way leaves an earlier key in place, so the dialog's result has to be
// checked before AppToRun() is used.
void TfrmSecretFeatures::pick(const QString &key) {
  FAppToRun = key;
  accept();
}

}  // namespace quillon
