/*
 * Edits line palettes on private copies: colour, thickness, dash pattern and whether printing
 * ignores them. setPalletList makes the copies and fills the combo box; choosing an item loads its
 * copy into the controls, and each edit writes the controls back through updatePallet. FUpdating
 * blocks that write-back while code is filling the controls. The caller's palettes change only
 * when it passes its list to copyTo, normally after reading the dialog's outcome through resultOf.
 */
#include "render/ui/edit_palette_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <functional>

#include "model/draw_palette.h"
#include "render/ui/color_picker.h"
#include "shell/editor.h"
#include "shell/expression_parser.h"
#include "shell/guarded_call.h"
#include "shell/ui/number_box.h"
#include "shell/ui/widget_names.h"
#include "shell/ui/dialog_texts.h"
#include "shell/ui/language_ui.h"

namespace quillon {

namespace {

// The thickness box: Enter reads its text as arithmetic ("1+0.5") and takes the result,
// which the box clamps to its range.
class TThicknessBox : public TNumberBox {
 public:
  explicit TThicknessBox(QWidget *parent) : TNumberBox(parent, false) {}

 protected:
  // Text the base class refuses, such as "1+0.5", is let through as Intermediate if it has only
  // arithmetic characters, so typing can go on before Enter evaluates it. A letter that the base
  // refuses stays Invalid and cannot be typed.
  QValidator::State validate(QString &text, int &pos) const override {
    const QValidator::State state = TNumberBox::validate(text, pos);
    if (state != QValidator::Invalid) return state;
    for (QChar c : text)
      if (!(c.isDigit() || QStringLiteral(".+-*/^() ").contains(c))) return QValidator::Invalid;
    return QValidator::Intermediate;
  }

  // Enter is taken here, so it does not also press the window's default button.
  void keyPressEvent(QKeyEvent *event) override {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
      TNumberBox::keyPressEvent(event);
      return;
    }
    try {
      // "1+0.5" sets 1.5; "2*3" gives 6, which the dialog's range of 0.5 to 5.0 turns into 5.0. A
      // changed value emits valueChanged, so the palette copy follows.
      setValue(TExpressionParser(QLatin1Char('.'), 2).ParseExpressionToFloat(cleanText()));
    } catch (const EExpressionError &) {
      // Not arithmetic: the box keeps its value.
    }
    // With the text selected, the next typing replaces the result.
    selectAll();
    event->accept();
  }
};

// The sample of the chosen working copy.
class TPaletteSample : public QWidget {
 public:
  // Takes a function rather than a pointer because the selection changes and setPalletList
  // destroys the old copies; asking at each paint avoids a dangling pointer.
  TPaletteSample(QWidget *parent, std::function<const TDrawPallet *()> palette)
      : QWidget(parent), FPalette(std::move(palette)) {}

 protected:
  void paintEvent(QPaintEvent *) override {
    guarded(editorUiOf(this), "pbExamplePaint", [this] {
      QPainter p(this);
      if (const TDrawPallet *palette = FPalette()) paintPaletteSample(p, *palette, width(), height());
    });
  }

 private:
  std::function<const TDrawPallet *()> FPalette;
};

// A display-only box for one colour channel. updateColorValues fills it, and having no handler it
// never feeds a value back.
QSpinBox *byteBox(QWidget *parent, const char *name) {
  auto *box = named(new QSpinBox(parent), name);
  box->setRange(0, 255);
  box->setReadOnly(true);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return box;
}

}  // namespace

TfrmEditPallet::TfrmEditPallet(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEditPallet"));
  setWindowTitle(QStringLiteral("Edit Line Settings"));
  setModal(true);
  resize(580, 444);

  lblEP_LineType = named(new QLabel(QStringLiteral("Line Type:"), this), "lblEP_LineType");
  cmbLineTypeNum = named(new QComboBox(this), "cmbLineTypeNum");

  // Colour.
  lblEP_Color = named(new QLabel(QStringLiteral("Color:"), this), "lblEP_Color");
  ColorQuad1 = named(new TColorQuad(this), "ColorQuad1");
  ColorQuad1->setFixedSize(200, 200);
  ColorPicker1 = named(new THueBar(this), "ColorPicker1");
  ColorPicker1->setFixedSize(20, 200);
  // The link carries hue picks to the square and lets setControlsColor fill both controls with one
  // call.
  ColorPicker1->setColorQuad(ColorQuad1);
  ColorBox1 = named(new TColorBox(this), "ColorBox1");
  ColorBox1->setFixedSize(100, 40);
  nbPaletteR = byteBox(this, "nbPaletteR");
  nbPaletteG = byteBox(this, "nbPaletteG");
  nbPaletteB = byteBox(this, "nbPaletteB");
  edColor = named(new QLineEdit(this), "edColor");
  edColor->setMaxLength(9);

  // Thickness, pattern, printing.
  lblEP_Thickness = named(new QLabel(QStringLiteral("Thickness:"), this), "lblEP_Thickness");
  nbThickness = named(new TThicknessBox(this), "nbThickness");
  nbThickness->setRange(0.5, 5.0);
  nbThickness->setDecimals(1);
  nbThickness->setSingleStep(0.1);
  // Set before the handlers are connected, so this starting value reaches no palette.
  nbThickness->setValue(1.5);
  // valueChanged then comes while the user types, and the sample follows without waiting for Enter
  // or a loss of focus.
  nbThickness->setKeyboardTracking(true);
  lblEP_Pattern = named(new QLabel(QStringLiteral("Pattern:"), this), "lblEP_Pattern");
  rbSolid = named(new QRadioButton(QStringLiteral("Solid"), this), "rbSolid");
  rbDash = named(new QRadioButton(QStringLiteral("Dash"), this), "rbDash");
  rbDot = named(new QRadioButton(QStringLiteral("Dot"), this), "rbDot");
  rbDashDot = named(new QRadioButton(QStringLiteral("Dash-Dot"), this), "rbDashDot");
  rbDashDotDot = named(new QRadioButton(QStringLiteral("Dash-Dot-Dot"), this), "rbDashDotDot");
  // The group is exclusive, so choosing one pattern clears the previous one.
  auto *patterns = new QButtonGroup(this);
  for (QRadioButton *rb : {rbSolid, rbDash, rbDot, rbDashDot, rbDashDotDot}) patterns->addButton(rb);
  chkIgnoreInPrinting = named(new QCheckBox(QStringLiteral("Ignore at printing"), this), "chkIgnoreInPrinting");
  pbExample = named(new TPaletteSample(this, [this] { return selectedPalette(); }), "pbExample");
  pbExample->setFixedSize(240, 210);

  btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
  // The button's name is the STL export's key ("Save STL..."): its caption is the common OK.
  btnOK->setProperty(kPhraseKeyProperty, QStringLiteral("commonOK"));
  btnOK->setDefault(true);
  btnCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
  btnDefault = named(new QPushButton(QStringLiteral("Default"), this), "btnDefault");

  // Layout: colour on the left, stroke and sample on the right, buttons below.
  auto *rgb = new QHBoxLayout;
  for (auto [text, box] : {std::pair{"R", nbPaletteR}, std::pair{"G", nbPaletteG}, std::pair{"B", nbPaletteB}}) {
    rgb->addWidget(new QLabel(QString::fromLatin1(text), this));
    rgb->addWidget(box);
  }
  auto *colorSide = new QVBoxLayout;
  colorSide->addWidget(ColorBox1);
  colorSide->addWidget(edColor);
  colorSide->addStretch(1);
  auto *colorRow = new QHBoxLayout;
  colorRow->addWidget(ColorQuad1);
  colorRow->addWidget(ColorPicker1);
  colorRow->addLayout(colorSide);
  auto *left = new QVBoxLayout;
  auto *typeRow = new QHBoxLayout;
  typeRow->addWidget(lblEP_LineType);
  typeRow->addWidget(cmbLineTypeNum, 1);
  left->addLayout(typeRow);
  left->addWidget(lblEP_Color);
  left->addLayout(colorRow);
  left->addLayout(rgb);
  left->addStretch(1);

  auto *right = new QVBoxLayout;
  auto *thicknessRow = new QHBoxLayout;
  thicknessRow->addWidget(lblEP_Thickness);
  thicknessRow->addWidget(nbThickness);
  right->addLayout(thicknessRow);
  right->addWidget(lblEP_Pattern);
  auto *patternGrid = new QGridLayout;
  patternGrid->addWidget(rbSolid, 0, 0);
  patternGrid->addWidget(rbDash, 0, 1);
  patternGrid->addWidget(rbDot, 0, 2);
  patternGrid->addWidget(rbDashDot, 1, 0);
  patternGrid->addWidget(rbDashDotDot, 1, 1, 1, 2);
  right->addLayout(patternGrid);
  right->addWidget(chkIgnoreInPrinting);
  right->addWidget(pbExample);
  right->addStretch(1);

  auto *columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(btnDefault);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(buttons);

  // Handlers; a failure in one shows on the status line of the window that owns this one.
  connect(cmbLineTypeNum, &QComboBox::currentIndexChanged, this,
          [this](int i) { guarded(editorUiOf(this), "cmbLineTypeNumChange", [&] { cmbLineTypeNumChange(i); }); });
  // Picks on the hue bar arrive here too, through the square. The box must be set first, since
  // updatePallet takes the colour from the box and not from the signal.
  connect(ColorQuad1, &TColorQuad::colorChanged, this, [this](TAlphaColor c) {
    guarded(editorUiOf(this), "ColorQuad1Change", [&] {
      ColorBox1->setColor(c);
      updatePallet(true);
    });
  });
  // Stroke edits leave the colour alone, so the hex text and channel boxes need no refresh.
  const auto restroke = [this](const char *what) { guarded(editorUiOf(this), what, [this] { updatePallet(false); }); };
  connect(nbThickness, &QDoubleSpinBox::valueChanged, this, [restroke](double) { restroke("nbThicknessChange"); });
  for (QRadioButton *rb : {rbSolid, rbDash, rbDot, rbDashDot, rbDashDotDot})
    connect(rb, &QRadioButton::toggled, this, [restroke](bool checked) {
      // A change of pattern toggles two buttons, one off and one on; acting only on the checked
      // one writes the palette once.
      if (checked) restroke("rbPatternChange");
    });
  connect(chkIgnoreInPrinting, &QCheckBox::toggled, this,
          [restroke](bool) { restroke("chkIgnoreInPrintingClick"); });
  // textEdited reports typing only, so the setText in updateColorValues does not come back here.
  connect(edColor, &QLineEdit::textEdited, this,
          [this](const QString &t) { guarded(editorUiOf(this), "edColorChange", [&] { edColorChange(t); }); });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // kDefaultResult must differ from the accepted and rejected codes, or resultOf would report OK
  // or Cancel.
  connect(btnDefault, &QPushButton::clicked, this, [this] { done(kDefaultResult); });
}

TfrmEditPallet::~TfrmEditPallet() = default;

void TfrmEditPallet::translate(const TEditor &editor) {
  const std::pair<QWidget *, const char *> keyed[] = {
      {lblEP_LineType, "lblEP_LineType"}, {lblEP_Color, "lblEP_Color"},
      {lblEP_Thickness, "lblEP_Thickness"}, {lblEP_Pattern, "lblEP_Pattern"},
      {chkIgnoreInPrinting, "chkIgnoreInPrinting"},
  };
  for (const auto &[widget, key] : keyed) {
    // The widget's object name doubles as its phrase key. An empty translation leaves the built-in
    // caption in place.
    const QString text = editor.tr(QString::fromLatin1(key));
    if (text.isEmpty()) continue;
    if (auto *label = qobject_cast<QLabel *>(widget)) label->setText(text);
    if (auto *check = qobject_cast<QCheckBox *>(widget)) check->setText(text);
  }
}

// Replaces all working copies, so pointers from an earlier selectedPalette call become invalid.
void TfrmEditPallet::setPalletList(const TPaletteList &list) {
  const bool was = FUpdating;
  FUpdating = true;
  // Clearing the combo box can report index -1 while the old copies still exist; selectedPalette
  // then gives null and the handler returns.
  cmbLineTypeNum->clear();
  FPalletList.clear();
  for (const auto &palette : list) {
    auto copy = std::make_unique<TDrawPallet>();
    // A copy of its own for each palette keeps edits away from the caller's list, so Cancel has
    // nothing to undo.
    copy->copyFrom(*palette);
    FPalletList.push_back(std::move(copy));
  }
  // The copies must be complete before this loop: adding the first item to an empty combo box
  // makes it current and runs cmbLineTypeNumChange at once. Captions count from 1 and the stored
  // index from 0.
  for (std::size_t i = 0; i < FPalletList.size(); ++i)
    cmbLineTypeNum->addItem(phrase(this, "cmbDim_PalletItem") + QString::number(i + 1), int(i));
  cmbLineTypeNum->setCurrentIndex(FPalletList.empty() ? -1 : 0);
  // The earlier value is put back rather than false. The handler run from inside the loop above
  // does the same, so it leaves the flag true and the rest of this method stays protected.
  FUpdating = was;
}

// OK only closes the dialog; edits reach a list when the caller calls this.
void TfrmEditPallet::copyTo(TPaletteList &list) const { copyPaletteList(FPalletList, list); }

// Null when nothing is selected, as with an empty list; callers have to test for it.
TDrawPallet *TfrmEditPallet::selectedPalette() const {
  const int i = cmbLineTypeNum->currentIndex();
  return i >= 0 && i < static_cast<int>(FPalletList.size()) ? FPalletList[i].get() : nullptr;
}

// Escape and closing the window count as Cancel. Any code other than accepted or rejected is read
// as Default.
TEditPaletteResult TfrmEditPallet::resultOf(int dialogResult) {
  if (dialogResult == QDialog::Accepted) return TEditPaletteResult::OK;
  if (dialogResult == QDialog::Rejected) return TEditPaletteResult::Cancel;
  return TEditPaletteResult::Default;
}

// The order matters: the bar passes the colour to the square, which makes it opaque, and the box
// then takes the square's version. 0x80FF0000 thus ends as 0xFFFF0000 in both. No colorChanged is
// emitted, so the caller must update the palette itself.
void TfrmEditPallet::setControlsColor(TAlphaColor color) {
  ColorPicker1->setColor(color);  // also the linked square
  ColorBox1->setColor(ColorQuad1->color());
}

// Loads the selected copy into the controls. It does not test FUpdating, because setPalletList
// relies on it running while the flag is set.
void TfrmEditPallet::cmbLineTypeNumChange(int) {
  const TDrawPallet *palette = selectedPalette();
  if (!palette) return;
  const bool was = FUpdating;
  // Without the flag, setting the thickness would call updatePallet while the previous palette's
  // pattern is still checked, and that pattern would overwrite the new copy's before the switch
  // reads it.
  FUpdating = true;
  setControlsColor(palette->Color());
  // The box shows one decimal within its range: a stored 6 appears as 5.0, and the copy keeps 6
  // until the next edit writes the controls back.
  nbThickness->setValue(palette->FThickness);
  switch (palette->FDash) {
    case TStrokeDash::Solid: rbSolid->setChecked(true); break;
    case TStrokeDash::Dash: rbDash->setChecked(true); break;
    case TStrokeDash::Dot: rbDot->setChecked(true); break;
    case TStrokeDash::DashDot: rbDashDot->setChecked(true); break;
    // Any other dash value also shows as Dash-Dot-Dot; loading alone does not change the copy.
    default: rbDashDotDot->setChecked(true); break;
  }
  chkIgnoreInPrinting->setChecked(palette->FIgnoreInPrinting);
  updateColorValues();
  FUpdating = was;
  // updatePallet was blocked during the load, so the sample has to be repainted here.
  pbExample->update();
}

// Writes every control into the selected copy, whichever one changed, so the controls must already
// hold that copy's values. updateColorText also refreshes the channel boxes and the hex text.
void TfrmEditPallet::updatePallet(bool updateColorText) {
  if (FUpdating) return;
  TDrawPallet *palette = selectedPalette();
  if (!palette) return;
  palette->setColor(ColorBox1->color());
  palette->FThickness = float(nbThickness->value());
  palette->FDash = dashOfChoice(rbSolid->isChecked(), rbDash->isChecked(), rbDot->isChecked(), rbDashDot->isChecked(),
                               rbDashDotDot->isChecked(), palette->FDash);
  palette->FIgnoreInPrinting = chkIgnoreInPrinting->isChecked();
  if (updateColorText) updateColorValues();
  pbExample->update();
}

// 0xFF3366CC fills R, G and B with 51, 102 and 204. withHexText is false while the user types in
// the hex field, since replacing its text would disturb the typing.
void TfrmEditPallet::updateColorValues(bool withHexText) {
  const TAlphaColor c = ColorBox1->color();
  nbPaletteR->setValue(int((c >> 16) & 0xFF));
  nbPaletteG->setValue(int((c >> 8) & 0xFF));
  nbPaletteB->setValue(int(c & 0xFF));
  if (withHexText) edColor->setText(colorToHexText(c));
}

void TfrmEditPallet::edColorChange(const QString &text) {
  if (FUpdating) return;
  TAlphaColor color = 0;
  // Text that does not parse, such as a half-typed value, changes nothing, and neither does a
  // colour the square already shows.
  if (!hexTextToColor(text, color) || color == ColorQuad1->color()) return;
  setControlsColor(color);
  // setControlsColor emits nothing, so the copy is updated explicitly; true here would rewrite the
  // text being typed.
  updatePallet(false);
  // The R, G and B boxes show the typed colour; the hex text is left as typed.
  updateColorValues(false);
}

}  // namespace quillon
