/*
 * Lets the user enter five watch and wrist measures, calculates a strap from them and shows its
 * total length. The constructor builds the boxes, the read-only result memo and the buttons. Calc
 * sends the values through inputs() to calcWatchBand(), keeps the outcome in FResult and unlocks
 * Create. Create and Close only accept or reject the dialog; the strap itself is not made here.
 */
#include "maker/ui/watch_band_wizard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/length_units.h"
#include "shell/options.h"
#include "shell/ui/dialog_texts.h"
#include "shell/ui/number_box.h"
#include "shell/ui/widget_names.h"

namespace quillon {

TfrmWatchWizard::TfrmWatchWizard(QWidget *parent) : TLengthDialog(parent) {
  setObjectName(QStringLiteral("frmWatchWizard"));
  setWindowTitle(phrase(this, "frmWatchWizard"));
  auto *column = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  column->addLayout(grid);
  int r = 0;
  // Adds one line of label, box and unit at row r and moves r on, so the order of the calls is the
  // order on screen. The phrase key also serves as the label's object name.
  const auto addRow = [&](const char *label, TNumberBox *box) {
    grid->addWidget(named(new QLabel(phrase(this, label), this), label), r, 0);
    grid->addWidget(box, r, 1);
    grid->addWidget(unitLabel(), r, 2);
    box->setMinimumWidth(120);
    ++r;
  };
  nbWatchLength1 = addBox("nbWatchLength1", 10, 1000, 44, 2, true);
  nbBandWidthWatch1 = addBox("nbBandWidthWatch1", 5, 40, 24, 2, true);
  nbBandWidthBucke1 = addBox("nbBandWidthBucke1", 5, 40, 18, 2, true);
  nbBackleLen1 = addBox("nbBackleLen1", 1, 40, 10, 2, true);
  nbWristLength1 = addBox("nbWristLength1", 50, 300, 185, 2, true);
  addRow("lblWB_WatchLen", nbWatchLength1);
  addRow("lblWB_LugInnerWidth", nbBandWidthWatch1);
  addRow("lblWB_BuckleInnerWidth", nbBandWidthBucke1);
  addRow("lblWB_BuckleInnerLen", nbBackleLen1);
  addRow("lblWB_WristCircumference", nbWristLength1);
  // Runs after the boxes are made, because a box joining FBoxes later would miss both settings.
  for (TNumberBox *box : FBoxes) {
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    evaluateOnEnter(box, true);
  }
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  column->addWidget(Memo1, 1);
  auto *buttons = new QHBoxLayout;
  btnWB_Calc = named(new QPushButton(phrase(this, "btnWB_Calc"), this), "btnWB_Calc");
  btnWB_Create = named(new QPushButton(phrase(this, "btnWB_Create"), this), "btnWB_Create");
  btnWB_Close = named(new QPushButton(phrase(this, "btnWB_Close"), this), "btnWB_Close");
  // Locked until the first calculation, so the dialog cannot be accepted through this button while
  // FResult is still unfilled.
  btnWB_Create->setEnabled(false);
  buttons->addWidget(btnWB_Calc);
  buttons->addStretch(1);
  buttons->addWidget(btnWB_Create);
  buttons->addWidget(btnWB_Close);
  column->addLayout(buttons);
  connect(btnWB_Calc, &QPushButton::clicked, this, [this] { btnWB_CalcClick(); });
  connect(btnWB_Create, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnWB_Close, &QPushButton::clicked, this, &QDialog::reject);
  resize(460, 420);
}

// Reads the boxes through boxMm() and narrows the values to the float fields that calcWatchBand()
// takes.
TWatchBandInputs TfrmWatchWizard::inputs() const {
  TWatchBandInputs in;
  in.WatchLen = static_cast<float>(boxMm(nbWatchLength1));
  in.LugWidth = static_cast<float>(boxMm(nbBandWidthWatch1));
  in.BuckleWidth = static_cast<float>(boxMm(nbBandWidthBucke1));
  in.BuckleLen = static_cast<float>(boxMm(nbBackleLen1));
  in.Wrist = static_cast<float>(boxMm(nbWristLength1));
  return in;
}

void TfrmWatchWizard::btnWB_CalcClick() {
  FResult = calcWatchBand(inputs());
  // A copy, so the changes below leave the user's own options alone; without options the default
  // format serves.
  TLengthFormatSettings format = FOptions ? FOptions->LengthFormatSettings : TLengthFormatSettings{};
  format.UnitMode = FCurrentUnitMode;
  // The strap's total is shown to the whole millimetre ("Total len = 205 mm"); inches keep
  // the user's inch form.
  format.MmDecimalDigits = 0;
  // Appends instead of replacing, so the totals of earlier tries stay visible for comparison.
  Memo1->appendPlainText(QStringLiteral("Total len = ") + FormatLength(FResult.TotalLen, format));
  btnWB_Create->setEnabled(true);
}

}  // namespace quillon
