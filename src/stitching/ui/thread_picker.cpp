/*
 * Presents the thread series as dependent controls and turns the selection into a TThreadChoice.
 * The series decides the sites, sizes and colours; the size decides the code prefix in the colour
 * labels; the colour decides whether the cycle, leather and start controls can be edited. Handlers
 * end in DoPreview, which stays silent while FUpdating is set, so refilling the controls reports
 * no intermediate states. SetInitial loads an existing thread and choice() reads the result back.
 */
#include "stitching/ui/thread_picker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QUrl>

#include <cmath>
#include <optional>

#include "platform/number_text.h"
#include "shell/ui/dialog_texts.h"
#include "shell/ui/language_ui.h"

namespace quillon {

namespace {

// The swatch size in pixels, used both for the images and for the list's icon size so that they
// are shown unscaled.
constexpr int kSwatchWidth = 72;
constexpr int kSwatchHeight = 20;
// This length and the leather thickness below stand in when the text of their box does not read as
// a number.
constexpr float kDefaultCycleMm = 1260.0f;
constexpr float kDefaultLeatherMm = 2.0f;

// fromRgba keeps the alpha byte, so callers that want an opaque colour must set it themselves.
QColor qcolor(TAlphaColor c) { return QColor::fromRgba(c); }

// A number typed with "." as the decimal separator; nothing when the text does not read.
std::optional<float> readNumber(const QString &text) {
  // The boxes' validator checks characters only, so an empty text or one like "1.2.3" can get this
  // far and is turned away here.
  bool ok = false;
  const float value = QLocale::c().toFloat(text, &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// QString::number writes "." in every locale, which is the form readNumber expects.
QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

}  // namespace

// Places the controls at fixed coordinates and fills them for the first series, with no colour
// chosen yet.
TThreadPickerForm::TThreadPickerForm(QWidget *parent, const QString &langID, bool hideStrokeLines)
    : QDialog(parent), FLangID(langID) {
  setObjectName(QStringLiteral("ThreadPickerForm"));
  setWindowTitle(phrase(this, "threadPickerTitle"));
  resize(460, 568);
  setSizeGripEnabled(true);

  // A label 96 px wide beside its box at (x, y); two lines high, centred on its row, so
  // that a caption like "Cycle length (mm)" wraps instead of losing its second line.
  const auto label = [this](const char *key, int x, int y) {
    auto *l = new QLabel(phrase(this, key), this);
    l->setProperty(kPhraseKeyProperty, QString::fromLatin1(key));
    // For a box at y 396 the label is asked for at 398 and spans 393 to 425, so its middle is
    // within a pixel of the box's.
    l->setGeometry(x, y - 5, 96, 32);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
  };
  const auto numberEdit = [this](int x, int y) {
    auto *e = new QLineEdit(this);
    e->setGeometry(x, y, 90, 24);
    // Only digits and the decimal point can be typed.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
    // textEdited is emitted for typing but not for setText, so ColorChange and SetInitial can
    // write these boxes without starting a preview.
    connect(e, &QLineEdit::textEdited, this, [this] { DoPreview(); });
    return e;
  };

  label("threadSeries", 12, 14);
  FSeriesCmb = new QComboBox(this);
  FSeriesCmb->setObjectName(QStringLiteral("FSeriesCmb"));
  FSeriesCmb->setGeometry(112, 12, 330, 24);
  label("threadWebSite", 12, 50);
  // No handler follows this box: its index is read only when the product page is opened.
  FSiteCmb = new QComboBox(this);
  FSiteCmb->setObjectName(QStringLiteral("FSiteCmb"));
  FSiteCmb->setGeometry(112, 48, 170, 24);
  auto *go = new QPushButton(phrase(this, "goToProductPage"), this);
  go->setObjectName(QStringLiteral("btnGoToProductPage"));
  go->setGeometry(292, 48, 150, 24);
  connect(go, &QPushButton::clicked, this, [this] { GoToProductPageClick(); });
  label("threadSize", 12, 86);
  FSizeCmb = new QComboBox(this);
  FSizeCmb->setObjectName(QStringLiteral("FSizeCmb"));
  FSizeCmb->setGeometry(112, 84, 330, 24);

  FColorList = new QListWidget(this);
  FColorList->setObjectName(QStringLiteral("FColorList"));
  FColorList->setGeometry(12, 120, 430, 240);
  FColorList->setIconSize(QSize(kSwatchWidth, kSwatchHeight));
  // This holds because FillColors gives each row the same size hint; the view may then measure one
  // row for all of them.
  FColorList->setUniformItemSizes(true);

  FInfoLbl = new QLabel(this);
  FInfoLbl->setObjectName(QStringLiteral("FInfoLbl"));
  // Two lines high: the gradient description wraps.
  FInfoLbl->setGeometry(12, 362, 430, 32);
  FInfoLbl->setWordWrap(true);

  label("threadCycleMm", 12, 398);
  FCycleEd = numberEdit(112, 396);
  FCycleEd->setObjectName(QStringLiteral("FCycleEd"));
  label("leatherThicknessMm", 232, 398);
  FLeatherEd = numberEdit(352, 396);
  FLeatherEd->setObjectName(QStringLiteral("FLeatherEd"));
  label("threadStartPos", 12, 434);
  FStartCmb = new QComboBox(this);
  FStartCmb->setObjectName(QStringLiteral("FStartCmb"));
  FStartCmb->setGeometry(112, 432, 330, 24);
  // The position carries the meaning, not the text: item i stands for a start phase of 0.5 - 0.1 *
  // i. SetInitial and SelectedStartPhase both depend on this order.
  for (const char *item : {"5 : 5", "4 : 6", "3 : 7", "2 : 8", "1 : 9", "0 : 10"})
    FStartCmb->addItem(QString::fromLatin1(item));
  FStartCmb->setCurrentIndex(0);

  FHideChk = new QCheckBox(phrase(this, "chkHideStrokeLines"), this);
  FHideChk->setObjectName(QStringLiteral("FHideChk"));
  FHideChk->setGeometry(12, 466, 300, 22);
  FHideChk->setChecked(hideStrokeLines);
  // Reported to the owner at once and not part of choice(). The box is set before this connection,
  // so the initial state is not reported back.
  connect(FHideChk, &QCheckBox::toggled, this, [this](bool on) {
    if (OnHideStrokeLines) OnHideStrokeLines(on);
  });

  FOkBtn = new QPushButton(phrase(this, "commonOK"), this);
  FOkBtn->setObjectName(QStringLiteral("btnOK"));
  // Its name is the key of another dialog's button: the translation takes its own key.
  FOkBtn->setProperty(kPhraseKeyProperty, QStringLiteral("commonOK"));
  FOkBtn->setGeometry(252, 500, 90, 28);
  FOkBtn->setDefault(true);
  connect(FOkBtn, &QPushButton::clicked, this, &QDialog::accept);
  FCancelBtn = new QPushButton(phrase(this, "btnCancel"), this);
  FCancelBtn->setObjectName(QStringLiteral("btnCancel"));
  FCancelBtn->setGeometry(352, 500, 90, 28);
  connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  // The combo index is used directly as the series index, so this box must not be sorted or
  // filtered.
  for (int i = 0; i < ThreadSeriesCount(); ++i) FSeriesCmb->addItem(ThreadSeriesTitle(GetThreadSeries(i), FLangID));
  if (FSeriesCmb->count() > 0) FSeriesCmb->setCurrentIndex(0);
  FillSites();
  FillSizes();
  FillColors();

  // Connected only after the first fill, so building the form runs none of these handlers.
  connect(FSeriesCmb, &QComboBox::currentIndexChanged, this, [this] { SeriesChange(); });
  connect(FSizeCmb, &QComboBox::currentIndexChanged, this, [this] { SizeChange(); });
  connect(FColorList, &QListWidget::currentRowChanged, this, [this] { ColorChange(); });
  connect(FStartCmb, &QComboBox::currentIndexChanged, this, [this] { DoPreview(); });
}

const TThreadSeriesInfo *TThreadPickerForm::selectedSeries() const {
  const int i = FSeriesCmb->currentIndex();
  return i >= 0 && i < ThreadSeriesCount() ? &GetThreadSeries(i) : nullptr;
}

// The list row is the index into the series' Colors, which is why FillColors adds one row per
// colour in that order. Returns null when no row is current.
const TThreadColorInfo *TThreadPickerForm::selectedColor() const {
  const TThreadSeriesInfo *series = selectedSeries();
  const int i = FColorList->currentRow();
  if (!series || i < 0 || i >= int(series->Colors.size())) return nullptr;
  return &series->Colors[size_t(i)];
}

QImage TThreadPickerForm::MakeSwatch(const TThreadColorInfo &color) {
  QImage image(kSwatchWidth, kSwatchHeight, QImage::Format_ARGB32);
  const std::size_t n = color.Cycle.size();
  if (color.Kind == tkSolid || n == 0) {
    // The alpha bits are forced on so that a colour stored without alpha is still visible.
    image.fill(qcolor(color.Color | 0xFF000000u));
    return image;
  }
  QPainter p(&image);
  for (std::size_t i = 0; i < n; ++i) {
    // Both edges come from the same formula, so the bands meet without gaps and end exactly at the
    // right side. Five colours over 72 pixels give the edges 0, 14, 28, 43, 57 and 72.
    const int x0 = int(i * kSwatchWidth / n);
    const int x1 = int((i + 1) * kSwatchWidth / n);
    p.fillRect(QRect(x0, 0, x1 - x0, kSwatchHeight), qcolor(color.Cycle[i] | 0xFF000000u));
  }
  return image;
}

void TThreadPickerForm::FillSites() {
  FSiteCmb->clear();
  if (const TThreadSeriesInfo *series = selectedSeries()) {
    for (const TThreadSiteInfo &site : series->Sites) FSiteCmb->addItem(ThreadSiteLabel(site, FLangID));
    if (FSiteCmb->count() > 0) FSiteCmb->setCurrentIndex(0);
  }
}

void TThreadPickerForm::FillSizes() {
  // The previous value is restored rather than cleared, because SeriesChange calls this with the
  // flag already set and still needs it afterwards.
  const bool was = FUpdating;
  FUpdating = true;
  FSizeCmb->clear();
  if (const TThreadSeriesInfo *series = selectedSeries()) {
    // The combo index is the index into Sizes. Four sizes preselect index 1, five preselect index
    // 2.
    for (int i = 0; i < int(series->Sizes.size()); ++i)
      FSizeCmb->addItem(ThreadSizeLabelWithTwist(*series, i, FLangID));
    // The middle size, rounded down.
    if (FSizeCmb->count() > 0) FSizeCmb->setCurrentIndex((FSizeCmb->count() - 1) / 2);
  }
  FUpdating = was;
}

void TThreadPickerForm::FillColors() {
  const bool was = FUpdating;
  FUpdating = true;
  // Holds back repainting until all rows are in place.
  FColorList->setUpdatesEnabled(false);
  FColorList->clear();
  if (const TThreadSeriesInfo *series = selectedSeries()) {
    // The code prefix depends on the size, so the sizes must be filled before the colours.
    const int size = FSizeCmb->currentIndex();
    for (const TThreadColorInfo &color : series->Colors) {
      auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(MakeSwatch(color))),
                                       ThreadCodeWithPrefix(*series, size, color.Code) + QStringLiteral("   ") +
                                           color.Name);
      item->setSizeHint(QSize(0, 26));
      FColorList->addItem(item);
    }
  }
  // Filling leaves no colour chosen. A caller that wants to keep the choice must save the row
  // first and set it again afterwards.
  FColorList->setCurrentRow(-1);
  FColorList->setUpdatesEnabled(true);
  FUpdating = was;
}

void TThreadPickerForm::SeriesChange() {
  const bool was = FUpdating;
  FUpdating = true;
  FillSites();
  FillSizes();
  FillColors();
  FUpdating = was;
  // No colour is chosen in the new series yet.
  FInfoLbl->clear();
  // Comes after the flag is restored; inside the guarded part the preview would be suppressed.
  DoPreview();
}

void TThreadPickerForm::SizeChange() {
  // During a refill the size changes as a side effect and the code that started it fills the
  // colours itself, so only a change by the user rebuilds the list here.
  if (!FUpdating) {
    // The labels carry the size's code prefix: fill again and keep the chosen colour.
    const int row = FColorList->currentRow();
    FUpdating = true;
    FillColors();
    if (row >= 0 && row < FColorList->count()) FColorList->setCurrentRow(row);
    FUpdating = false;
  }
  DoPreview();
}

// Without a colour only the description is cleared; the other boxes keep their values and no
// preview is asked for.
void TThreadPickerForm::ColorChange() {
  FInfoLbl->clear();
  const TThreadSeriesInfo *series = selectedSeries();
  const TThreadColorInfo *color = selectedColor();
  if (!series || !color) return;
  const char *info = color->Kind == tkGradient   ? "threadKindGradient"
                     : color->Kind == tkSequence ? "threadKindSequence"
                                                 : "threadKindSolid";
  FInfoLbl->setText(phrase(this, info));
  // Leather thickness and start position can be edited only for threads whose colour varies along
  // their length.
  const bool variegated = color->Kind != tkSolid;
  FLeatherEd->setEnabled(variegated);
  FStartCmb->setEnabled(variegated);
  const bool was = FUpdating;
  FUpdating = true;
  if (variegated) {
    // Looked up by the same "series:code" text that SelectedCode builds. The fallback of 0 means
    // that no length is known for this thread.
    const float own = ThreadCycleLength(series->Key + QLatin1Char(':') + color->Code, 0.0f);
    FCycleEd->setText(fixed(own > 0.0f ? own : FInitialCycleMm, 0));
    // A known length is shown but cannot be edited; otherwise the box starts from the length given
    // to SetInitial and is open for typing.
    FCycleEd->setEnabled(!(own > 0.0f));
  } else {
    FCycleEd->setText(QStringLiteral("0"));
    FCycleEd->setEnabled(false);
  }
  FUpdating = was;
  DoPreview();
}

// The one gate to the owner's callback, which may be left unset.
void TThreadPickerForm::DoPreview() {
  if (!FUpdating && OnPreview) OnPreview();
}

void TThreadPickerForm::GoToProductPageClick() {
  const TThreadSeriesInfo *series = selectedSeries();
  const int site = FSiteCmb->currentIndex();
  // A series without sites, or no series at all, leaves the button without effect.
  if (!series || site < 0 || site >= int(series->Sites.size())) return;
  // The search names the chosen colour as the maker prints it, when one is chosen.
  QString code;
  if (const TThreadColorInfo *color = selectedColor())
    code = ThreadCodeWithPrefix(*series, FSizeCmb->currentIndex(), color->Code);
  QDesktopServices::openUrl(QUrl(ThreadSiteSearchURL(*series, site, code)));
}

void TThreadPickerForm::SetInitial(const QString &threadCode, float diameterMm, float cycleMm, float leatherMm,
                                   float startPhase) {
  // Stays set until the whole thread is loaded. The change handlers still run in between but
  // cannot start a preview.
  FUpdating = true;
  FInitialCycleMm = cycleMm;
  FCycleEd->setText(fixed(cycleMm, 0));
  FLeatherEd->setText(fixed(leatherMm, 1));
  // The inverse of SelectedStartPhase: 0.5 gives index 0, 0.3 gives 2 and 0 gives 5. Rounding
  // absorbs the small error of the float. A phase outside the list, such as 0.7 with index -2,
  // leaves the box as it is.
  const double index = roundHalfEven((0.5 - double(startPhase)) * 10.0);
  if (index >= 0.0 && index < double(FStartCmb->count())) FStartCmb->setCurrentIndex(int(index));

  // The text before the first colon names the series and the rest the colour. Without a colon or
  // with an unknown series, the current series stays.
  const qsizetype colon = threadCode.indexOf(QLatin1Char(':'));
  if (colon >= 0) {
    const int series = FindThreadSeries(QStringView(threadCode).left(colon));
    if (series >= 0) {
      FSeriesCmb->setCurrentIndex(series);
      // Filled explicitly because setCurrentIndex emits nothing when this series was already
      // current.
      FillSites();
      FillSizes();
      FillColors();
      const QStringView code = QStringView(threadCode).mid(colon + 1);
      const auto &colors = GetThreadSeries(series).Colors;
      // Letter case is ignored. If no colour matches, none is selected, as FillColors has just
      // cleared the row.
      for (int i = 0; i < int(colors.size()); ++i)
        if (code.compare(colors[size_t(i)].Code, Qt::CaseInsensitive) == 0) {
          FColorList->setCurrentRow(i);
          break;
        }
    }
  }
  if (diameterMm > 0.0f) {
    if (FSeriesCmb->currentIndex() < 0 && FSeriesCmb->count() > 0) FSeriesCmb->setCurrentIndex(0);
    if (const TThreadSeriesInfo *series = selectedSeries())
      for (int i = 0; i < int(series->Sizes.size()); ++i)
        if (std::fabs(series->Sizes[size_t(i)].Diameter - diameterMm) <= 0.001f) {
          // FillColors clears the row, so it is saved first. SizeChange does not refill while
          // FUpdating is set, hence the explicit call below. If no size lies within 0.001 mm, the
          // size already selected stays.
          const int row = FColorList->currentRow();
          FSizeCmb->setCurrentIndex(i);
          FillColors();  // the labels follow the size's code prefix
          FColorList->setCurrentRow(row);
          break;
        }
  }
  FUpdating = false;
  // Called with the flag off, so a colour that was found sets the enabling of the boxes and gives
  // the one preview of the loaded thread.
  ColorChange();
}

// Builds the form SetInitial takes apart; empty when no colour is chosen.
QString TThreadPickerForm::SelectedCode() const {
  const TThreadSeriesInfo *series = selectedSeries();
  const TThreadColorInfo *color = selectedColor();
  if (!series || !color) return {};
  return series->Key + QLatin1Char(':') + color->Code;
}

float TThreadPickerForm::SelectedDiameter() const {
  const TThreadSeriesInfo *series = selectedSeries();
  const int i = FSizeCmb->currentIndex();
  // Zero means no size is selected, and SetInitial likewise ignores a diameter that is not
  // positive.
  if (!series || i < 0 || i >= int(series->Sizes.size())) return 0.0f;
  return series->Sizes[size_t(i)].Diameter;
}

float TThreadPickerForm::SelectedCycleMm() const {
  // A disabled box only displays a value, such as 0 for a solid thread. The length given to
  // SetInitial is returned instead, so that display does not replace it.
  if (!FCycleEd->isEnabled()) return FInitialCycleMm;
  return readNumber(FCycleEd->text()).value_or(kDefaultCycleMm);
}

float TThreadPickerForm::SelectedLeatherMm() const {
  return readNumber(FLeatherEd->text()).value_or(kDefaultLeatherMm);
}

float TThreadPickerForm::SelectedStartPhase() const {
  // Index 2 gives 0.3. The lower bound keeps float rounding from producing a value just below zero
  // at the last item.
  return std::max(0.0f, 0.5f - 0.1f * float(FStartCmb->currentIndex()));
}

// Reads the controls at the moment of the call, so it can serve a preview as well as the final
// result.
TThreadChoice TThreadPickerForm::choice() const {
  TThreadChoice c;
  c.Code = SelectedCode();
  c.DiameterMm = SelectedDiameter();
  c.CycleMm = SelectedCycleMm();
  c.LeatherMm = SelectedLeatherMm();
  c.StartPhase = SelectedStartPhase();
  return c;
}

}  // namespace quillon
