/*
 * Builds the jigsaw settings dialog in code and turns its controls into a TJigsawSettings. The
 * constructor makes the number boxes first, then lays them out with their labels, and connects the
 * buttons last. OK and Cancel only end the dialog; the caller reads settings() after acceptance.
 * Widgets are named after their phrase keys, so a kept dialog can be relabelled later.
 */
#include "maker/ui/jigsaw_dialog.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "shell/ui/dialog_texts.h"
#include "shell/ui/number_box.h"
#include "shell/ui/widget_names.h"

namespace quillon {

TfrmJigsaw::TfrmJigsaw(QWidget *parent) : TLengthDialog(parent) {
  setObjectName(QStringLiteral("frmJigsaw"));
  setWindowTitle(phrase(this, "frmJigsaw"));
  auto *column = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  column->addLayout(grid);
  int r = 0;
  // Each call fills the grid row r and then advances it, so the order of the calls is the order on
  // screen.
  const auto addRow = [&](const char *label, TNumberBox *box, QWidget *unit) {
    grid->addWidget(named(new QLabel(phrase(this, label), this), label), r, 0);
    grid->addWidget(box, r, 1);
    if (unit) grid->addWidget(unit, r, 2);
    box->setMinimumWidth(120);
    ++r;
  };
  nbJIGSAW_NumPiecesX = addBox("nbJIGSAW_NumPiecesX", 1, 50, 2, 0, false);
  nbJIGSAW_NumPiecesY = addBox("nbJIGSAW_NumPiecesY", 1, 50, 2, 0, false);
  // Only the piece length passes true here, and it alone gets the unit label and is read through
  // boxMm.
  nbJIGSAW_PieceLen1 = addBox("nbJIGSAW_PieceLen1", 5, 1000, 30, 2, true);
  // The limits are those of a signed 32-bit integer, so the cast in settings() cannot overflow.
  nbJIGSAW_RandomSeed = addBox("nbJIGSAW_RandomSeed", -2147483648.0, 2147483647.0, 65535, 0, false);
  addRow("lblJIGSAW_Num_x", nbJIGSAW_NumPiecesX, nullptr);
  addRow("lblJIGSAW_Num_y", nbJIGSAW_NumPiecesY, nullptr);
  addRow("lblJIGSAW_Piece_Len", nbJIGSAW_PieceLen1, unitLabel());
  addRow("lblJIGSAW_Seed", nbJIGSAW_RandomSeed, nullptr);
  for (TNumberBox *box : FBoxes) {
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    evaluateOnEnter(box, true);
  }
  btnJIGSAW_Random = named(new QPushButton(phrase(this, "btnJIGSAW_Random"), this), "btnJIGSAW_Random");
  // After four addRow calls r is 4, so the button lands in row 3, beside the seed, in the unit
  // column that row left empty.
  grid->addWidget(btnJIGSAW_Random, r - 1, 2);
  chkJIGSAW_FlatEdge = named(new QCheckBox(phrase(this, "chkJIGSAW_FlatEdge"), this), "chkJIGSAW_FlatEdge");
  chkJIGSAW_FlatEdge->setChecked(true);
  chkJIGSAW_FlattenPath = named(new QCheckBox(phrase(this, "chkJIGSAW_FlattenPath"), this), "chkJIGSAW_FlattenPath");
  column->addWidget(chkJIGSAW_FlatEdge);
  column->addWidget(chkJIGSAW_FlattenPath);
  column->addStretch(1);
  auto *buttons = new QHBoxLayout;
  btnJIGSAW_OK = named(new QPushButton(phrase(this, "btnJIGSAW_OK"), this), "btnJIGSAW_OK");
  Button2 = named(new QPushButton(phrase(this, "btnBJ_Cancel"), this), "btnBJ_Cancel");
  btnJIGSAW_OK->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(btnJIGSAW_OK);
  buttons->addWidget(Button2);
  column->addLayout(buttons);
  connect(btnJIGSAW_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnJIGSAW_Random, &QPushButton::clicked, this, [this] { btnJIGSAW_RandomClick(); });
}

TJigsawSettings TfrmJigsaw::settings() const {
  TJigsawSettings s;
  // Rounding to the nearest whole number keeps a value such as 2.9999999 from being cut to 2 by
  // the cast.
  s.PiecesX = static_cast<int>(std::lround(nbJIGSAW_NumPiecesX->Value()));
  s.PiecesY = static_cast<int>(std::lround(nbJIGSAW_NumPiecesY->Value()));
  s.PieceLen = boxMm(nbJIGSAW_PieceLen1);
  s.Seed = static_cast<std::int32_t>(std::llround(nbJIGSAW_RandomSeed->Value()));
  s.FlatEdge = chkJIGSAW_FlatEdge->isChecked();
  s.FlattenPath = chkJIGSAW_FlattenPath->isChecked();
  return s;
}

void TfrmJigsaw::btnJIGSAW_RandomClick() {
  TJigsawRandom rnd;
  // The cast keeps only the low 32 bits of the millisecond clock, enough to vary the start of the
  // generator between clicks.
  rnd.setSeed(static_cast<std::int32_t>(QDateTime::currentMSecsSinceEpoch()));
  int value = rnd.below(2147483647);
  // A second draw picks the sign, so negative seeds are offered as well.
  if (rnd.below(2) == 0) value = -value;
  nbJIGSAW_RandomSeed->setExactValue(value);
}

}  // namespace quillon
