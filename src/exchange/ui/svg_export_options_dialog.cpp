/*
 * Builds the options window for the SVG and DXF exports and carries a record of choices into its
 * controls and back. execute() fills the controls through setValues(), runs the window modally and
 * copies values() into the caller's record only when the user accepts. The dot size passes through
 * in millimetres, while the box may show it in the editor's length unit. An event filter on that
 * box and on its inner text field handles the selecting click and Enter, and the R14 button
 * decides whether the y inversion can be changed.
 */
#include "exchange/ui/svg_export_options_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/editor.h"
#include "shell/expression_parser.h"
#include "shell/setting_ranges.h"
#include "shell/ui/dialog_texts.h"
#include "shell/ui/length_dialog.h"
#include "shell/ui/number_box.h"
#include "shell/ui/widget_names.h"
#include "shell/ui/language_ui.h"

namespace quillon {

namespace {

// A number box that lets arithmetic be typed ("0.5*2"); Enter evaluates it.
class TExpressionNumberBox : public TNumberBox {
 public:
  explicit TExpressionNumberBox(QWidget *parent) : TNumberBox(parent, true) {}

  // The base class judges the text first, and only its Invalid verdict is softened. Intermediate
  // lets the user go on typing something like "0.5*2" without the text counting as a finished
  // number. A character outside the pattern, such as "=", is still refused.
  QValidator::State validate(QString &text, int &pos) const override {
    const QValidator::State state = TNumberBox::validate(text, pos);
    if (state != QValidator::Invalid) return state;
    // The pattern tests characters, not syntax, so "2*(" passes here and is judged only when Enter
    // evaluates it. Being static, it is compiled once and not at every keystroke.
    static const QRegularExpression expression(QStringLiteral(R"(^[0-9.,+\-*/^()A-Za-z\s]*$)"));
    return expression.match(text).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
  }
};

}  // namespace

TfrmSVGExportOptions::TfrmSVGExportOptions(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSVGExportOptions"));
  setWindowTitle(QStringLiteral("SVG/DXF Export Options"));
  auto *layout = new QVBoxLayout(this);

  // Stitching holes.
  gbSVG_StitchingHole = named(new QGroupBox(QStringLiteral("Stitching Holes Shape"), this), "gbSVG_StitchingHole");
  auto *holeLayout = new QGridLayout(gbSVG_StitchingHole);
  lblSVG_HoleShape =
      named(new QLabel(QStringLiteral("Stitching hole shape:"), gbSVG_StitchingHole), "lblSVG_HoleShape");
  rbHole_AsIs = named(new QRadioButton(QStringLiteral("Export as is"), gbSVG_StitchingHole), "rbHole_AsIs");
  rbHole_AsDot = named(new QRadioButton(QStringLiteral("Export as dots"), gbSVG_StitchingHole), "rbHole_AsDot");
  // Both hole buttons share the group box as parent, which makes them exclusive: checking one
  // clears the other.
  rbHole_AsDot->setChecked(true);
  lblSVG_Diameter = named(new QLabel(QStringLiteral("Diameter:"), gbSVG_StitchingHole), "lblSVG_Diameter");
  // The field has the base type because the subclass is local to this source; validate() is
  // virtual, so the expression rule still applies through it.
  nbSVGDotRadius = named<TNumberBox>(new TExpressionNumberBox(gbSVG_StitchingHole), "nbSVGDotRadius");
  nbSVGDotRadius->setDecimals(2);
  // The box shows the diameter.
  nbSVGDotRadius->setRange(2.0 * kSVGDotRadius.Min, 2.0 * kSVGDotRadius.Max);
  nbSVGDotRadius->setSingleStep(0.05);
  nbSVGDotRadius->setValue(2.0 * kSVGDotRadius.Default);
  Label5 = named(new QLabel(QStringLiteral("mm"), gbSVG_StitchingHole), "Label5");
  lblSVG_BladeAsLine = named(
      new QLabel(QStringLiteral("If you want to export a stitching hole not a dot but as a line, please set the width "
                                "of the blade to 0(zero)mm in the pricking iron toolbox then each stitching hole will "
                                "be exported as a single line. "),
                 gbSVG_StitchingHole),
      "lblSVG_BladeAsLine");
  lblSVG_BladeAsLine->setWordWrap(true);
  lblSVG_BladeAsLine->setProperty(kNamesLengthUnitProperty, true);  // "0(zero)mm" in the unit shown
  holeLayout->addWidget(lblSVG_HoleShape, 0, 0);
  holeLayout->addWidget(rbHole_AsIs, 0, 1);
  holeLayout->addWidget(rbHole_AsDot, 0, 2);
  holeLayout->addWidget(lblSVG_Diameter, 1, 1);
  auto *sizeRow = new QHBoxLayout;
  sizeRow->addWidget(nbSVGDotRadius);
  sizeRow->addWidget(Label5);
  sizeRow->addStretch();
  holeLayout->addLayout(sizeRow, 1, 2);
  holeLayout->addWidget(lblSVG_BladeAsLine, 2, 0, 1, 3);
  layout->addWidget(gbSVG_StitchingHole);

  // Export options.
  gbSVG_Options = named(new QGroupBox(QStringLiteral("Export Options"), this), "gbSVG_Options");
  auto *optionsLayout = new QVBoxLayout(gbSVG_Options);
  // The lambda uses gbSVG_Options as the parent, so the group box has to be created before the
  // first call.
  auto check = [this](const char *text, const char *name, bool checked) {
    auto *box = named(new QCheckBox(QString::fromLatin1(text), gbSVG_Options), name);
    box->setChecked(checked);
    return box;
  };
  chkSVG_Out_Text = check("Include text shapes to SVG/DXF", "chkSVG_Out_Text", false);
  chkSVG_Out_Template = check("Include repository templates to SVG/DXF", "chkSVG_Out_Template", true);
  chkSVGOPT_ExportOnlySelected =
      check("Export only the selected shapes to SVG/DXF.", "chkSVGOPT_ExportOnlySelected", false);
  chkSVGOPT_DoNotExportHiddenLineType =
      check("Do not export the shapes with hidden line type(s).", "chkSVGOPT_DoNotExportHiddenLineType", true);
  chkDXFExportFlipY = check("Invert Y-Axis when exporting as DXF", "chkDXFExportFlipY", true);
  chkSVGOPT_DoNotOutputStrokeDash = check("Do not include stroke dash information in SVG export",
                                          "chkSVGOPT_DoNotOutputStrokeDash", true);
  for (QCheckBox *box : {chkSVG_Out_Text, chkSVG_Out_Template, chkSVGOPT_ExportOnlySelected,
                         chkSVGOPT_DoNotExportHiddenLineType, chkDXFExportFlipY, chkSVGOPT_DoNotOutputStrokeDash})
    optionsLayout->addWidget(box);
  // Their own parent makes the two DXF versions a group of their own ("dxftype").
  auto *dxfType = new QWidget(gbSVG_Options);
  auto *dxfTypeLayout = new QHBoxLayout(dxfType);
  dxfTypeLayout->setContentsMargins(0, 0, 0, 0);
  rbDxfR12 = named(new QRadioButton(QStringLiteral("DXF R12"), dxfType), "rbDxfR12");
  rbDxfR14 = named(new QRadioButton(QStringLiteral("DXF R14"), dxfType), "rbDxfR14");
  rbDxfR14->setChecked(true);
  dxfTypeLayout->addWidget(rbDxfR12);
  dxfTypeLayout->addWidget(rbDxfR14);
  dxfTypeLayout->addStretch();
  optionsLayout->addWidget(dxfType);
  layout->addWidget(gbSVG_Options);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  Button1 = named(new QPushButton(QStringLiteral("Export"), this), "Button1");
  Button1->setProperty(kPhraseKeyProperty, QStringLiteral("btnLS_Export"));
  Button2 = named(new QPushButton(QStringLiteral("Cancel"), this), "Button2");
  Button2->setProperty(kPhraseKeyProperty, QStringLiteral("btnCancel"));
  // Enter in the dot-size box evaluates it; it must not close the window.
  for (QPushButton *b : {Button1, Button2}) {
    // A push button inside a QDialog is auto-default unless told otherwise, and Enter would then
    // click it. Clearing the default flag alone would not prevent that.
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);
  // accept() makes exec() return Accepted, the one result for which execute() stores the choices.
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  // One size for both exports and every choice: the DXF rows keep their room while the
  // SVG export hides them, and the window is always exactly as large as its contents, so
  // neither a switch between R12 and R14 nor the other export moves the buttons.
  for (QWidget *dxfOnly : std::initializer_list<QWidget *>{rbDxfR12, rbDxfR14, chkDXFExportFlipY}) {
    QSizePolicy policy = dxfOnly->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    // sizePolicy() returned a copy, so the changed policy has no effect until it is set back.
    dxfOnly->setSizePolicy(policy);
  }
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // One connection covers both versions: choosing R12 clears R14, which emits toggled as well.
  connect(rbDxfR14, &QRadioButton::toggled, this, [this] { rbDxfR14Change(); });
  // eventFilter() expects key presses on the box and mouse presses on its inner text field, so the
  // filter is installed on both.
  nbSVGDotRadius->installEventFilter(this);
  nbSVGDotRadius->editor()->installEventFilter(this);
  // R14 was checked before the connection existed, so its effect on the inversion box is applied
  // by hand once.
  rbDxfR14Change();
}

// The controls are children of the window or of widgets inside it, so Qt deletes them with it and
// the raw pointers need no cleanup here.
TfrmSVGExportOptions::~TfrmSVGExportOptions() = default;

void TfrmSVGExportOptions::nbSVGDotRadiusClick() {
  // After the press has placed the cursor.
  QTimer::singleShot(0, nbSVGDotRadius, [box = nbSVGDotRadius] { box->selectAll(); });
}

void TfrmSVGExportOptions::nbSVGDotRadiusKeyDown() {
  try {
    // evaluate() runs before takeTyped(), so when it throws, the box keeps its previous value.
    // With "0.5*2" typed, the number handed to takeTyped() is 1.
    nbSVGDotRadius->takeTyped(nbSVGDotRadius->evaluate(nbSVGDotRadius->editor()->text()));
  } catch (const EExpressionError &e) {
    QMessageBox::critical(this, windowTitle(), QString::fromStdString(e.what()));
  }
}

// Only the enabled state changes. The check mark stays, so going from R12 to R14 and back keeps
// the user's choice, and values() reports it even while the box is disabled.
void TfrmSVGExportOptions::rbDxfR14Change() { chkDXFExportFlipY->setEnabled(!rbDxfR14->isChecked()); }

bool TfrmSVGExportOptions::eventFilter(QObject *watched, QEvent *event) {
  if (watched == nbSVGDotRadius->editor() && event->type() == QEvent::MouseButtonPress) {
    nbSVGDotRadiusClick();
  } else if (watched == nbSVGDotRadius && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Return is the main key and Enter the one on the number pad; Qt reports them as different
    // keys.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // A bad expression is caught inside this call, so the focus moves on in that case too.
      nbSVGDotRadiusKeyDown();
      // Enter leaves the box.
      focusNextChild();
      // Returning true ends the handling of the key, so neither the box nor the dialog sees it.
      return true;
    }
  }
  // The mouse press comes through here too and still reaches the text field, which needs it to
  // place the cursor.
  return QDialog::eventFilter(watched, event);
}

void TfrmSVGExportOptions::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  focusFirstNumberBox(this);
}

void TfrmSVGExportOptions::setValues(const TSVGExportOptionsValues &v) {
  setWindowTitle(v.Caption);
  // Qt ignores unchecking the active button of an exclusive group; it gives way only when another
  // is checked. Going from "as is" to "as dots", the first call does nothing and the second
  // switches both. The DXF pair below works the same way.
  rbHole_AsIs->setChecked(v.rbHole_AsIs);
  rbHole_AsDot->setChecked(v.rbHole_AsDot);
  // The diameter shows in the unit of the window's lengths.
  if (const TEditor *editor = editorOf(this)) {
    const TLengthFormatSettings &format = editor->options().LengthFormatSettings;
    // values() converts back using the box's own unit, so the box has to follow the same format
    // that the value is put in with.
    FollowLengthUnit({nbSVGDotRadius}, format);
    // The number goes in without doubling, although the box shows a diameter. Despite its name,
    // the record's field therefore holds the diameter in millimetres, and values() returns it in
    // that form.
    SetNumberBoxFromMm(v.nbSVGDotRadius, nbSVGDotRadius, format);
  } else {
    // Without an editor there is no unit setting, and the millimetres are shown as they are.
    nbSVGDotRadius->setValue(v.nbSVGDotRadius);
  }
  chkSVG_Out_Text->setChecked(v.chkSVG_Out_Text);
  chkSVG_Out_Template->setChecked(v.chkSVG_Out_Template);
  chkSVGOPT_ExportOnlySelected->setChecked(v.chkSVGOPT_ExportOnlySelected);
  chkSVGOPT_DoNotExportHiddenLineType->setChecked(v.chkSVGOPT_DoNotExportHiddenLineType);
  chkDXFExportFlipY->setChecked(v.chkDXFExportFlipY);
  chkSVGOPT_DoNotOutputStrokeDash->setChecked(v.chkSVGOPT_DoNotOutputStrokeDash);
  rbDxfR12->setChecked(v.rbDxfR12);
  rbDxfR14->setChecked(v.rbDxfR14);
  rbDxfR12->setVisible(v.DxfControlsVisible);
  rbDxfR14->setVisible(v.DxfControlsVisible);
  chkDXFExportFlipY->setVisible(v.DxfControlsVisible);
  // toggled is silent when the version does not change, so the inversion box is brought into line
  // here in any case.
  rbDxfR14Change();
}

TSVGExportOptionsValues TfrmSVGExportOptions::values() const {
  TSVGExportOptionsValues v;
  v.Caption = windowTitle();
  // isHidden() tells whether the button itself was hidden. isVisible() would also be false once
  // the window has closed, which is when execute() reads the values.
  v.DxfControlsVisible = !rbDxfR14->isHidden();
  v.rbHole_AsIs = rbHole_AsIs->isChecked();
  v.rbHole_AsDot = rbHole_AsDot->isChecked();
  // Turns the shown number back into millimetres by the unit the box currently has.
  v.nbSVGDotRadius = GetNumberBoxMm(*nbSVGDotRadius, nbSVGDotRadius->LengthUnit());
  v.chkSVG_Out_Text = chkSVG_Out_Text->isChecked();
  v.chkSVG_Out_Template = chkSVG_Out_Template->isChecked();
  v.chkSVGOPT_ExportOnlySelected = chkSVGOPT_ExportOnlySelected->isChecked();
  v.chkSVGOPT_DoNotExportHiddenLineType = chkSVGOPT_DoNotExportHiddenLineType->isChecked();
  v.chkDXFExportFlipY = chkDXFExportFlipY->isChecked();
  v.chkSVGOPT_DoNotOutputStrokeDash = chkSVGOPT_DoNotOutputStrokeDash->isChecked();
  v.rbDxfR12 = rbDxfR12->isChecked();
  v.rbDxfR14 = rbDxfR14->isChecked();
  return v;
}

bool TfrmSVGExportOptions::execute(TSVGExportOptionsValues &v) {
  setValues(v);
  // On cancel the caller's record stays as it was. The controls keep the abandoned edits until the
  // next setValues() overwrites them.
  if (exec() != QDialog::Accepted) return false;
  v = values();
  return true;
}

}  // namespace quillon
