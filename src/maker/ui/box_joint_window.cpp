/*
 * Lets the user enter a box's measures and shows the unfolded pattern built from them. A change in
 * an input reaches one of the private handlers, which adjusts dependent controls where needed and
 * calls buildBoxPattern; that stores the result in FPattern and asks the preview for a repaint.
 * The preview widget hands its painter back to paintPreview, which draws FPattern together with
 * texts taken from the current inputs. FUpdating silences the number box handlers while units are
 * converted. The constructor connects signals after the starting values are set and then builds
 * once itself.
 */
#include "maker/ui/box_joint_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "render/shape_painters.h"
#include "shell/length_units.h"
#include "shell/ui/dialog_texts.h"
#include "shell/ui/number_box.h"
#include "shell/ui/widget_names.h"
#include "shell/ui/language_ui.h"

namespace quillon {

namespace {

// Indexed by panel number 1 to 6, so slot 0 stays null and must not be looked up. The same string
// serves as the phrase key of the caption and as the object name of its label.
constexpr const char *kPanelLabels[7] = {nullptr,      "lblBJ_Bottom", "lblBJ_Right", "lblBJ_Front",
                                         "lblBJ_Back", "lblBJ_Left",   "lblBJ_Top"};

// A panel's name for the preview: its label's phrase without the trailing ":".
QString panelName(const QObject *context, int panel) {
  // Trimming comes first so that a colon followed by a blank is still the last character: "Left: "
  // becomes "Left:" and then "Left".
  QString text = phrase(context, kPanelLabels[panel]).trimmed();
  if (text.endsWith(QLatin1Char(':'))) text.chop(1);
  return text;
}

}  // namespace

TBoxJointPreview::TBoxJointPreview(TfrmBoxJoint &owner, QWidget *parent) : QWidget(parent), FOwner(owner) {
  setObjectName(QStringLiteral("pbBoxJoint"));
  setMinimumSize(560, 560);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The background is filled here because paintPreview may return without drawing when the pattern
// has no extent. The size is passed on at each paint, so the pattern refits after a resize.
void TBoxJointPreview::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x20, 0x20, 0x28));
  FOwner.paintPreview(painter, QSizeF(width(), height()));
}

TfrmBoxJoint::TfrmBoxJoint(QWidget *parent) : TLengthDialog(parent) {
  setObjectName(QStringLiteral("frmBoxJoint"));
  setWindowTitle(phrase(this, "actSecret_BoxJoint"));
  setProperty(kPhraseKeyProperty, QStringLiteral("actSecret_BoxJoint"));
  resize(1028, 660);
  auto *row = new QHBoxLayout(this);
  auto *column = new QVBoxLayout;
  row->addLayout(column);

  // Each call appends its group box to the left column, so the order of the calls is the order on
  // screen.
  const auto group = [&](const char *name, const char *key) {
    auto *box = named(new QGroupBox(phrase(this, key), this), name);
    auto *grid = new QGridLayout(box);
    column->addWidget(box);
    return grid;
  };
  // rowCount() is read before anything is added, so the new row goes below what the grid already
  // holds. The unit label may be null and is then left out.
  const auto addRow = [&](QGridLayout *grid, const char *label, TNumberBox *box, QLabel *unit) {
    const int r = grid->rowCount();
    auto *l = named(new QLabel(phrase(this, label), this), label);
    grid->addWidget(l, r, 0);
    grid->addWidget(box, r, 1);
    if (unit) grid->addWidget(unit, r, 2);
  };

  QGridLayout *dims = group("gbBJ_Dimensions", "gbBJ_Dimensions");
  nbBJ_BoxWidth = addBox("nbBJ_BoxWidth", 1, 10000, 45, 2, true);
  nbBJ_BoxHeight = addBox("nbBJ_BoxHeight", 1, 10000, 50, 2, true);
  nbBJ_BoxDepth = addBox("nbBJ_BoxDepth", 1, 10000, 60, 2, true);
  nbBJ_PinWidth = addBox("nbBJ_PinWidth", 1, 10000, 5, 2, true);
  nbBJ_PinOverhang = addBox("nbBJ_PinOverhang", 0, 100, 0, 2, true);
  nbBJ_BottomOffset = addBox("nbBJ_BottomOffset", 0, 10, 0, 2, true);
  addRow(dims, "lblBJ_BoxWidth", nbBJ_BoxWidth, unitLabel());
  addRow(dims, "lblBJ_BoxHeight", nbBJ_BoxHeight, unitLabel());
  addRow(dims, "lblBJ_BoxDepth", nbBJ_BoxDepth, unitLabel());
  addRow(dims, "lblBJ_PinWidth", nbBJ_PinWidth, unitLabel());
  addRow(dims, "lblBJ_PinOverhang", nbBJ_PinOverhang, unitLabel());
  addRow(dims, "lblBJ_BottomOffset", nbBJ_BottomOffset, unitLabel());

  QGridLayout *boards = group("gbBJ_BoardThickness", "gbBJ_BoardThickness");
  // Boxes 2 to 6 start disabled to match "Same thickness", which is checked below before its
  // signal is connected; sameThicknessChanged does not run for that first state.
  for (int i = 1; i <= 6; ++i) {
    const QByteArray name = "nbBJ_Thickness_" + QByteArray::number(i);
    nbBJ_Thickness[i] = addBox(name.constData(), 0.1, 10000, 3, 2, true);
    addRow(boards, kPanelLabels[i], nbBJ_Thickness[i], unitLabel());
    if (i > 1) nbBJ_Thickness[i]->setEnabled(false);
  }
  chkBJ_IsSameThickness = named(new QCheckBox(phrase(this, "chkBJ_IsSameThickness"), this), "chkBJ_IsSameThickness");
  chkBJ_IsSameThickness->setChecked(true);
  boards->addWidget(chkBJ_IsSameThickness, boards->rowCount(), 0, 1, 3);
  nbBJ_Kerf = addBox("nbBJ_Kerf", 0, 5, 0, 3, true);
  nbBJ_Kerf->setSingleStep(0.01);
  addRow(boards, "lblBJ_KerfCompensation", nbBJ_Kerf, unitLabel());

  QGridLayout *lid = group("gbBJ_LidOptions", "gbBJ_LidOptions");
  // Radio buttons exclude each other among siblings of one parent. This row and the lid style row
  // therefore need a parent widget each; on a shared parent, choosing a lid style would uncheck
  // the open or closed choice.
  auto *kind = new QWidget(this);
  auto *kindRow = new QHBoxLayout(kind);
  kindRow->setContentsMargins(0, 0, 0, 0);
  rbBJ_ClosedBox = named(new QRadioButton(phrase(this, "rbBJ_ClosedBox"), kind), "rbBJ_ClosedBox");
  rbBJ_OpenBox = named(new QRadioButton(phrase(this, "rbBJ_OpenBox"), kind), "rbBJ_OpenBox");
  rbBJ_ClosedBox->setChecked(true);
  kindRow->addWidget(rbBJ_ClosedBox);
  kindRow->addWidget(rbBJ_OpenBox);
  lid->addWidget(kind, 0, 0, 1, 3);
  auto *style = new QWidget(this);
  auto *styleRow = new QHBoxLayout(style);
  styleRow->setContentsMargins(0, 0, 0, 0);
  rbBJ_NoLid = named(new QRadioButton(phrase(this, "rbBJ_NoLid"), style), "rbBJ_NoLid");
  rbBJ_WithLid = named(new QRadioButton(phrase(this, "rbBJ_WithLid"), style), "rbBJ_WithLid");
  rbBJ_WithSlidingLid = named(new QRadioButton(phrase(this, "rbBJ_WithSlidingLid"), style), "rbBJ_WithSlidingLid");
  rbBJ_NoLid->setChecked(true);
  // The styles start disabled because the closed box is preselected; openBoxChanged enables them
  // once the open box is chosen.
  for (QRadioButton *b : {rbBJ_NoLid, rbBJ_WithLid, rbBJ_WithSlidingLid}) {
    styleRow->addWidget(b);
    b->setEnabled(false);
  }
  lid->addWidget(style, 1, 0, 1, 3);
  nbBJ_GrooveOffset = addBox("nbBJ_GrooveOffset", 0, 5, 2, 2, true);
  nbBJ_GrooveDepth = addBox("nbBJ_GrooveDepth", 0, 5, 1.4, 2, true);
  // Matches the preselected "no lid"; lidStyleChanged enables both groove boxes for the sliding
  // lid.
  nbBJ_GrooveOffset->setEnabled(false);
  nbBJ_GrooveDepth->setEnabled(false);
  addRow(lid, "lblBJ_LidTopOffset", nbBJ_GrooveOffset, unitLabel());
  addRow(lid, "lblBJ_GrooveDepth", nbBJ_GrooveDepth, unitLabel());
  column->addStretch(1);

  auto *buttons = new QHBoxLayout;
  btnBJ_MakePattern = named(new QPushButton(phrase(this, "btnBJ_MakePattern"), this), "btnBJ_MakePattern");
  btnBJ_Cancel = named(new QPushButton(phrase(this, "btnBJ_Cancel"), this), "btnBJ_Cancel");
  btnBJ_MakePattern->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(btnBJ_MakePattern);
  buttons->addWidget(btnBJ_Cancel);
  column->addLayout(buttons);
  // Accepting just closes the dialog with its result code. The pattern stays in FPattern, where
  // the caller can fetch it through pattern().
  connect(btnBJ_MakePattern, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnBJ_Cancel, &QPushButton::clicked, this, &QDialog::reject);

  pbBoxJoint = new TBoxJointPreview(*this, this);
  row->addWidget(pbBoxJoint, 1);

  // Every change rebuilds the pattern; thickness 1 carries the others along while "Same
  // thickness" is checked.
  for (TNumberBox *box : FBoxes) {
    // Thickness 1 gets a handler of its own because it may have to be copied to the other five
    // before the build. The remaining boxes share inputChanged, with the box captured by value
    // since the loop variable ends with the iteration.
    evaluateOnEnter(box, true);
    if (box == nbBJ_Thickness[1])
      connect(box, &TNumberBox::numberChanged, this, [this] { thicknessOneChanged(); });
    else
      connect(box, &TNumberBox::numberChanged, this, [this, box] { inputChanged(box); });
  }
  connect(chkBJ_IsSameThickness, &QCheckBox::toggled, this, [this] { sameThicknessChanged(); });
  // Taken in both directions: unchecking the open box has to disable the lid styles again.
  connect(rbBJ_OpenBox, &QRadioButton::toggled, this, [this] { openBoxChanged(); });
  for (QRadioButton *b : {rbBJ_ClosedBox, rbBJ_NoLid, rbBJ_WithLid, rbBJ_WithSlidingLid})
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      // A switch inside a radio group raises toggled twice, once for the button that loses the
      // check and once for the one that gains it. Reacting to the second alone avoids an extra
      // build.
      if (on) lidStyleChanged();
    });
  buildBoxPattern();
}

void TfrmBoxJoint::setUnitMode(const TQN_Options &options) {
  FUpdating = true;
  // The destructor clears the flag on whatever path the function is left, an exception included.
  // If it stayed set, thicknessOneChanged and inputChanged would ignore later edits and the
  // preview would stop following them.
  struct TClear {
    bool &Flag;
    ~TClear() { Flag = false; }
  } clear{FUpdating};
  TLengthDialog::setUnitMode(options);
}

// Lengths go through boxMm, so the result does not depend on the unit shown in the window. The lid
// style is read from the buttons even while they are disabled; ClosedBox travels with it to tell
// the two cases apart.
TBoxJointInputs TfrmBoxJoint::readBoxInputs() const {
  TBoxJointInputs in;
  in.BoxWidth = float(boxMm(nbBJ_BoxWidth));
  in.BoxHeight = float(boxMm(nbBJ_BoxHeight));
  in.BoxDepth = float(boxMm(nbBJ_BoxDepth));
  in.PinWidth = float(boxMm(nbBJ_PinWidth));
  in.PinOverhang = float(boxMm(nbBJ_PinOverhang));
  in.BottomOffset = float(boxMm(nbBJ_BottomOffset));
  for (int i = 1; i <= 6; ++i) in.Thickness[i] = float(boxMm(nbBJ_Thickness[i]));
  in.Kerf = float(boxMm(nbBJ_Kerf));
  in.ClosedBox = rbBJ_ClosedBox->isChecked();
  in.Lid = rbBJ_WithLid->isChecked() ? TBoxLid::WithLid
           : rbBJ_WithSlidingLid->isChecked() ? TBoxLid::Sliding
                                              : TBoxLid::None;
  in.GrooveOffset = float(boxMm(nbBJ_GrooveOffset));
  in.GrooveDepth = float(boxMm(nbBJ_GrooveDepth));
  return in;
}

void TfrmBoxJoint::buildBoxPattern() {
  // The namespace qualifier is needed: inside the class the plain name finds this member, which
  // hides the free function that takes the inputs. update() merely schedules a paint, so several
  // builds in a row end in one repaint.
  FPattern = quillon::buildBoxPattern(readBoxInputs());
  if (pbBoxJoint) pbBoxJoint->update();
}

// Each showing brings the groove boxes in line with the lid choice and rebuilds, so the preview
// fits the kept inputs even if the unit was changed while the handlers were quiet.
void TfrmBoxJoint::showEvent(QShowEvent *event) {
  TLengthDialog::showEvent(event);
  lidStyleChanged();
}

// Copies the first thickness to boxes 2 to 6 and builds once afterwards. Those boxes are disabled
// while "Same thickness" is checked, so inputChanged drops whatever change signals the copying
// raises. Typing 4 thus puts 4 into all six and leads to a single build.
void TfrmBoxJoint::thicknessOneChanged() {
  if (!nbBJ_Thickness[1]->isEnabled() || FUpdating) return;
  if (chkBJ_IsSameThickness->isChecked())
    for (int i = 2; i <= 6; ++i) nbBJ_Thickness[i]->setExactValue(nbBJ_Thickness[1]->Value());
  buildBoxPattern();
}

// A disabled box is one the program writes to, not the user, and whoever writes to it does the
// build.
void TfrmBoxJoint::inputChanged(QObject *sender) {
  auto *box = qobject_cast<QWidget *>(sender);
  if ((box && !box->isEnabled()) || FUpdating) return;
  buildBoxPattern();
}

// The boxes are disabled before the values are copied; in the other order each copy could pass
// inputChanged and start a build with half of the thicknesses replaced. Unchecking changes no
// value, so it needs no build.
void TfrmBoxJoint::sameThicknessChanged() {
  const bool same = chkBJ_IsSameThickness->isChecked();
  for (int i = 2; i <= 6; ++i) nbBJ_Thickness[i]->setEnabled(!same);
  if (same && !FUpdating) {
    for (int i = 2; i <= 6; ++i) nbBJ_Thickness[i]->setExactValue(nbBJ_Thickness[1]->Value());
    buildBoxPattern();
  }
}

void TfrmBoxJoint::lidStyleChanged() {
  const bool sliding = rbBJ_WithSlidingLid->isChecked();
  nbBJ_GrooveOffset->setEnabled(sliding);
  nbBJ_GrooveDepth->setEnabled(sliding);
  buildBoxPattern();
}

void TfrmBoxJoint::openBoxChanged() {
  const bool open = rbBJ_OpenBox->isChecked();
  for (QRadioButton *b : {rbBJ_NoLid, rbBJ_WithLid, rbBJ_WithSlidingLid}) b->setEnabled(open);
  buildBoxPattern();
}

void TfrmBoxJoint::paintPreview(QPainter &painter, QSizeF size) const {
  // The edge outline alone decides scale and centre; score and engrave lines follow the same
  // mapping. An empty pattern leaves here, which also keeps the divisions below from a zero
  // divisor.
  const TRectF bounds = FPattern.EdgePath.GetBounds();
  if (bounds.width() <= 0 || bounds.height() <= 0) return;
  // The smaller ratio makes both directions fit, and 0.85 leaves a margin. A pattern of 200 by 100
  // in a 560 by 560 area gives min(2.8, 5.6) * 0.85 = 2.38, so it is drawn 476 by 238 pixels
  // large.
  const double s = std::min(size.width() / bounds.width(), size.height() / bounds.height()) * 0.85;
  QTransform map;
  // QTransform applies the last call first: the pattern's centre moves to the origin, is scaled
  // there, and then goes to the middle of the area.
  map.translate(size.width() / 2, size.height() / 2);
  map.scale(s, s);
  map.translate(-(bounds.Left + bounds.width() / 2), -(bounds.Top + bounds.height() / 2));

  painter.setRenderHint(QPainter::Antialiasing);
  const std::pair<const TPathData *, QColor> strokes[] = {{&FPattern.EdgePath, QColor(0xFF, 0xFF, 0xFF)},
                                                          {&FPattern.ScorePath, QColor(0x80, 0x00, 0x80)},
                                                          {&FPattern.EngravePath, QColor(0xFF, 0xFF, 0x00)}};
  for (const auto &[path, colour] : strokes) {
    if (path->IsEmpty()) continue;
    painter.setPen(QPen(colour, 1.5));
    painter.setBrush(Qt::NoBrush);
    // The path is mapped instead of the painter, so the pen stays 1.5 pixels wide at any scale and
    // the texts below keep their pixel size.
    painter.drawPath(map.map(toPainterPath(*path)));
  }

  const TBoxJointInputs in = readBoxInputs();
  // Without options the default format is used. The unit is taken from the window in either case,
  // so the text agrees with the input boxes.
  TLengthFormatSettings format = FOptions ? FOptions->LengthFormatSettings : TLengthFormatSettings{};
  format.UnitMode = FCurrentUnitMode;
  QFont font = painter.font();
  font.setPixelSize(16);
  painter.setFont(font);
  painter.setPen(QColor(0xFF, 0xFF, 0x00));
  // The arg() calls bind to the literal before the "+", so a percent sign in the leading phrase is
  // not taken for a place marker.
  const QString dims = phrase(this, "BJ_STR_INNER_DIM") + QStringLiteral(" %1%2 / %3%4 / %5%6")
                                                               .arg(phrase(this, "Width="))
                                                               .arg(FormatLength(FPattern.InnerWidth, format))
                                                               .arg(phrase(this, "Height="))
                                                               .arg(FormatLength(FPattern.shownInnerHeight(in), format))
                                                               .arg(phrase(this, "Depth="))
                                                               .arg(FormatLength(FPattern.InnerDepth, format));
  painter.drawText(QPointF(10, 3 + painter.fontMetrics().ascent()), dims);

  painter.setPen(QColor(0x87, 0xCE, 0xEB));
  // Panel 6 is named when the box is closed or has a lid of either kind; an open box without a lid
  // skips it.
  const bool top = in.ClosedBox || in.Lid != TBoxLid::None;
  for (int panel : {3, 4, 5, 2, 1, 6}) {
    if (panel == 6 && !top) continue;
    const TPointF o = FPattern.Origin[panel], sz = FPattern.Size[panel];
    const QRectF r = map.mapRect(QRectF(o.X, o.Y, sz.X, sz.Y));
    painter.drawText(r, Qt::AlignCenter, panelName(this, panel));
  }
}

}  // namespace quillon
