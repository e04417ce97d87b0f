/*
 * Keeps the number boxes of a length dialog in one unit. addBox and unitLabel fill the lists that
 * setUnitMode later walks to convert values and relabel. The boxes hold numbers in
 * FCurrentUnitMode, while boxMm and setBoxMm translate to and from millimetres for callers.
 */
#include "shell/ui/length_dialog.h"

#include <QEvent>
#include <QLabel>

#include <utility>
#include <vector>

#include "shell/length_units.h"
#include "shell/ui/number_box.h"
#include "shell/ui/widget_names.h"

namespace quillon {

void TLengthDialog::setUnitMode(const TQN_Options &options) {
  // Only the address is kept, and showHint reads through it later, so the options must outlive
  // their use here.
  FOptions = &options;
  HookNumberBoxes(QList<QDoubleSpinBox *>(FBoxes.begin(), FBoxes.end()));
  // Conversion rewrites the boxes' own values, so it runs only on a change: 25.4 mm becomes 1 in
  // once, not again at the next showing.
  if (options.UnitMode != FCurrentUnitMode) {
    ConvertNumberBoxesUnit(std::vector<INumberBox *>(FLengthBoxes.begin(), FLengthBoxes.end()),
                           options.LengthFormatSettings);
    FCurrentUnitMode = options.UnitMode;
  }
  for (QLabel *l : FUnitLabels) l->setText(LengthUnitText(FCurrentUnitMode));
}

double TLengthDialog::boxMm(const TNumberBox *box) const {
  return FCurrentUnitMode == umIN ? InchToMm(box->Value()) : box->Value();
}

void TLengthDialog::setBoxMm(TNumberBox *box, double mm) {
  box->setValue(FCurrentUnitMode == umIN ? MmToInch(mm) : mm);
}

TNumberBox *TLengthDialog::addBox(const char *name, double min, double max, double value, int digits,
                                  bool length) {
  auto *box = named(new TNumberBox(this, length), name);
  box->setDecimals(digits);
  box->setKeyboardTracking(false);  // the value is taken on Enter, typed arithmetic and all
  // setValue clamps to the range in force, so the range comes first: under Qt's default maximum of
  // 99.99, 150 would be cut.
  box->setRange(min, max);
  box->setValue(value);
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FBoxes << box;
  if (length) {
    FLengthBoxes << box;
    box->installEventFilter(this);
  }
  return box;
}

QLabel *TLengthDialog::unitLabel() {
  auto *l = new QLabel(QStringLiteral("mm"), this);
  FUnitLabels << l;
  return l;
}

void TLengthDialog::evaluateOnEnter(TNumberBox *box, bool report, std::function<void()> after) {
  // Unqualified, the name would find this member and not the free function.
  quillon::evaluateOnEnter(box, report ? this : nullptr, std::move(after));
}

void TLengthDialog::showHint(TNumberBox *box) {
  if (!FOptions) return;
  TLengthFormatSettings settings = FOptions->LengthFormatSettings;
  settings.UnitMode = FCurrentUnitMode;
  ShowBothUnitsHint(*box, settings);
}

void TLengthDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (FFocusFirstBoxOnShow) focusFirstNumberBox(this);
}

void focusFirstNumberBox(QWidget *dialog) {
  // The focus chain is a ring, so coming back to the dialog ends the search.
  for (QWidget *w = dialog->nextInFocusChain(); w != nullptr && w != dialog; w = w->nextInFocusChain()) {
    auto *box = qobject_cast<TNumberBox *>(w);
    if (box == nullptr || !box->isVisibleTo(dialog) || !box->isEnabled() || (box->focusPolicy() & Qt::TabFocus) == 0)
      continue;
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    return;
  }
}

bool TLengthDialog::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Enter)
    if (auto *box = qobject_cast<TNumberBox *>(watched)) showHint(box);
  return QDialog::eventFilter(watched, event);
}

}  // namespace quillon
