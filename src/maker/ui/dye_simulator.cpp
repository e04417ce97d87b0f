/*
 * Predicts the colour a dye recipe gives on leather and searches for recipes that come near a
 * wanted colour. FState holds dye system, recipe, unit and dilution; the handlers of the first tab
 * write into it and then rebuild the rows or schedule a delayed preview. The second tab takes its
 * target from ColorPanelInv, and a search fills three cards whose buttons copy a result back into
 * FState. The texture has to be loaded before the first rebuild, and both timers have to exist
 * before user events arrive.
 */
#include "maker/ui/dye_simulator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "maker/dye_leather_texture.h"
#include "platform/ui_thread.h"
#include "render/ui/color_picker.h"
#include "shell/ui/number_box.h"

namespace quillon {

namespace {

// Waiting time after the last change before the preview or the search runs.
constexpr int kDebounceMs = 120;
constexpr int kRowHeight = 36;

QColor opaque(const TDyeRGB &rgb) { return QColor(rgb[0], rgb[1], rgb[2]); }

QString rgbText(const TDyeRGB &rgb) { return QString::asprintf("rgb(%d, %d, %d)", rgb[0], rgb[1], rgb[2]); }

QString hexText(const TDyeRGB &rgb) { return RgbToHex(rgb).toUpper(); }

// #AARRGGBB as a colour.
QColor argb(unsigned value) { return QColor::fromRgba(value); }

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry) {
  auto *label = new QLabel(text, parent);
  label->setGeometry(geometry);
  return label;
}

void setTextColour(QLabel *label, const QColor &colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

void setLabelFont(QWidget *w, int pixelSize, bool bold) {
  QFont f = w->font();
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  w->setFont(f);
}

}  // namespace

// TDyeSwatchBox

TDyeSwatchBox::TDyeSwatchBox(QWidget *parent) : QWidget(parent) {}

void TDyeSwatchBox::setColor(const QColor &color) {
  FColor = color;
  update();
}

void TDyeSwatchBox::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(FOutline, 1.0));
  p.setBrush(FColor);
  // The half pixel inset puts the one pixel outline on pixel centres, so it is drawn sharp and is
  // not cut off at the widget's border.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3.0, 3.0);
}

// TfrmDyeSimulator

TfrmDyeSimulator::TfrmDyeSimulator(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDyeSimulator"));
  setWindowTitle(QStringLiteral("革染料カラーシミュレータ"));
  // The controls are placed by absolute coordinates and would not follow a resize, hence the fixed
  // size.
  setFixedSize(880, 560);

  // Comes first because RebuildAll below already tints this texture and needs its average colour.
  LoadLeatherTexture();

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, 0, 880, 40);
  lblDyeName = makeLabel(Panel1, QStringLiteral("染料："), QRect(12, 10, 50, 20));
  cmbDyeName = new QComboBox(Panel1);
  cmbDyeName->setObjectName(QStringLiteral("cmbDyeName"));
  cmbDyeName->setGeometry(64, 7, 220, 26);

  tabMain = new QTabWidget(this);
  tabMain->setObjectName(QStringLiteral("tabMain"));
  tabMain->setGeometry(6, 42, 868, 512);
  tabSim = new QWidget;
  tabSim->setObjectName(QStringLiteral("tabSim"));
  tabInv = new QWidget;
  tabInv->setObjectName(QStringLiteral("tabInv"));
  tabLib = new QWidget;
  tabLib->setObjectName(QStringLiteral("tabLib"));
  tabMain->addTab(tabSim, QStringLiteral("シミュレーション"));
  tabMain->addTab(tabInv, QStringLiteral("色から逆算"));
  tabMain->addTab(tabLib, QStringLiteral("観測ライブラリ"));
  tabMain->setTabEnabled(2, false);

  FPreviewTimer = new QTimer(this);
  FPreviewTimer->setSingleShot(true);
  FPreviewTimer->setInterval(kDebounceMs);
  connect(FPreviewTimer, &QTimer::timeout, this, [this] { PreviewTimerTick(); });
  buildSimTab();
  buildInvTab();

  FDyeSystems = GetDyeSystems();
  for (const TDyeSystemInfo &info : FDyeSystems) cmbDyeName->addItem(info.LabelJa);
  if (!FDyeSystems.empty()) cmbDyeName->setCurrentIndex(0);
  numDilution->setExactValue(FState.Dilution());
  // Connected after the list and the dilution are filled, so filling them does not run the
  // handlers. cmbDyeNameChange starts FInvTimer, which is created further down; nothing in between
  // may change the chosen system.
  connect(cmbDyeName, &QComboBox::currentIndexChanged, this, [this](int i) { cmbDyeNameChange(i); });
  connect(numDilution, &TNumberBox::numberChanged, this, [this] { DoDilutionChange(); });

  RebuildAll();

  FInvTimer = new QTimer(this);
  FInvTimer->setSingleShot(true);
  FInvTimer->setInterval(kDebounceMs);
  connect(FInvTimer, &QTimer::timeout, this, [this] { InvTimerTick(); });
  // The search timer must exist by now, since the signals connected in InitInverseTab start it.
  // The direct search that follows fills the cards before the window is first shown, without
  // waiting for the delay.
  InitInverseTab();
  RunInverseSearch();
}

TfrmDyeSimulator::~TfrmDyeSimulator() = default;

void TfrmDyeSimulator::buildSimTab() {
  panSysToggle = new QWidget(tabSim);
  panSysToggle->setObjectName(QStringLiteral("panSysToggle"));
  panSysToggle->setGeometry(10, 8, 420, 30);
  lblRecipeHeader = makeLabel(panSysToggle, QStringLiteral("染料配合モード："), QRect(0, 5, 120, 20));
  btnUnitPct = new QToolButton(panSysToggle);
  btnUnitPct->setObjectName(QStringLiteral("btnUnitPct"));
  btnUnitPct->setText(QStringLiteral("%"));
  btnUnitPct->setGeometry(124, 2, 44, 26);
  btnUnitML = new QToolButton(panSysToggle);
  btnUnitML->setObjectName(QStringLiteral("btnUnitML"));
  btnUnitML->setText(QStringLiteral("mL"));
  btnUnitML->setGeometry(170, 2, 44, 26);
  auto *unitGroup = new QButtonGroup(this);
  for (auto [button, tag] : {std::pair{btnUnitPct, 0}, std::pair{btnUnitML, 1}}) {
    button->setCheckable(true);
    unitGroup->addButton(button, tag);
    // clicked is raised by the user's press but not by setChecked, so code can set the buttons
    // without running DoUnitToggle. The flag is computed in the capture and copied, as the loop's
    // variables are gone when the button is pressed.
    connect(button, &QToolButton::clicked, this, [this, inML = tag == 1] { DoUnitToggle(inML); });
  }
  btnUnitPct->setChecked(true);

  layRows = new QWidget(tabSim);
  layRows->setObjectName(QStringLiteral("layRows"));
  // Room for four rows: 4 * 36 = 144 pixels from y 44 reach to 188, just above the add button at
  // 194. More rows would need a taller area and a new layout below it.
  layRows->setGeometry(10, 44, 420, 4 * kRowHeight);

  btnAddDye = new QPushButton(QStringLiteral("＋ 染料を追加"), tabSim);
  btnAddDye->setObjectName(QStringLiteral("btnAddDye"));
  btnAddDye->setGeometry(10, 194, 140, 28);
  connect(btnAddDye, &QPushButton::clicked, this, [this] { DoAddDye(); });
  btnResetRecipe = new QPushButton(QStringLiteral("リセット"), tabSim);
  btnResetRecipe->setObjectName(QStringLiteral("btnResetRecipe"));
  btnResetRecipe->setGeometry(158, 194, 90, 28);
  connect(btnResetRecipe, &QPushButton::clicked, this, [this] { DoResetRecipe(); });

  lblDilutionHeader = makeLabel(tabSim, QStringLiteral("希釈:"), QRect(10, 234, 200, 20));
  setLabelFont(lblDilutionHeader, 13, true);
  lblDilLabel = makeLabel(tabSim, QStringLiteral("希釈倍率:"), QRect(10, 262, 70, 24));
  numDilution = new TNumberBox(tabSim, false);
  numDilution->setObjectName(QStringLiteral("numDilution"));
  numDilution->setGeometry(84, 262, 80, 24);
  numDilution->setDecimals(1);
  // A factor of 1 means undiluted dye, so smaller values are not offered.
  numDilution->setRange(1.0, 100.0);
  numDilution->setSingleStep(1.0);
  numDilution->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  numDilution->setSelectAllOnClick(true);
  numDilution->setExactValue(1.0);
  lblDilUnit = makeLabel(tabSim, QStringLiteral("倍"), QRect(170, 262, 24, 24));
  lblDiluentInfo = makeLabel(tabSim, QString(), QRect(10, 292, 420, 22));
  lblDiluentInfo->setObjectName(QStringLiteral("lblDiluentInfo"));
  lblNote = makeLabel(tabSim, QString(), QRect(10, 322, 430, 66));
  lblNote->setObjectName(QStringLiteral("lblNote"));
  lblNote->setWordWrap(true);
  lblNote->setText(QStringLiteral("ヌメ革ナチュラル（タンロー）に塗ったときの予測色です。\n"
                                  "希釈倍率：1倍＝純染料、2倍＝染料1：希釈液1（カラーチャート標準）\n"
                                  "※実色は革ロット・塗布回数で変動します。"));
  setTextColour(lblNote, argb(0xFF696969));

  shpPreviewWrap = new QFrame(tabSim);
  shpPreviewWrap->setObjectName(QStringLiteral("shpPreviewWrap"));
  shpPreviewWrap->setFrameShape(QFrame::Box);
  shpPreviewWrap->setGeometry(460, 8, 364, 244);
  imgPreview = new QLabel(shpPreviewWrap);
  imgPreview->setObjectName(QStringLiteral("imgPreview"));
  // The two pixels on each side leave the frame's border visible around the 360 by 240 image.
  imgPreview->setGeometry(2, 2, 360, 240);
  imgPreview->setScaledContents(true);

  lblPredict = makeLabel(tabSim, QStringLiteral("予測色:"), QRect(460, 264, 80, 20));
  setLabelFont(lblPredict, 13, true);
  shpSwatch = new TDyeSwatchBox(tabSim);
  shpSwatch->setObjectName(QStringLiteral("shpSwatch"));
  shpSwatch->setGeometry(460, 288, 72, 44);
  lblHex = makeLabel(tabSim, QStringLiteral("#000000"), QRect(544, 288, 160, 22));
  lblHex->setObjectName(QStringLiteral("lblHex"));
  setLabelFont(lblHex, 15, true);
  lblRGB = makeLabel(tabSim, QStringLiteral("rgb(0, 0, 0)"), QRect(544, 310, 200, 22));
  lblRGB->setObjectName(QStringLiteral("lblRGB"));
}

void TfrmDyeSimulator::buildInvTab() {
  lblInvTargetHeader = makeLabel(tabInv, QStringLiteral("目標色"), QRect(10, 8, 200, 22));
  setLabelFont(lblInvTargetHeader, 13, true);
  ColorPanelInv = new TColorQuad(tabInv);
  ColorPanelInv->setObjectName(QStringLiteral("ColorPanelInv"));
  ColorPanelInv->setGeometry(10, 34, 200, 160);
  ColorPanelInvHue = new THueBar(tabInv);
  ColorPanelInvHue->setObjectName(QStringLiteral("ColorPanelInvHue"));
  ColorPanelInvHue->setGeometry(216, 34, 20, 160);
  ColorPanelInvHue->setColorQuad(ColorPanelInv);
  cbColorInv = new TColorBox(tabInv);
  cbColorInv->setObjectName(QStringLiteral("cbColorInv"));
  cbColorInv->setGeometry(10, 202, 60, 28);
  const TAlphaColor navy = 0xFF000080;
  // The hue bar is set before the quad it is linked to, the same order as in setInverseTarget. No
  // handler is connected yet, so InitInverseTab fills in the texts for this first colour.
  ColorPanelInvHue->setColor(navy);
  ColorPanelInv->setColor(navy);
  cbColorInv->setColor(navy);
  lblInvHexLabel = makeLabel(tabInv, QStringLiteral("HEX"), QRect(80, 206, 30, 20));
  edtInvHex = new QLineEdit(tabInv);
  edtInvHex->setObjectName(QStringLiteral("edtInvHex"));
  edtInvHex->setGeometry(112, 204, 110, 24);
  lblInvRGB = makeLabel(tabInv, QString(), QRect(10, 238, 226, 20));
  lblInvRGB->setObjectName(QStringLiteral("lblInvRGB"));
  chkInvAllowDilution = new QCheckBox(QStringLiteral("希釈を許可"), tabInv);
  chkInvAllowDilution->setObjectName(QStringLiteral("chkInvAllowDilution"));
  chkInvAllowDilution->setGeometry(10, 264, 200, 24);
  chkInvAllowDilution->setChecked(true);
  // Card i shows the recipe with i + 2 dyes, hence the names 2 to 4. The cards start at x 250, 446
  // and 642; the last one ends at 822, inside the 868 pixel wide tab.
  for (int i = 0; i < 3; ++i) {
    auto *card = new QFrame(tabInv);
    card->setObjectName(QStringLiteral("panInvCard%1").arg(i + 2));
    card->setFrameShape(QFrame::StyledPanel);
    card->setGeometry(250 + i * 196, 8, 180, 260);
    panInvCards[i] = card;
  }
}

void TfrmDyeSimulator::LoadLeatherTexture() {
  FTextureOriginal = MakeNaturalLeatherTexture();
  // A plain leather-coloured square takes the place of a texture that could not be made, so
  // averaging, scaling and tinting still have an image to work on.
  if (FTextureOriginal.isNull()) {
    FTextureOriginal = QImage(128, 128, QImage::Format_ARGB32);
    FTextureOriginal.fill(argb(0xFFD2B48C));
  }
  // Taken from the unscaled texture once; RenderPrediction passes it along as the reference colour
  // for tinting.
  FNaturalAvg = LeatherTextureAverage(FTextureOriginal);
}

void TfrmDyeSimulator::ScaleTexture(int w, int h) {
  // The scaled copy is kept until the wanted size changes, so a new colour costs just the tinting.
  // The check looks at the size alone: code that replaces FTextureOriginal later must also drop
  // FTextureScaled.
  if (FTextureScaled.width() == w && FTextureScaled.height() == h) return;
  FTextureScaled = FTextureOriginal.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                       .convertToFormat(QImage::Format_ARGB32);
}

QList<QComboBox *> TfrmDyeSimulator::RowComboBoxes() const {
  QList<QComboBox *> out;
  for (const QPointer<QWidget> &row : FRowControls)
    if (row) out << row->findChild<QComboBox *>();
  return out;
}

QList<QPushButton *> TfrmDyeSimulator::RowDeleteButtons() const {
  QList<QPushButton *> out;
  for (const QPointer<QWidget> &row : FRowControls)
    if (row) out << row->findChild<QPushButton *>();
  return out;
}

// Throws the rows away and creates them anew from FState. The widgets are deleted at once, so this
// must not run inside a signal of a row's own control; such handlers go through PostRebuildAll.
void TfrmDyeSimulator::BuildRecipeRows() {
  // Deleting a row also deletes its combo box, number box and button. FRowNumberBoxes would then
  // hold dangling pointers, so it is cleared together with the rows. A row that is already gone
  // reads as null here, and deleting null does nothing.
  for (const QPointer<QWidget> &row : FRowControls) delete row.data();
  FRowControls.clear();
  FRowNumberBoxes.clear();

  const TDyeSystem system = FState.System();
  const bool inML = FState.UnitIsML();
  std::vector<TDyePigment> list;
  ListPigments(system, list);
  const int count = static_cast<int>(FState.Recipe().size());
  for (int i = 0; i < count; ++i) {
    const TDyeRecipeEntry &entry = FState.Recipe()[i];
    auto *row = new QWidget(layRows);
    row->setObjectName(QStringLiteral("dyeRow%1").arg(i));
    row->setGeometry(0, kRowHeight * i, layRows->width(), 32);

    TDyePigment pigment;
    int selected = 0;
    // Finds the list position of the recipe's pigment for the combo box. If the system does not
    // know the id, the row shows the first pigment of the list, while the recipe in FState stays
    // as it is.
    if (TryGetPigment(system, entry.PigmentId, pigment)) {
      for (int k = 0; k < static_cast<int>(list.size()); ++k)
        if (list[k].Id == entry.PigmentId) selected = k;
    } else if (!list.empty()) {
      pigment = list[0];
    }

    auto *swatch = new TDyeSwatchBox(row);
    swatch->setGeometry(0, 4, 24, 24);
    swatch->setColor(opaque(pigment.RGB));

    auto *combo = new QComboBox(row);
    combo->setGeometry(32, 4, 220, 24);
    for (const TDyePigment &p : list) combo->addItem(p.LabelJa);
    combo->setCurrentIndex(selected);
    // Connected after the items and the selection are set, otherwise building the row would report
    // a pigment change. The captured row number stays right because a change in the number of rows
    // leads to new rows.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, i](int index) { DoPigmentChange(i, index); });

    auto *box = new TNumberBox(row, false);
    box->setGeometry(260, 4, 80, 24);
    box->setDecimals(1);
    // A volume may go up to 9999, a percentage to 100. The range is set before the value so that
    // the value is not held against a different range.
    box->setRange(0.0, inML ? 9999.0 : 100.0);
    box->setSingleStep(1.0);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setSelectAllOnClick(true);
    box->setExactValue(entry.Weight);
    connect(box, &TNumberBox::numberChanged, this, [this, i] { DoWeightChange(i); });

    auto *unit = new QLabel(inML ? QStringLiteral("mL") : QStringLiteral("%"), row);
    unit->setGeometry(344, 4, 24, 24);
    unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto *del = new QPushButton(QStringLiteral("×"), row);
    del->setGeometry(372, 4, 28, 24);
    // A recipe keeps at least two rows: with three the buttons work, with two they are disabled.
    del->setEnabled(count > 2);
    connect(del, &QPushButton::clicked, this, [this, i] { DoDeleteRow(i); });

    // Qt does not show a child by itself when it is added to a parent that is already visible,
    // which is the case for rebuilds after the first.
    row->show();
    FRowControls << row;
    FRowNumberBoxes << box;
  }
  btnAddDye->setEnabled(FState.CanAddDye());
}

void TfrmDyeSimulator::UpdateDiluentInfo() { lblDiluentInfo->setText(FState.DiluentInfoText()); }

void TfrmDyeSimulator::RenderPrediction() {
  const TDyeMixResult m = FState.Predict();
  shpSwatch->setColor(opaque(m.RGB));
  lblHex->setText(hexText(m.RGB));
  lblRGB->setText(rgbText(m.RGB));
  // The lower bound of 16 keeps the scaling from being asked for an empty image.
  const int w = std::max(16, imgPreview->width());
  const int h = std::max(16, imgPreview->height());
  ScaleTexture(w, h);
  FPreview = TintLeatherTexture(FTextureScaled, FNaturalAvg, m.RGB);
  imgPreview->setPixmap(QPixmap::fromImage(FPreview));
}

// Brings the whole first tab in line with FState. Edits that leave the rows in place use
// UpdateDiluentInfo and SchedulePreview instead, which keeps the focus in the typed box.
void TfrmDyeSimulator::RebuildAll() {
  BuildRecipeRows();
  UpdateDiluentInfo();
  RenderPrediction();
}

void TfrmDyeSimulator::PostRebuildAll() {
  // The control that raised the event is one of the rows the rebuild frees: the rebuild
  // runs after the event has returned.
  QPointer<TfrmDyeSimulator> self(this);
  // The window may be destroyed before the posted call runs. The guarded pointer is then null and
  // the call does nothing.
  postToUiThread([self] {
    if (self) self->RebuildAll();
  });
}

// Restarting the timer merges quick edits: changes at 0, 50 and 100 ms give one rendering at about
// 220 ms.
void TfrmDyeSimulator::SchedulePreview() {
  FPreviewTimer->stop();
  FPreviewTimer->start();
}

void TfrmDyeSimulator::PreviewTimerTick() {
  FPreviewTimer->stop();
  RenderPrediction();
}

void TfrmDyeSimulator::ScheduleInverseSearch() {
  FInvTimer->stop();
  FInvTimer->start();
}

void TfrmDyeSimulator::InvTimerTick() {
  FInvTimer->stop();
  RunInverseSearch();
}

// Does pending work at once for a caller that cannot wait for the delay. The tick methods stop
// their timer first, so the same work is not repeated by a later timeout; an idle timer is left
// alone.
void TfrmDyeSimulator::FlushTimers() {
  if (FPreviewTimer->isActive()) PreviewTimerTick();
  if (FInvTimer->isActive()) InvTimerTick();
}

void TfrmDyeSimulator::cmbDyeNameChange(int index) {
  // A combo box without a selection reports -1, which is dropped here along with positions beyond
  // the list.
  if (index < 0 || index >= static_cast<int>(FDyeSystems.size())) return;
  if (!FState.SelectSystem(FDyeSystems[index].System)) return;
  // The dilution is read back from FState because choosing a system may have changed it. The
  // search is scheduled too, since its candidates come from the selected system.
  numDilution->setExactValue(FState.Dilution());
  RebuildAll();
  ScheduleInverseSearch();
}

void TfrmDyeSimulator::DoDilutionChange() {
  // The state takes the value immediately and just the drawing is delayed, so other code that
  // reads FState sees the new dilution.
  FState.SetDilution(numDilution->Value());
  UpdateDiluentInfo();
  SchedulePreview();
}

void TfrmDyeSimulator::DoUnitToggle(bool toML) {
  (toML ? btnUnitML : btnUnitPct)->setChecked(true);
  // Rebuilt when the state reports a change; the rows then get the other unit label and range. The
  // direct rebuild is possible since the unit buttons are not part of the rows.
  if (FState.ToggleUnit(toML)) RebuildAll();
}

void TfrmDyeSimulator::DoAddDye() {
  if (FState.AddDye()) RebuildAll();
}

void TfrmDyeSimulator::DoResetRecipe() {
  // The dilution box lies outside the rows, so RebuildAll does not refresh it and it has to be set
  // here.
  FState.Reset();
  numDilution->setExactValue(FState.Dilution());
  RebuildAll();
}

void TfrmDyeSimulator::DoPigmentChange(int row, int index) {
  // FState changes now while the old rows remain until the posted rebuild. In that interval the
  // screen and the state can differ.
  if (FState.SetPigment(row, index)) PostRebuildAll();
}

void TfrmDyeSimulator::DoDeleteRow(int row) {
  if (FState.DeleteRow(row)) PostRebuildAll();
}

void TfrmDyeSimulator::DoWeightChange(int row) {
  // Writing to the neighbouring boxes below raises their own change signals. Without this flag
  // each of them would come back here as if typed and shift the shares again.
  if (FSuppressWeightEvent) return;
  if (row < 0 || row >= FRowNumberBoxes.size() || !FState.SetWeight(row, FRowNumberBoxes[row]->Value())) return;
  // The other rows show their new shares; the typed box keeps the user's text.
  const std::vector<TDyeRecipeEntry> &recipe = FState.Recipe();
  FSuppressWeightEvent = true;
  // Bounded by both sizes because a deleted row leaves FState at once, whereas its box lives on
  // until the posted rebuild.
  for (int i = 0; i < static_cast<int>(recipe.size()) && i < FRowNumberBoxes.size(); ++i) {
    if (i == row) continue;
    FRowNumberBoxes[i]->setExactValue(recipe[i].Weight);
    FRowNumberBoxes[i]->update();
  }
  FSuppressWeightEvent = false;
  UpdateDiluentInfo();
  SchedulePreview();
}

TDyeRGB TfrmDyeSimulator::GetInverseTarget() const {
  // Drops the alpha byte and splits the rest: 0xFF000080 gives red 0, green 0, blue 128. The
  // colour quad is the one source of the target; box, text and hue bar follow it.
  const TAlphaColor c = ColorPanelInv->color();
  return {static_cast<unsigned char>((c >> 16) & 0xFF), static_cast<unsigned char>((c >> 8) & 0xFF),
          static_cast<unsigned char>(c & 0xFF)};
}

void TfrmDyeSimulator::InitInverseTab() {
  const TDyeRGB target = GetInverseTarget();
  FSuppressInvColorSync = true;
  edtInvHex->setText(hexText(target));
  FSuppressInvColorSync = false;
  lblInvRGB->setText(rgbText(target));
  connect(ColorPanelInv, &TColorQuad::colorChanged, this, [this] { ColorPanelInvChange(); });
  connect(edtInvHex, &QLineEdit::textChanged, this, [this](const QString &t) { edtInvHexChangeTracking(t); });
  connect(chkInvAllowDilution, &QCheckBox::toggled, this, [this] { ScheduleInverseSearch(); });
}

void TfrmDyeSimulator::ColorPanelInvChange() {
  // Set while setInverseTarget moves the colour controls, whose signal must not rewrite the text
  // the user is typing.
  if (FSuppressInvColorSync) return;
  const TDyeRGB target = GetInverseTarget();
  cbColorInv->setColor(ColorPanelInv->color());
  // The flag keeps edtInvHexChangeTracking from answering this text change by setting the colour
  // controls once more.
  FSuppressInvColorSync = true;
  edtInvHex->setText(hexText(target));
  FSuppressInvColorSync = false;
  lblInvRGB->setText(rgbText(target));
  ScheduleInverseSearch();
}

// Moves the colour controls to a given colour with full alpha; {255, 165, 0} becomes 0xFFFFA500.
// It neither touches the hex field nor starts a search, so a caller that wants new results has to
// schedule one.
void TfrmDyeSimulator::setInverseTarget(const TDyeRGB &rgb) {
  const TAlphaColor c = 0xFF000000u | (TAlphaColor(rgb[0]) << 16) | (TAlphaColor(rgb[1]) << 8) | rgb[2];
  FSuppressInvColorSync = true;
  ColorPanelInvHue->setColor(c);
  ColorPanelInv->setColor(c);
  cbColorInv->setColor(c);
  FSuppressInvColorSync = false;
  lblInvRGB->setText(rgbText(rgb));
}

void TfrmDyeSimulator::edtInvHexChangeTracking(const QString &text) {
  if (FSuppressInvColorSync) return;
  const std::optional<TDyeRGB> rgb = TryParseHexColor(text);
  // Half-typed text does not parse and leaves the last valid target in place, so typing raises no
  // error and starts no search.
  if (!rgb) return;
  setInverseTarget(*rgb);
  ScheduleInverseSearch();
}

void TfrmDyeSimulator::RunInverseSearch() {
  // The cards' contents, apply buttons included, are deleted at once, so this must not be called
  // from an apply button's own handler.
  for (const QPointer<QWidget> &w : FInvCardControls) delete w.data();
  FInvCardControls.clear();
  const TDyeRGB target = GetInverseTarget();
  FInvResults = InverseSearch(target, FState.System(), chkInvAllowDilution->isChecked());

  const int bestK = BestInverseK(FInvResults);

  for (int i = 0; i < 3; ++i) {
    QFrame *card = panInvCards[i];
    const TInverseResult &r = FInvResults[i];
    const int K = i + 2;
    const int W = card->width();
    int y = 6;
    // Shows a widget and records it for removal by the next search. A widget that skips this step
    // would stay on the card beneath the new contents.
    const auto keep = [this](QWidget *w) {
      w->show();
      FInvCardControls << w;
      return w;
    };
    QLabel *title = makeLabel(card, QStringLiteral("%1色レシピ").arg(K), QRect(8, y, W - 16, 22));
    setLabelFont(title, 13, true);
    keep(title);
    y += 24;
    // Without a result the card ends after its title and a notice. It gets no apply button, so
    // ApplyInverseResult cannot be reached from it.
    if (!r.HasResult) {
      QLabel *none = makeLabel(card, QStringLiteral("候補なし"), QRect(8, y, W - 16, 22));
      setTextColour(none, argb(0xFFA9A9A9));
      keep(none);
      continue;
    }
    if (K == bestK) {
      QLabel *star = makeLabel(card, QStringLiteral("★ 最適"), QRect(W - 70, 8, 62, 18));
      setLabelFont(star, 11, false);
      setTextColour(star, argb(0xFFDAA520));
      star->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      keep(star);
    }
    auto *targetSwatch = new TDyeSwatchBox(card);
    targetSwatch->setGeometry(8, y, 48, 28);
    targetSwatch->setColor(opaque(target));
    targetSwatch->setOutline(argb(0xFFA9A9A9));
    keep(targetSwatch);
    QLabel *arrow = makeLabel(card, QStringLiteral("→"), QRect(58, y, 14, 28));
    arrow->setAlignment(Qt::AlignCenter);
    keep(arrow);
    auto *predicted = new TDyeSwatchBox(card);
    predicted->setGeometry(74, y, 48, 28);
    predicted->setColor(opaque(r.PredictedRGB));
    predicted->setOutline(argb(0xFFA9A9A9));
    keep(predicted);
    QLabel *dE = makeLabel(card, QString::asprintf("ΔE %.1f", r.DeltaE), QRect(128, y, 50, 28));
    setLabelFont(dE, 12, true);
    dE->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Both limits belong to the better class: 5.0 is still green, 7 is orange and 12 is red.
    setTextColour(dE, argb(r.DeltaE <= 5.0 ? 0xFF228B22 : r.DeltaE <= 10.0 ? 0xFFFFA500 : 0xFFDC143C));
    keep(dE);
    y += 34;
    if (r.OutOfGamut) {
      QLabel *gamut = makeLabel(card, QStringLiteral("届かない（最も近い色）"), QRect(8, y, W - 16, 18));
      setLabelFont(gamut, 10, false);
      setTextColour(gamut, argb(0xFFDC143C));
      keep(gamut);
      y += 20;
    }
    // The lines push the rest of the card down by 20 pixels each. With the notice above and four
    // entries, y runs from 84 to 164, the dilution line follows there, and the button covers 186
    // to 214 of the 260 pixels.
    for (const TInverseRecipeEntry &e : r.Recipe) {
      // The form of arg() with two arguments fills both markers in one pass, so a percent sign
      // inside the label is not replaced. A fraction of 0.25 reads "25.0%".
      QLabel *line = makeLabel(card, QStringLiteral("・%1  %2%").arg(e.LabelJa, QString::asprintf("%.1f", e.Fraction * 100.0)),
                               QRect(8, y, W - 16, 18));
      setLabelFont(line, 11, false);
      keep(line);
      y += 20;
    }
    QLabel *dil = makeLabel(card,
                            r.Dilution > 1.005 ? QString::asprintf("希釈倍率 %.2f倍", r.Dilution) : QStringLiteral("希釈なし"),
                            QRect(8, y, W - 16, 18));
    setLabelFont(dil, 10, false);
    setTextColour(dil, argb(0xFF696969));
    keep(dil);
    y += 22;
    auto *apply = new QPushButton(QStringLiteral("シミュレーションに適用"), card);
    apply->setObjectName(QStringLiteral("btnApplyInv%1").arg(K));
    apply->setGeometry(8, y, W - 16, 28);
    // Only the number of dyes is captured. The result is looked up on the click, and it belongs to
    // this card because a search replaces results and cards together.
    connect(apply, &QPushButton::clicked, this, [this, K] { ApplyInverseResult(K); });
    keep(apply);
  }
}

void TfrmDyeSimulator::ApplyInverseResult(int K) {
  // Recipes with 2 to 4 dyes are stored at indexes 0 to 2, so K = 3 reads index 1. Other numbers
  // and empty results change nothing.
  if (K < 2 || K > 4 || !FInvResults[K - 2].HasResult) return;
  FState.ApplyInverseResult(FInvResults[K - 2]);
  // Inverse recipes are given as shares, so the percent button is selected. setChecked does not
  // raise clicked, hence DoUnitToggle does not run on the recipe just applied.
  btnUnitPct->setChecked(true);
  numDilution->setExactValue(FState.Dilution());
  tabMain->setCurrentWidget(tabSim);
  // Rebuilding directly is allowed here: the pressed button sits on a card of the other tab, and
  // the rebuild frees just the recipe rows.
  RebuildAll();
}

}  // namespace quillon
