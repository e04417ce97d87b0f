/*
 * Collects the measures of a dice cup beside a fixed sketch that explains them. The constructor
 * creates the number boxes, lays them out in a grid and wires the two buttons to accept and
 * reject. After the dialog closes, the caller reads the controls through params(), which turns the
 * lengths into millimetres. No handler reacts to single edits, so nothing is calculated while the
 * user types.
 */
#include "maker/ui/dice_cup_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ui/dialog_texts.h"
#include "shell/ui/number_box.h"
#include "shell/ui/widget_names.h"

namespace quillon {

namespace {

// The dimension picture: the cup seen from the side with Dt, Db and h, and the wall's
// development with its stitching lines.
class TDiceCupPicture : public QWidget {
 public:
  explicit TDiceCupPicture(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imgDiceCup"));
    setMinimumSize(300, 380);
  }

 protected:
  // The sketch does not follow the entered values; its corners are fractions of the widget's size.
  // At the minimum of 300 by 380 the rim runs from x 60 to 240 at y 57 and the base from 84 to 216
  // at y 285.
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0xF4, 0xF0, 0xE8));
    const double w = width(), h = height();
    const QPointF tl(w * 0.2, h * 0.15), tr(w * 0.8, h * 0.15), br(w * 0.72, h * 0.75), bl(w * 0.28, h * 0.75);
    p.setPen(QPen(QColor(0x60, 0x40, 0x20), 3));
    p.drawLine(tl, bl);
    p.drawLine(tr, br);
    p.drawLine(bl, br);
    p.setPen(QPen(QColor(0x30, 0x30, 0xA0), 1, Qt::DashLine));
    // The dimension lines and their letters keep fixed pixel distances from the outline. At the
    // minimum size the lowest letter has its baseline at 285 + 40 = 325, still inside the 380
    // pixels; a smaller minimum would need these distances checked again.
    p.drawLine(tl + QPointF(0, -15), tr + QPointF(0, -15));
    p.drawLine(bl + QPointF(0, 20), br + QPointF(0, 20));
    p.drawLine(tr + QPointF(25, 0), QPointF(tr.x() + 25, br.y()));
    p.setPen(QColor(0x30, 0x30, 0xA0));
    QFont f = p.font();
    f.setPixelSize(15);
    p.setFont(f);
    p.drawText(QPointF((tl.x() + tr.x()) / 2 - 8, tl.y() - 20), QStringLiteral("Dt"));
    p.drawText(QPointF((bl.x() + br.x()) / 2 - 8, bl.y() + 40), QStringLiteral("Db"));
    p.drawText(QPointF(tr.x() + 30, (tr.y() + br.y()) / 2), QStringLiteral("h"));
    p.drawText(QPointF(tl.x() - 20, (tl.y() + bl.y()) / 2), QStringLiteral("t"));
  }
};

}  // namespace

TfrmDiceCup::TfrmDiceCup(QWidget *parent) : TLengthDialog(parent) {
  setObjectName(QStringLiteral("frmDiceCup"));
  setWindowTitle(phrase(this, "frmDiceCup"));
  resize(908, 440);
  auto *row = new QHBoxLayout(this);
  row->addWidget(new TDiceCupPicture(this));
  auto *column = new QVBoxLayout;
  row->addLayout(column, 1);
  auto *grid = new QGridLayout;
  column->addLayout(grid);

  // The unit label is added without a null check, so each row has to supply one, as the percentage
  // row does with its own label.
  const auto addRow = [&](const char *label, TNumberBox *box, QLabel *unit) {
    const int r = grid->rowCount();
    grid->addWidget(named(new QLabel(phrase(this, label), this), label), r, 0);
    grid->addWidget(box, r, 1);
    grid->addWidget(unit, r, 2);
    box->setMinimumWidth(110);
  };
  nbDC_TopD = addBox("nbDC_TopD", 0.01, 10000, 60, 2, true);
  nbDC_BottomD = addBox("nbDC_BottomD", 0.01, 10000, 50, 2, true);
  nbDC_CupHeight = addBox("nbDC_CupHeight", 0.01, 100000, 90, 2, true);
  nbDC_LeatherThickness = addBox("nbDC_LeatherThickness", 0.01, 10000, 2, 2, true);
  nbDC_OffsetToStitchLine_sb = addBox("nbDC_OffsetToStitchLine_sb", 0.01, 10000, 3, 2, true);
  nbDC_OffsetToStitchLine_ss = addBox("nbDC_OffsetToStitchLine_ss", 0.01, 10000, 2.5, 2, true);
  nbDC_OffsetToStitchLine_sd = addBox("nbDC_OffsetToStitchLine_sd", 0.01, 10000, 3, 2, true);
  nbDC_OffsetToStitchLine_st = addBox("nbDC_OffsetToStitchLine_st", 0.01, 10000, 3, 2, true);
  // The one entry that is not a length: it is created with a different last argument from the
  // others, carries a "%" label and accepts negative numbers.
  nbDC_CompensationFactor = addBox("nbDC_CompensationFactor", -1000, 1000, 58, 2, false);
  addRow("lblDC_TopD", nbDC_TopD, unitLabel());
  addRow("lblDCup_BottomD", nbDC_BottomD, unitLabel());
  addRow("lblDCup_Height", nbDC_CupHeight, unitLabel());
  addRow("lblDC_LeatherThickness", nbDC_LeatherThickness, unitLabel());
  addRow("lblDC_OffsetToStitchLine_sb", nbDC_OffsetToStitchLine_sb, unitLabel());
  addRow("lblDC_OffsetToStitchLine_ss", nbDC_OffsetToStitchLine_ss, unitLabel());
  addRow("lblDC_OffsetToStitchLine_sd", nbDC_OffsetToStitchLine_sd, unitLabel());
  addRow("lblDC_OffsetToStitchLine_st", nbDC_OffsetToStitchLine_st, unitLabel());
  addRow("lblDC_CompensationFactor", nbDC_CompensationFactor, new QLabel(QStringLiteral("%"), this));
  for (TNumberBox *box : FBoxes) {
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    evaluateOnEnter(box, true);
  }
  chkStitchTopRim = named(new QCheckBox(phrase(this, "chkStitchTopRim"), this), "chkStitchTopRim");
  chkStitchTopRim->setChecked(true);
  column->addWidget(chkStitchTopRim);
  column->addStretch(1);

  auto *buttons = new QHBoxLayout;
  btnDC_OK = named(new QPushButton(phrase(this, "btnDC_OK"), this), "btnDC_OK");
  btnBJ_Cancel = named(new QPushButton(phrase(this, "btnBJ_Cancel"), this), "btnBJ_Cancel");
  btnDC_OK->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(btnDC_OK);
  buttons->addWidget(btnBJ_Cancel);
  column->addLayout(buttons);
  // Both buttons just close the dialog. Cancel does not restore earlier entries, so edits made
  // before it are still there if the same dialog is shown again.
  connect(btnDC_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnBJ_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TDiceCupParams TfrmDiceCup::params() const {
  TDiceCupParams p;
  p.TopDiameter = float(boxMm(nbDC_TopD));
  p.BottomDiameter = float(boxMm(nbDC_BottomD));
  p.CupHeight = float(boxMm(nbDC_CupHeight));
  p.LeatherThickness = float(boxMm(nbDC_LeatherThickness));
  p.OffsetBottomPiece = float(boxMm(nbDC_OffsetToStitchLine_sb));
  p.OffsetSideSeam = float(boxMm(nbDC_OffsetToStitchLine_ss));
  p.OffsetWallBottom = float(boxMm(nbDC_OffsetToStitchLine_sd));
  p.OffsetWallTop = float(boxMm(nbDC_OffsetToStitchLine_st));
  // Read with Value() because a percentage must not pass through the length conversion. It is
  // handed on as a percentage, so the starting value arrives as 58, not as 0.58.
  p.CompensationPercent = float(nbDC_CompensationFactor->Value());
  p.StitchTopRim = chkStitchTopRim->isChecked();
  return p;
}

}  // namespace quillon
