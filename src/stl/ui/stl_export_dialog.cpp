/*
 * Shows the export options beside a live preview and turns each change into a new build or a new
 * material. Values travel one way through ShowSettings, from the settings file into the controls,
 * and back through SettingsFromControls, which feeds both the builds and the file. The pattern's
 * controls are made with the dialog and the jig's on its first opening; ApplyExportMode then
 * decides which groups are in the column. FShowing marks the time between opening and closing, and
 * change handlers start no build outside it. Closing passes through done, which saves the
 * settings, and the OK button hands the last build to the save flow.
 */
#include "stl/ui/stl_export_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "i18n/multi_lang.h"
#include "render/ui/color_picker.h"
#include "shell/guarded_call.h"
#include "shell/length_units.h"
#include "shell/ui/dialog_texts.h"
#include "shell/ui/number_box.h"
#include "shell/ui/save_file_dialog.h"
#include "shell/ui/widget_names.h"
#include "stl/extrude.h"
#include "stl/stl_export_settings.h"
#include "stl/stl_save.h"
#include "stl/ui/stl_preview_widget.h"

namespace quillon {

namespace {

// The texts of the controls built in code: object name and phrase key.
struct TCodeText {
  // Must equal the object name given in BuildTemplateUI, because ApplyTranslations finds the
  // control by it; a name without a control is passed over.
  const char *Name;
  const char *Key;
};
constexpr TCodeText kTemplateTexts[] = {
    {"FTplToggleGroup", "jig_mode_group"},
    {"rbModePattern", "jig_mode_pattern"},
    {"rbModeJig", "jig_mode_jig"},
    {"gbTplOuter", "jig_outer_group"},
    {"rbTplOuterRectMargin", "jig_outer_rectmargin"},
    {"rbTplOuterRectExplicit", "jig_outer_rectexplicit"},
    {"rbTplOuterPattern", "jig_outer_pattern"},
    {"lblTplOuterMargin", "jig_outer_margin"},
    {"lblTplOuterW", "jig_outer_w"},
    {"lblTplOuterH", "jig_outer_h"},
    {"lblTplOuterR", "jig_outer_r"},
    {"lblTplOuterWarn", "jig_outer_warn"},
    {"gbTplPocket", "jig_pocket_group"},
    {"lblTplTotalHeight", "jig_total_height"},
    {"lblTplPocketGap", "jig_pocket_gap"},
    {"lblTplPocketDepth", "jig_pocket_depth"},
    {"lblTplKeepNested", "jig_keep_nested"},
    {"gbTplFinger", "jig_finger_group"},
    {"chkTplFingerCentroid", "jig_finger_centroid"},
    {"lblTplFingerDiameter", "jig_finger_diameter"},
};

// The designed controls with a text, keyed by their names.
constexpr const char *kDesignedTexts[] = {
    "gbThickness",       "gbEdge",         "lblEdgeTop",  "lblEdgeTopSize",   "lblEdgeBottom",
    "lblEdgeBottomSize", "lblFilletSteps", "gbStitch",        "rbStitchRound",    "rbStitchOriginal",
    "lblStitchDiameter", "gbStitchSizes",  "lblDiamond",      "lblEuropean",      "lblFlat",
    "gbTextEngrave",     "rbEngraveNone",  "rbEngraveTop",    "rbEngraveBottom",  "chkMultiColor",
    "lblEngraveDepth",   "gbMaterialColor", "lblColor",       "lblMaterial",      "btnOK",
    "btnCancel",         "lblViewHint"};

// Whether this display can give the viewport an OpenGL context.
bool openGLAvailable() {
  // Creating a context is tried once per run; the static keeps the answer for later openings.
  static const bool available = [] {
    QOpenGLContext context;
    return context.create();
  }();
  return available;
}

// A label that wraps only where its column leaves it less room than its lines take: it
// asks for its lines unwrapped (a wrapping label asks for a narrow block of text).
class TWrapLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // Measures the text with its own line breaks only, then adds the label's margin on both sides
  // and the contents margins, so a layout with enough room shows it without extra wrapping.
  QSize sizeHint() const override {
    const QMargins m = contentsMargins();
    const QSize lines = fontMetrics().size(0, text()) + QSize(2 * margin(), 2 * margin());
    return lines + QSize(m.left() + m.right(), m.top() + m.bottom());
  }
};

// Covers the three kinds of control the text tables name; for other widgets it does nothing. Radio
// buttons, check boxes and push buttons all pass as QAbstractButton.
void setText(QWidget *w, const QString &text) {
  if (auto *g = qobject_cast<QGroupBox *>(w))
    g->setTitle(text);
  else if (auto *b = qobject_cast<QAbstractButton *>(w))
    b->setText(text);
  else if (auto *l = qobject_cast<QLabel *>(w))
    l->setText(text);
}

}  // namespace

// Gives the export a phrase lookup that goes through phraseOf at the time of the call, so it
// follows a language set later with setMultiLang.
TfrmSTLExportOptions::TfrmSTLExportOptions(QWidget *parent)
    : QDialog(parent), FExport([this](const char *key) { return phraseOf(key); }) {
  setObjectName(QStringLiteral("frmSTLExportOptions"));
  setWindowTitle(phraseOf("frmSTLExportOptions"));
  // The message box and the file question are held as replaceable functions; saveCalls passes on
  // whatever they hold at the time of a save.
  ShowMessage = [this](const QString &, const QString &text) { QMessageBox::information(this, windowTitle(), text); };
  AskSaveFileName = [this](const QString &filter, const QString &suggested) {
    return askSaveFileName(this, windowTitle(), filter, suggested);
  };
  buildControls();
  resize(1180, 720);
}

TfrmSTLExportOptions::~TfrmSTLExportOptions() = default;

// Asks the dictionary in the chosen language first; without a dictionary, or when it answers with
// an empty text, the built-in phrase for the key is used.
QString TfrmSTLExportOptions::phraseOf(const char *key) const {
  if (FMultiLang) {
    const QString text = FMultiLang->getTranslation(FLangID, QString::fromLatin1(key));
    if (!text.isEmpty()) return text;
  }
  return phrase(this, key);
}

// Links both signals of a pattern box to OptionChange, so that a stepped or set number and a typed
// one both lead to a new build. Boxes are wired after their first value is set, which keeps the
// defaults from reporting.
void TfrmSTLExportOptions::wireOption(TNumberBox *box) {
  connect(box, &TNumberBox::numberChanged, this, [this] { guarded(editorUiOf(this), "OptionChange", [this] { OptionChange(); }); });
  connect(box, &TNumberBox::typed, this, [this] { guarded(editorUiOf(this), "OptionChange", [this] { OptionChange(); }); });
}

// As wireOption, but passes the box along: TemplateOptionChange needs the sender to tell a length
// from a change of mode.
void TfrmSTLExportOptions::wireTemplate(TNumberBox *box) {
  const auto run = [this, box] {
    guarded(editorUiOf(this), "TemplateOptionChange", [this, box] { TemplateOptionChange(box); });
  };
  connect(box, &TNumberBox::numberChanged, this, run);
  connect(box, &TNumberBox::typed, this, run);
}

// Creates the pattern's controls, the preview's host and the buttons. The group boxes get a parent
// here but no place in FStack; ApplyExportMode inserts them when the dialog opens. Number boxes
// get a starting value only, as their ranges and units depend on the input and are set in
// FormShow.
void TfrmSTLExportOptions::buildControls() {
  auto *root = new QVBoxLayout(this);
  auto *row = new QHBoxLayout;
  root->addLayout(row, 1);

  // The left column: the mode on top, the groups of settings below it in a scrolling box.
  FColumn = new QWidget(this);
  FColumn->setFixedWidth(545);
  auto *column = new QVBoxLayout(FColumn);
  column->setContentsMargins(0, 0, 0, 0);
  FScroll = new QScrollArea(FColumn);
  FScroll->setObjectName(QStringLiteral("FTplScroll"));
  FScroll->setWidgetResizable(true);
  FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *stackHost = new QWidget(FScroll);
  FStack = new QVBoxLayout(stackHost);
  FStack->setContentsMargins(10, 0, 10, 6);
  FStack->setSpacing(6);
  // The stretch stays the last item, since groups are inserted from index 0 on, and it pushes them
  // to the top of the column.
  FStack->addStretch(1);
  FScroll->setWidget(stackHost);
  column->addWidget(FScroll, 1);
  row->addWidget(FColumn);

  // Makes a right-aligned box without arrows and wires it last, so that setting its value here
  // calls no handler.
  const auto numberBox = [this](QWidget *parent, const char *name, double value) {
    auto *box = named(new TNumberBox(parent), name);
    box->setAlignment(Qt::AlignRight);
    box->setDecimals(1);
    box->setSingleStep(0);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setKeyboardTracking(true);
    box->setExactValue(value);
    box->setFixedWidth(80);
    wireOption(box);
    return box;
  };
  const auto label = [](QWidget *parent, const char *name) { return named(new QLabel(parent), name); };

  gbThickness = named(new QGroupBox(stackHost), "gbThickness");
  {
    auto *l = new QHBoxLayout(gbThickness);
    nbThickness = numberBox(gbThickness, "nbThickness", 2.5);
    l->addWidget(nbThickness);
    l->addStretch(1);
  }

  gbEdge = named(new QGroupBox(stackHost), "gbEdge");
  {
    auto *g = new QGridLayout(gbEdge);
    cmbEdgeTopMode = named(new QComboBox(gbEdge), "cmbEdgeTopMode");
    cmbEdgeBottomMode = named(new QComboBox(gbEdge), "cmbEdgeBottomMode");
    for (QComboBox *c : {cmbEdgeTopMode, cmbEdgeBottomMode}) {
      for (const char *key : kSTLEdgeModeKeys) c->addItem(phraseOf(key));
      // A combo box selects its first item when it is filled; -1 undoes that until ShowSettings
      // sets the stored mode. Both steps come before the connection and so start no build.
      c->setCurrentIndex(-1);
      connect(c, &QComboBox::currentIndexChanged, this,
              [this] { guarded(editorUiOf(this), "OptionChange", [this] { OptionChange(); }); });
    }
    nbEdgeTopSize = numberBox(gbEdge, "nbEdgeTopSize", 0.5);
    nbEdgeBottomSize = numberBox(gbEdge, "nbEdgeBottomSize", 0.5);
    nbFilletSteps = numberBox(gbEdge, "nbFilletSteps", 6);
    // The fillet steps are a count, not a length; for the same reason the box is missing from
    // patternBoxes and its value is not converted between millimetres and inches.
    nbFilletSteps->setHoldsLength(false);
    g->addWidget(label(gbEdge, "lblEdgeTop"), 0, 0);
    g->addWidget(cmbEdgeTopMode, 0, 1);
    g->addWidget(label(gbEdge, "lblEdgeTopSize"), 0, 2);
    g->addWidget(nbEdgeTopSize, 0, 3);
    g->addWidget(label(gbEdge, "lblEdgeBottom"), 1, 0);
    g->addWidget(cmbEdgeBottomMode, 1, 1);
    g->addWidget(label(gbEdge, "lblEdgeBottomSize"), 1, 2);
    g->addWidget(nbEdgeBottomSize, 1, 3);
    g->addWidget(label(gbEdge, "lblFilletSteps"), 2, 0);
    g->addWidget(nbFilletSteps, 2, 1);
    g->setColumnStretch(4, 1);
  }

  gbStitch = named(new QGroupBox(stackHost), "gbStitch");
  {
    auto *g = new QGridLayout(gbStitch);
    rbStitchRound = named(new QRadioButton(gbStitch), "rbStitchRound");
    rbStitchOriginal = named(new QRadioButton(gbStitch), "rbStitchOriginal");
    rbStitchRound->setChecked(true);
    nbStitchDiameter = numberBox(gbStitch, "nbStitchDiameter", 1.6);
    g->addWidget(rbStitchRound, 0, 0);
    g->addWidget(label(gbStitch, "lblStitchDiameter"), 0, 1);
    g->addWidget(nbStitchDiameter, 0, 2);
    g->addWidget(rbStitchOriginal, 1, 0);
    g->setColumnStretch(3, 1);
    gbStitch->setMinimumHeight(100);
    for (QRadioButton *b : {rbStitchRound, rbStitchOriginal})
      connect(b, &QRadioButton::toggled, this, [this](bool on) {
        // Switching a pair makes both buttons emit toggled, one with false and one with true;
        // reacting to the true one alone gives a single rebuild.
        if (on) guarded(editorUiOf(this), "rbStitchRoundChange", [this] { rbStitchRoundChange(); });
      });
  }

  gbStitchSizes = named(new QGroupBox(stackHost), "gbStitchSizes");
  {
    auto *g = new QGridLayout(gbStitchSizes);
    nbDiamondL = numberBox(gbStitchSizes, "nbDiamondL", 2.2);
    nbDiamondW = numberBox(gbStitchSizes, "nbDiamondW", 0.6);
    nbEuropeanL = numberBox(gbStitchSizes, "nbEuropeanL", 2.0);
    nbEuropeanW = numberBox(gbStitchSizes, "nbEuropeanW", 0.25);
    nbFlatL = numberBox(gbStitchSizes, "nbFlatL", 2.0);
    nbFlatW = numberBox(gbStitchSizes, "nbFlatW", 0.3);
    // One row for each blade shape: label, length, a multiplication sign and width.
    const struct {
      const char *label;
      TNumberBox *length, *width;
    } rows[] = {{"lblDiamond", nbDiamondL, nbDiamondW},
                {"lblEuropean", nbEuropeanL, nbEuropeanW},
                {"lblFlat", nbFlatL, nbFlatW}};
    int r = 0;
    for (const auto &sizeRow : rows) {
      g->addWidget(label(gbStitchSizes, sizeRow.label), r, 0);
      g->addWidget(sizeRow.length, r, 1);
      g->addWidget(new QLabel(QStringLiteral("\u00D7"), gbStitchSizes), r, 2);
      g->addWidget(sizeRow.width, r, 3);
      ++r;
    }
    g->setColumnStretch(4, 1);
  }

  gbTextEngrave = named(new QGroupBox(stackHost), "gbTextEngrave");
  {
    auto *g = new QGridLayout(gbTextEngrave);
    auto *side = new QButtonGroup(gbTextEngrave);
    side->setObjectName(QStringLiteral("EngraveSide"));
    rbEngraveNone = named(new QRadioButton(gbTextEngrave), "rbEngraveNone");
    rbEngraveTop = named(new QRadioButton(gbTextEngrave), "rbEngraveTop");
    rbEngraveBottom = named(new QRadioButton(gbTextEngrave), "rbEngraveBottom");
    side->addButton(rbEngraveNone);
    side->addButton(rbEngraveTop);
    side->addButton(rbEngraveBottom);
    chkMultiColor = named(new QCheckBox(gbTextEngrave), "chkMultiColor");
    nbEngraveDepth = numberBox(gbTextEngrave, "nbEngraveDepth", 0.5);
    g->addWidget(rbEngraveNone, 0, 0);
    g->addWidget(rbEngraveTop, 0, 1);
    g->addWidget(rbEngraveBottom, 0, 2);
    g->addWidget(chkMultiColor, 1, 0, 1, 3);
    g->addWidget(label(gbTextEngrave, "lblEngraveDepth"), 2, 0);
    g->addWidget(nbEngraveDepth, 2, 1);
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(rbEngraveNone), static_cast<QAbstractButton *>(rbEngraveTop),
                               static_cast<QAbstractButton *>(rbEngraveBottom), static_cast<QAbstractButton *>(chkMultiColor)})
      connect(b, &QAbstractButton::toggled, this,
              [this] { guarded(editorUiOf(this), "OptionChange", [this] { OptionChange(); }); });
  }

  gbMaterialColor = named(new QGroupBox(stackHost), "gbMaterialColor");
  {
    auto *g = new QGridLayout(gbMaterialColor);
    ColorPanel1 = named(new TColorQuad(gbMaterialColor), "ColorPanel1");
    ColorPanel1Hue = named(new THueBar(gbMaterialColor), "ColorPanel1Hue");
    ColorPanel1Hue->setColorQuad(ColorPanel1);
    ColorPanel1->setFixedSize(120, 90);
    ColorPanel1Hue->setFixedSize(18, 90);
    cbColor = named(new TColorBox(gbMaterialColor), "cbColor");
    cbColor->setFixedSize(60, 22);
    cmbMaterial = named(new QComboBox(gbMaterialColor), "cmbMaterial");
    for (const TSTLMaterialPreset &p : kSTLMaterialPresets) cmbMaterial->addItem(phraseOf(p.Key));
    // Starts with no preset chosen; the index is -1 in that state, and SettingsFromControls stores
    // it as such.
    cmbMaterial->setCurrentIndex(-1);
    g->addWidget(label(gbMaterialColor, "lblColor"), 0, 0);
    g->addWidget(ColorPanel1, 0, 1, 2, 1);
    g->addWidget(ColorPanel1Hue, 0, 2, 2, 1);
    g->addWidget(cbColor, 0, 3);
    g->addWidget(label(gbMaterialColor, "lblMaterial"), 2, 0);
    g->addWidget(cmbMaterial, 2, 1, 1, 3);
    g->setColumnStretch(4, 1);
  }

  // The preview on the right.
  pnlPreview = named(new QWidget(this), "pnlPreview");
  pnlPreview->setFixedWidth(620);
  auto *preview = new QVBoxLayout(pnlPreview);
  preview->setContentsMargins(0, 0, 0, 0);
  lblViewHint = label(pnlPreview, "lblViewHint");
  preview->addWidget(lblViewHint);
  pnlPreviewHost = named(new QWidget(pnlPreview), "pnlPreviewHost");
  auto *host = new QVBoxLayout(pnlPreviewHost);
  host->setContentsMargins(0, 0, 0, 0);
  preview->addWidget(pnlPreviewHost, 1);
  // The viewport fills the host: the camera line gives the host's size, known from its
  // first layout on, before the first build of an opening writes that line.
  pnlPreviewHost->installEventFilter(this);
  row->addWidget(pnlPreview, 1);

  auto *bottom = new QHBoxLayout;
  lblStatus = label(this, "lblStatus");
  lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  bottom->addWidget(lblStatus, 1);
  btnOK = named(new QPushButton(this), "btnOK");
  btnCancel = named(new QPushButton(this), "btnCancel");
  for (QPushButton *b : {btnOK, btnCancel}) {
    // In a QDialog an auto-default button is pressed by the Enter key. Turned off, Enter after
    // typing a number neither saves nor closes.
    b->setAutoDefault(false);
    bottom->addWidget(b);
  }
  root->addLayout(bottom);
  connect(btnOK, &QPushButton::clicked, this, [this] { guarded(editorUiOf(this), "btnOKClick", [this] { btnOKClick(); }); });
  // Cancelling gives up the file, not the options: reject leads to done, which still writes the
  // settings.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ColorPanel1, &TColorQuad::colorChanged, this, [this](TAlphaColor c) {
    // The colour box must be set first, because ColorPanel1Click reads the colour from it and not
    // from the panel.
    cbColor->setColor(c);
    guarded(editorUiOf(this), "ColorPanel1Click", [this] { ColorPanel1Click(); });
  });
  connect(cmbMaterial, &QComboBox::currentIndexChanged, this,
          [this] { guarded(editorUiOf(this), "MaterialPresetChange", [this] { MaterialPresetChange(); }); });

  // The designed texts; ApplyTranslations puts the dictionary's in their place.
  for (const char *name : kDesignedTexts)
    if (auto *w = findChild<QWidget *>(QString::fromLatin1(name))) setText(w, phraseOf(name));
}

// Adds the mode switch and the jig's groups once, on the first opening; later openings return at
// once and reuse the controls. FTplUIBuilt stays false until all of them exist, and the code that
// reads or fills jig controls tests it first.
void TfrmSTLExportOptions::BuildTemplateUI() {
  if (FTplUIBuilt) return;
  QWidget *stackHost = FScroll->widget();
  // The mode switch belongs to the column and not to the scrolled host, so it stays in view while
  // the groups below it scroll.
  FTplToggleGroup = named(new QGroupBox(FColumn), "FTplToggleGroup");
  // At least 50 high, and as high as its title and buttons need, so that no text is cut.
  FTplToggleGroup->setMinimumHeight(50);
  FTplToggleGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  {
    auto *l = new QHBoxLayout(FTplToggleGroup);
    auto *mode = new QButtonGroup(FTplToggleGroup);
    mode->setObjectName(QStringLiteral("STLExportMode"));
    rbModePattern = named(new QRadioButton(FTplToggleGroup), "rbModePattern");
    rbModeJig = named(new QRadioButton(FTplToggleGroup), "rbModeJig");
    mode->addButton(rbModePattern);
    mode->addButton(rbModeJig);
    // One button is checked before the pair is wired further down, so building the switch does not
    // count as a change of mode.
    rbModePattern->setChecked(true);
    l->addWidget(rbModePattern);
    l->addWidget(rbModeJig);
    l->addStretch(1);
  }
  static_cast<QVBoxLayout *>(FColumn->layout())->insertWidget(0, FTplToggleGroup);

  // A jig box with the range and default of its length.
  const auto numberBox = [this](QWidget *parent, const char *name, const TSTLNumberRange &length) {
    auto *box = named(new TNumberBox(parent, false), name);
    box->setAlignment(Qt::AlignRight);
    box->setDecimals(1);
    box->setRange(length.Min, length.Max);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setFixedWidth(80);
    // Field is a pointer to a member, read from a freshly made settings object, so a box's default
    // and the struct's default cannot drift apart.
    box->setExactValue(TSTLExportSettings().*length.Field);
    wireTemplate(box);
    return box;
  };
  // A check box reports both ways and a radio button only when it is switched on, which gives one
  // call for each change of a group.
  const auto wireButton = [this](QAbstractButton *b) {
    connect(b, &QAbstractButton::toggled, this, [this, b](bool on) {
      // Of a radio pair only the one switched on reports.
      if (!on && qobject_cast<QRadioButton *>(b)) return;
      guarded(editorUiOf(this), "TemplateOptionChange", [this, b] { TemplateOptionChange(b); });
    });
  };
  // The jig's labels wrap where a language's text is wider than the column leaves them.
  const auto label = [](QWidget *parent, const char *name) -> QLabel * {
    auto *l = named(new TWrapLabel(parent), name);
    l->setWordWrap(true);
    return l;
  };

  gbTplOuter = named(new QGroupBox(stackHost), "gbTplOuter");
  gbTplOuter->setMinimumHeight(184);
  {
    auto *g = new QGridLayout(gbTplOuter);
    auto *outer = new QButtonGroup(gbTplOuter);
    rbTplOuterRectMargin = named(new QRadioButton(gbTplOuter), "rbTplOuterRectMargin");
    rbTplOuterRectExplicit = named(new QRadioButton(gbTplOuter), "rbTplOuterRectExplicit");
    rbTplOuterPattern = named(new QRadioButton(gbTplOuter), "rbTplOuterPattern");
    rbTplOuterRectMargin->setChecked(true);
    for (QRadioButton *b : {rbTplOuterRectMargin, rbTplOuterRectExplicit, rbTplOuterPattern}) {
      outer->addButton(b);
      wireButton(b);
    }
    lblTplOuterMargin = label(gbTplOuter, "lblTplOuterMargin");
    lblTplOuterW = label(gbTplOuter, "lblTplOuterW");
    lblTplOuterH = label(gbTplOuter, "lblTplOuterH");
    lblTplOuterR = label(gbTplOuter, "lblTplOuterR");
    // The indices are positions in kSTLJigLengths: 0 to 3 in this group, 4 to 6 in the pocket
    // group and 7 for the finger hole. Reordering that table gives boxes the range and default of
    // another length.
    nbTplOuterMargin = numberBox(gbTplOuter, "nbTplOuterMargin", kSTLJigLengths[0]);
    nbTplOuterW = numberBox(gbTplOuter, "nbTplOuterW", kSTLJigLengths[1]);
    nbTplOuterH = numberBox(gbTplOuter, "nbTplOuterH", kSTLJigLengths[2]);
    nbTplOuterR = numberBox(gbTplOuter, "nbTplOuterR", kSTLJigLengths[3]);
    lblTplOuterWarn = label(gbTplOuter, "lblTplOuterWarn");
    lblTplOuterWarn->setStyleSheet(QStringLiteral("color: #FF8C00;"));
    // One row each: two side by side are wider than the column in some languages.
    g->addWidget(rbTplOuterRectMargin, 0, 0, 1, 5);
    g->addWidget(rbTplOuterRectExplicit, 1, 0, 1, 5);
    g->addWidget(rbTplOuterPattern, 2, 0, 1, 5);
    g->addWidget(lblTplOuterMargin, 3, 0);
    g->addWidget(nbTplOuterMargin, 3, 1);
    g->addWidget(lblTplOuterR, 3, 2);
    g->addWidget(nbTplOuterR, 3, 3);
    g->addWidget(lblTplOuterW, 4, 0);
    g->addWidget(nbTplOuterW, 4, 1);
    g->addWidget(lblTplOuterH, 4, 2);
    g->addWidget(nbTplOuterH, 4, 3);
    g->addWidget(lblTplOuterWarn, 5, 0, 1, 5);
    g->setColumnStretch(4, 1);
  }

  gbTplPocket = named(new QGroupBox(stackHost), "gbTplPocket");
  gbTplPocket->setMinimumHeight(138);
  {
    auto *g = new QGridLayout(gbTplPocket);
    lblTplTotalHeight = label(gbTplPocket, "lblTplTotalHeight");
    lblTplPocketGap = label(gbTplPocket, "lblTplPocketGap");
    lblTplPocketDepth = label(gbTplPocket, "lblTplPocketDepth");
    nbTplTotalHeight = numberBox(gbTplPocket, "nbTplTotalHeight", kSTLJigLengths[4]);
    nbTplPocketGap = numberBox(gbTplPocket, "nbTplPocketGap", kSTLJigLengths[5]);
    nbTplPocketDepth = numberBox(gbTplPocket, "nbTplPocketDepth", kSTLJigLengths[6]);
    // The box's caption is a label beside it that wraps (in some languages it is wider
    // than the column) and ticks the box when clicked, as a box's own caption does.
    chkTplKeepNested = named(new QCheckBox(gbTplPocket), "chkTplKeepNested");
    lblTplKeepNested = label(gbTplPocket, "lblTplKeepNested");
    // A label has no click signal; eventFilter watches for the mouse release and toggles the box.
    lblTplKeepNested->installEventFilter(this);
    wireButton(chkTplKeepNested);
    g->addWidget(lblTplTotalHeight, 0, 0);
    g->addWidget(nbTplTotalHeight, 0, 1);
    g->addWidget(lblTplPocketGap, 1, 0);
    g->addWidget(nbTplPocketGap, 1, 1);
    g->addWidget(lblTplPocketDepth, 2, 0);
    g->addWidget(nbTplPocketDepth, 2, 1);
    auto *nested = new QHBoxLayout;
    nested->addWidget(chkTplKeepNested, 0, Qt::AlignTop);
    nested->addWidget(lblTplKeepNested, 1);
    g->addLayout(nested, 3, 0, 1, 3);
    g->setColumnStretch(2, 1);
  }

  gbTplFinger = named(new QGroupBox(stackHost), "gbTplFinger");
  gbTplFinger->setMinimumHeight(80);
  {
    auto *g = new QGridLayout(gbTplFinger);
    chkTplFingerCentroid = named(new QCheckBox(gbTplFinger), "chkTplFingerCentroid");
    chkTplFingerCentroid->setChecked(true);
    wireButton(chkTplFingerCentroid);
    lblTplFingerDiameter = label(gbTplFinger, "lblTplFingerDiameter");
    nbTplFingerDiameter = numberBox(gbTplFinger, "nbTplFingerDiameter", kSTLJigLengths[7]);
    g->addWidget(chkTplFingerCentroid, 0, 0, 1, 3);
    g->addWidget(lblTplFingerDiameter, 1, 0);
    g->addWidget(nbTplFingerDiameter, 1, 1);
    g->setColumnStretch(2, 1);
  }
  // Hidden until ApplyExportMode shows the groups of the current mode.
  for (QGroupBox *g : {gbTplOuter, gbTplPocket, gbTplFinger}) g->hide();
  // The mode buttons are wired last, when the groups that ApplyExportMode moves about have all
  // been made.
  wireButton(rbModePattern);
  wireButton(rbModeJig);
  // Must be set before the next call, since ApplyTranslations skips the jig's texts while it is
  // false.
  FTplUIBuilt = true;
  ApplyTranslations();
}

// ---------------------------------------------------------------------------------------
// Command side

void TfrmSTLExportOptions::setMultiLang(const TMultiLang *multiLang, const QString &langId) {
  // Only the pointer is kept, so the dictionary has to outlive the dialog's use of it. Controls
  // already built keep their old texts until FormShow calls ApplyTranslations.
  FMultiLang = multiLang;
  FLangID = langId;
  // The extrusion warns once per opening when a shape cannot be made solid.
  SetOpenShapeWarning(phraseOf("stl_msg_open_shape_warning").toStdString(), [this](const std::string &text) {
    ShowMessage(QStringLiteral("stl_msg_open_shape_warning"), QString::fromStdString(text));
  });
}

// Has to come before ShowModal: FormShow takes the unit from this input, and the first build
// starts there.
void TfrmSTLExportOptions::SetupForExport(const TSTLExportInput &input) { FExport.SetupForExport(input); }

void TfrmSTLExportOptions::ShowModal() { exec(); }

// Runs FormShow once per opening. A spontaneous show comes from the window system, as when a
// minimised window is restored, and must not reload the settings over what the user has entered.
void TfrmSTLExportOptions::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (event->spontaneous() || FShowing) return;
  // Set before FormShow, so the change handlers are already live while it runs; FormShow and
  // ShowSettings therefore block the signals of the controls they fill.
  FShowing = true;
  guarded(editorUiOf(this), "FormShow", [this] { FormShow(); });
}

// Only listens: events go on to the base class, so the watched widgets still handle them as usual.
bool TfrmSTLExportOptions::eventFilter(QObject *watched, QEvent *event) {
  if (watched == pnlPreviewHost && event->type() == QEvent::Resize) FExport.SetViewportSize(pnlPreviewHost->size());
  // The caption follows the state of its box: while the box is disabled a click on the text
  // changes nothing.
  if (watched == lblTplKeepNested && event->type() == QEvent::MouseButtonRelease && chkTplKeepNested->isEnabled())
    chkTplKeepNested->toggle();
  return QDialog::eventFilter(watched, event);
}

// Accepting and rejecting both end here, so the settings are kept either way. They are read from
// the controls before the base class closes the window.
void TfrmSTLExportOptions::done(int result) {
  guarded(editorUiOf(this), "FormClose", [this] { FormClose(); });
  // From here on change handlers start no build, and the next show counts as a new opening.
  FShowing = false;
  QDialog::done(result);
}

// FormShow pairs these boxes with kSTLPatternLengths by index, so both must keep the same order
// and length.
QList<TNumberBox *> TfrmSTLExportOptions::patternBoxes() const {
  return {nbThickness, nbEdgeTopSize, nbEdgeBottomSize, nbStitchDiameter, nbDiamondL, nbDiamondW,
          nbEuropeanL, nbEuropeanW,   nbFlatL,          nbFlatW,          nbEngraveDepth};
}

// The boxes in the order of the kSTLJigLengths entries they were built from, 0 to 7.
QList<TNumberBox *> TfrmSTLExportOptions::jigBoxes() const {
  return {nbTplOuterMargin, nbTplOuterW, nbTplOuterH, nbTplOuterR, nbTplTotalHeight, nbTplPocketGap, nbTplPocketDepth,
          nbTplFingerDiameter};
}

// Prepares one opening, and the order matters. The jig's controls must exist and the units and
// ranges must be set before LoadSettings puts values into the boxes; the viewport is there before
// ApplyExportMode runs the first build, whose meshes it is told about.
void TfrmSTLExportOptions::FormShow() {
  FExport.BeginOpening();
  BuildTemplateUI();
  // The pattern's lengths show in the user's unit: millimetres with one decimal, inches
  // with three, the ranges converted.
  const bool inch = FExport.Input().UnitMode == umIN;
  const QList<TNumberBox *> boxes = patternBoxes();
  for (int i = 0; i < boxes.size(); ++i) {
    const TSTLNumberRange &range = kSTLPatternLengths[i];
    // A narrower range can change the value a box holds from the last opening; blocked, that
    // change starts no build before the settings are loaded.
    const QSignalBlocker quiet(boxes[i]);
    boxes[i]->SetLengthUnit(inch ? umIN : umMM);
    boxes[i]->setDecimals(inch ? 3 : 1);
    boxes[i]->setRange(inch ? MmToInch(range.Min) : range.Min, inch ? MmToInch(range.Max) : range.Max);
  }
  {
    // Whole numbers with a range of their own, the same in both units.
    const QSignalBlocker quiet(nbFilletSteps);
    nbFilletSteps->setDecimals(0);
    nbFilletSteps->setRange(kSTLFilletStepsMin, kSTLFilletStepsMax);
  }
  LoadSettings();
  ApplyTranslations();
  // The settings were loaded with signals blocked, so rbStitchRoundChange has not run and the
  // state of the slit sizes is brought up to date here.
  gbStitchSizes->setEnabled(rbStitchOriginal->isChecked());
  // Both the viewport and the missing-OpenGL flag last from one opening to the next, so neither
  // the viewport nor the notice is made twice.
  if (!FViewport && !FNoOpenGL && !openGLAvailable()) {
    // Without OpenGL the window would fail to show a viewport at all: the builds, the
    // status line and saving work the same, only the picture is missing.
    FNoOpenGL = true;
    auto *notice = named(new QLabel(phraseOf("lblNoPreview"), pnlPreviewHost), "lblNoPreview");
    notice->setAlignment(Qt::AlignCenter);
    pnlPreviewHost->layout()->addWidget(notice);
  }
  if (!FViewport && !FNoOpenGL) {
    FViewport = new TSTLPreviewWidget(FExport.Scene(), pnlPreviewHost);
    pnlPreviewHost->layout()->addWidget(FViewport);
    // Turning the view needs no build; only the status line is written again.
    FViewport->OnCameraMoved = [this] {
      FExport.ShowCameraStatus();
      lblStatus->setText(FExport.Status());
    };
  }
  // ShowSettings sets the colour box and the panel but not the hue bar, and its blocked signals
  // reach no handler. The bar and the material are therefore set by hand from the loaded values.
  ColorPanel1Hue->setColor(cbColor->color());
  FExport.ApplyMaterial(cbColor->color(), cmbMaterial->currentIndex());
  // Arranges the groups for the loaded mode and runs the first build, whose outcome the next test
  // asks about.
  ApplyExportMode();
  // FormShow runs inside the show event. The zero timer puts the message and the closing off until
  // the event loop is back, when the window is up; it may have been closed by then, hence the test
  // for visibility.
  if (FExport.NoClosedShapes())
    QTimer::singleShot(0, this, [this] {
      guarded(editorUiOf(this), "FormShow", [this] {
        if (!isVisible()) return;
        ShowMessage(QStringLiteral("stl_msg_no_closed_shapes"), phraseOf("stl_msg_no_closed_shapes"));
        reject();
      });
    });
}

void TfrmSTLExportOptions::FormClose() { SaveSettings(); }

// ---------------------------------------------------------------------------------------
// Settings

TSTLExportSettings TfrmSTLExportOptions::SettingsFromControls() const {
  // Starts from the struct's defaults, so the jig's fields still hold usable values when the jig's
  // controls have not been built. Lengths come out in millimetres whatever unit the boxes show.
  TSTLExportSettings s;
  const TUnitMode unit = FExport.Input().UnitMode;
  const auto mm = [unit](const TNumberBox *box) { return GetNumberBoxMm(*box, unit); };
  s.Thickness = mm(nbThickness);
  s.EdgeTopMode = cmbEdgeTopMode->currentIndex();
  s.EdgeTopSize = mm(nbEdgeTopSize);
  s.EdgeBottomMode = cmbEdgeBottomMode->currentIndex();
  s.EdgeBottomSize = mm(nbEdgeBottomSize);
  // Read as millimetres so that no inch conversion touches the count, then rounded to a whole
  // number.
  s.FilletSteps = int(std::lround(GetNumberBoxMm(*nbFilletSteps, umMM)));
  s.StitchAsRound = rbStitchRound->isChecked();
  s.StitchDiameter = mm(nbStitchDiameter);
  s.DiamondL = mm(nbDiamondL);
  s.DiamondW = mm(nbDiamondW);
  s.EuropeanL = mm(nbEuropeanL);
  s.EuropeanW = mm(nbEuropeanW);
  s.FlatL = mm(nbFlatL);
  s.FlatW = mm(nbFlatW);
  s.Color = cbColor->color();
  s.MaterialPreset = cmbMaterial->currentIndex();
  // No engraving is what remains when neither side is checked, so rbEngraveNone itself is not
  // asked.
  s.EngraveSide = rbEngraveTop->isChecked()      ? TSTLEngraveSide::Top
                  : rbEngraveBottom->isChecked() ? TSTLEngraveSide::Bottom
                                                 : TSTLEngraveSide::None;
  s.MultiColorPrint = chkMultiColor->isChecked();
  s.EngraveDepth = mm(nbEngraveDepth);
  if (FTplUIBuilt) {
    // The jig's boxes do not follow the user's unit, so their numbers are taken as millimetres
    // even when the pattern's boxes show inches.
    const auto plain = [](const TNumberBox *box) { return GetNumberBoxMm(*box, umMM); };
    s.TemplateMode = rbModeJig->isChecked();
    // The rectangle with a margin is the fallback when neither of the other two outlines is
    // checked.
    s.OuterMode = rbTplOuterRectExplicit->isChecked() ? TSTLTemplateOuterMode::omRectExplicit
                  : rbTplOuterPattern->isChecked()    ? TSTLTemplateOuterMode::omPatternOffset
                                                      : TSTLTemplateOuterMode::omRectMargin;
    s.OuterMargin = plain(nbTplOuterMargin);
    s.OuterWidth = plain(nbTplOuterW);
    s.OuterHeight = plain(nbTplOuterH);
    s.OuterCornerR = plain(nbTplOuterR);
    s.TotalHeight = plain(nbTplTotalHeight);
    s.PocketGap = plain(nbTplPocketGap);
    s.PocketDepth = plain(nbTplPocketDepth);
    s.FingerAtCentroid = chkTplFingerCentroid->isChecked();
    s.FingerDiameter = plain(nbTplFingerDiameter);
    s.KeepNestedContours = chkTplKeepNested->isChecked();
  }
  return s;
}

// The counterpart of SettingsFromControls: a field added to one needs its line in the other, or it
// is lost between the file and the controls.
void TfrmSTLExportOptions::ShowSettings(const TSTLExportSettings &s) {
  // Filling the controls is no change of the user's: no build runs meanwhile.
  QList<QObject *> controls;
  for (QWidget *w : findChildren<QWidget *>()) controls << w;
  // The blockers last until the function returns. Nothing that normally follows from a signal
  // happens meanwhile, so controls that depend on each other are each set explicitly.
  std::vector<std::unique_ptr<QSignalBlocker>> quiet;
  for (QObject *o : controls) quiet.push_back(std::make_unique<QSignalBlocker>(o));

  const bool inch = FExport.Input().UnitMode == umIN;
  // Settings hold millimetres; in inch mode 25.4 is shown as 1.
  const auto show = [inch](TNumberBox *box, double mm) { box->setExactValue(inch ? MmToInch(mm) : mm); };
  show(nbThickness, s.Thickness);
  // The combo box has three modes, 0 to 2. A stored 3 or -2 becomes -1, which shows no selection
  // instead of a wrong one.
  cmbEdgeTopMode->setCurrentIndex(s.EdgeTopMode >= 0 && s.EdgeTopMode < 3 ? s.EdgeTopMode : -1);
  show(nbEdgeTopSize, s.EdgeTopSize);
  cmbEdgeBottomMode->setCurrentIndex(s.EdgeBottomMode >= 0 && s.EdgeBottomMode < 3 ? s.EdgeBottomMode : -1);
  show(nbEdgeBottomSize, s.EdgeBottomSize);
  nbFilletSteps->setExactValue(s.FilletSteps);
  // Qt ignores unchecking the checked button of an exclusive pair; it is the call with true that
  // moves the mark. Setting both buttons makes this work for either value.
  rbStitchRound->setChecked(s.StitchAsRound);
  rbStitchOriginal->setChecked(!s.StitchAsRound);
  show(nbStitchDiameter, s.StitchDiameter);
  show(nbDiamondL, s.DiamondL);
  show(nbDiamondW, s.DiamondW);
  show(nbEuropeanL, s.EuropeanL);
  show(nbEuropeanW, s.EuropeanW);
  show(nbFlatL, s.FlatL);
  show(nbFlatW, s.FlatW);
  cbColor->setColor(s.Color);
  // With signals blocked the panel and the colour box do not follow each other, so both get the
  // colour.
  ColorPanel1->setColor(s.Color);
  cmbMaterial->setCurrentIndex(s.MaterialPreset >= 0 && s.MaterialPreset < cmbMaterial->count() ? s.MaterialPreset : -1);
  // The same holds for this group of three: one of the calls passes true and clears the other two.
  rbEngraveTop->setChecked(s.EngraveSide == TSTLEngraveSide::Top);
  rbEngraveBottom->setChecked(s.EngraveSide == TSTLEngraveSide::Bottom);
  rbEngraveNone->setChecked(s.EngraveSide == TSTLEngraveSide::None);
  chkMultiColor->setChecked(s.MultiColorPrint);
  show(nbEngraveDepth, s.EngraveDepth);
  if (FTplUIBuilt) {
    rbModeJig->setChecked(s.TemplateMode);
    rbModePattern->setChecked(!s.TemplateMode);
    rbTplOuterRectMargin->setChecked(s.OuterMode == TSTLTemplateOuterMode::omRectMargin);
    rbTplOuterRectExplicit->setChecked(s.OuterMode == TSTLTemplateOuterMode::omRectExplicit);
    rbTplOuterPattern->setChecked(s.OuterMode == TSTLTemplateOuterMode::omPatternOffset);
    // Jig lengths go in as they are, without the inch conversion of the pattern's lengths above.
    nbTplOuterMargin->setExactValue(s.OuterMargin);
    nbTplOuterW->setExactValue(s.OuterWidth);
    nbTplOuterH->setExactValue(s.OuterHeight);
    nbTplOuterR->setExactValue(s.OuterCornerR);
    nbTplTotalHeight->setExactValue(s.TotalHeight);
    nbTplPocketGap->setExactValue(s.PocketGap);
    nbTplPocketDepth->setExactValue(s.PocketDepth);
    chkTplFingerCentroid->setChecked(s.FingerAtCentroid);
    nbTplFingerDiameter->setExactValue(s.FingerDiameter);
    chkTplKeepNested->setChecked(s.KeepNestedContours);
  }
}

// Depends on the input's unit mode, so it may run only after SetupForExport; in FormShow it also
// comes after the boxes have their units.
void TfrmSTLExportOptions::LoadSettings() {
  ShowSettings(loadSTLExportSettings(stlExportSettingsPath(), FExport.Input().UnitMode));
}

// Runs on every closing through done, and also from the save flow after a pattern has been
// written. It stores the controls as they stand, including those of the mode not shown.
void TfrmSTLExportOptions::SaveSettings() {
  saveSTLExportSettings(stlExportSettingsPath(), SettingsFromControls(), FExport.Input().UnitMode);
}

// ---------------------------------------------------------------------------------------
// Mode and texts

void TfrmSTLExportOptions::ApplyExportMode() {
  // Takes every group out of the column, puts back those of the chosen mode in their order, then
  // builds that mode's preview. The text and material groups serve both modes and keep their
  // values across a switch.
  if (!FTplUIBuilt) return;
  QWidget *host = FScroll->widget();
  // Painting is held back while the groups move, so the half-filled column does not flicker.
  host->setUpdatesEnabled(false);
  const QList<QGroupBox *> all = {gbThickness, gbEdge,      gbStitch,      gbStitchSizes,  gbTplOuter,
                                  gbTplPocket, gbTplFinger, gbTextEngrave, gbMaterialColor};
  // All groups are removed first, even those that stay, because the shared ones have another
  // position in each mode.
  for (QGroupBox *g : all) {
    g->hide();
    FStack->removeWidget(g);
  }
  const bool jig = rbModeJig->isChecked();
  const QList<QGroupBox *> shown =
      jig ? QList<QGroupBox *>{gbTplOuter, gbTplPocket, gbTplFinger, gbTextEngrave, gbMaterialColor}
          : QList<QGroupBox *>{gbThickness, gbEdge, gbStitch, gbStitchSizes, gbTextEngrave, gbMaterialColor};
  // Inserting from index 0 on keeps the groups above the stretch at the end of the layout.
  int at = 0;
  for (QGroupBox *g : shown) {
    FStack->insertWidget(at++, g);
    g->show();
  }
  host->setUpdatesEnabled(true);
  // Read anew after the switch, so values changed while the other mode was showing take part in
  // this build.
  const TSTLExportSettings s = SettingsFromControls();
  jig ? FExport.RebuildJigPreview(s) : FExport.RebuildPatternPreview(s);
  showMeshAndStatus();
}

// Puts the dictionary's texts on the controls. Without a dictionary the texts set while building
// stay. It runs on each opening and may be repeated, since it changes texts only and keeps the
// selections.
void TfrmSTLExportOptions::ApplyTranslations() {
  if (!FMultiLang) return;
  // Clearing a combo box loses its selection and reports a change. The index is saved and set
  // again under a blocker, so a new language neither alters the choice nor starts a build.
  const auto refill = [](QComboBox *box, const QStringList &items) {
    const QSignalBlocker quiet(box);
    const int index = box->currentIndex();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(index);
  };
  QStringList edges, materials;
  for (const char *key : kSTLEdgeModeKeys) edges << phraseOf(key);
  for (const TSTLMaterialPreset &p : kSTLMaterialPresets) materials << phraseOf(p.Key);
  refill(cmbEdgeTopMode, edges);
  refill(cmbEdgeBottomMode, edges);
  refill(cmbMaterial, materials);
  // The designed texts and the caption, each keyed by its control's name.
  setWindowTitle(phraseOf("frmSTLExportOptions"));
  for (const char *name : kDesignedTexts)
    if (auto *w = findChild<QWidget *>(QString::fromLatin1(name))) setText(w, phraseOf(name));
  if (!FTplUIBuilt) return;
  for (const TCodeText &t : kTemplateTexts)
    if (auto *w = findChild<QWidget *>(QString::fromLatin1(t.Name))) {
      // Asks the dictionary directly, without the fallback of phraseOf: a missing translation
      // leaves the control's present text alone.
      const QString text = FMultiLang->getTranslation(FLangID, QString::fromLatin1(t.Key));
      if (!text.isEmpty()) setText(w, text);
    }
}

// ---------------------------------------------------------------------------------------
// Change handlers

void TfrmSTLExportOptions::showMeshAndStatus() {
  // Without OpenGL there is no viewport to tell, and the status line alone shows the result of the
  // build.
  if (FViewport) FViewport->meshesChanged();
  lblStatus->setText(FExport.Status());
}

// Called for any change of a pattern control or of the engraving, which both modes share, so the
// current mode decides which preview is rebuilt. It does nothing while the dialog is closed or
// while the export reports an update in progress.
void TfrmSTLExportOptions::OptionChange() {
  if (!FShowing || FExport.InUpdate()) return;
  const TSTLExportSettings s = SettingsFromControls();
  (FTplUIBuilt && rbModeJig->isChecked()) ? FExport.RebuildJigPreview(s) : FExport.RebuildPatternPreview(s);
  showMeshAndStatus();
}

// The slit sizes are enabled for original holes and disabled for round ones, even when no build
// follows.
void TfrmSTLExportOptions::rbStitchRoundChange() {
  gbStitchSizes->setEnabled(rbStitchOriginal->isChecked());
  if (!FShowing) return;
  // The stitch group is on view only in pattern mode, so the pattern is rebuilt without asking for
  // the mode.
  FExport.RebuildPatternPreview(SettingsFromControls());
  showMeshAndStatus();
}

// Handles the mode switch and the jig's own controls, told apart by the sender.
void TfrmSTLExportOptions::TemplateOptionChange(QObject *sender) {
  if (!FShowing || FExport.InUpdate()) return;
  // A change of mode needs other groups as well as another build, and ApplyExportMode does both.
  if (sender == rbModePattern || sender == rbModeJig) {
    ApplyExportMode();
    return;
  }
  // In pattern mode a jig control has no effect on the picture; its value is read when the jig is
  // next built.
  if (!rbModeJig->isChecked()) return;
  FExport.RebuildJigPreview(SettingsFromControls());
  showMeshAndStatus();
}

// Gives the preset's colour to all three colour controls, then applies colour and preset together.
void TfrmSTLExportOptions::MaterialPresetChange() {
  const int index = cmbMaterial->currentIndex();
  // The index is -1 when nothing is selected; the table is not read then and the present colour
  // stays.
  if (index >= 0 && index < int(std::size(kSTLMaterialPresets))) {
    const std::uint32_t color = kSTLMaterialPresets[index].Color;
    cbColor->setColor(color);
    ColorPanel1->setColor(color);
    ColorPanel1Hue->setColor(color);
  }
  ColorPanel1Click();
}

// A new colour or material changes how the meshes look and not their shape, so the scene's
// material is replaced and the viewport repainted without a build.
void TfrmSTLExportOptions::ColorPanel1Click() {
  FExport.ApplyMaterial(cbColor->color(), cmbMaterial->currentIndex());
  if (FViewport) FViewport->update();
}

// ---------------------------------------------------------------------------------------
// Saving

void TfrmSTLExportOptions::btnOKClick() {
  // The mode on view decides what is saved, and the last build belongs to it, because a switch of
  // mode rebuilds at once.
  if (FTplUIBuilt && rbModeJig->isChecked())
    SaveJigSTL();
  else
    SavePatternSTL();
}

// Put together anew for each save, so it carries the functions ShowMessage and AskSaveFileName
// hold at that moment.
TSTLSaveCalls TfrmSTLExportOptions::saveCalls() {
  return {ShowMessage, AskSaveFileName, [this](const char *key) { return phraseOf(key); }, [this] { SaveSettings(); }};
}

// Closes the dialog only after a file was written. With no mesh or a cancelled file question the
// result is false and the dialog stays open; an exception skips the closing too.
void TfrmSTLExportOptions::SavePatternSTL() {
  if (FSave.SavePatternSTL(FExport, chkMultiColor->isChecked(), saveCalls())) accept();
}

// The save flow writes no settings for a jig; they are kept all the same when accept closes the
// dialog through done.
void TfrmSTLExportOptions::SaveJigSTL() {
  if (FSave.SaveJigSTL(FExport, chkMultiColor->isChecked(), saveCalls())) accept();
}

}  // namespace quillon
