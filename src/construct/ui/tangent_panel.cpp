/*
 * Floats a small panel of options over the drawing box while the tangent tool is on. The tool's
 * Panel values are the shared state: optionsChanged() writes the controls into them and updates
 * the tool, and syncFromTool() shows or hides the panel and copies the mode and the enabled flags
 * back. FSyncing keeps that copying back from counting as a user's choice. The panel gets its
 * place when it opens, clear of the banners where there is room, and a left drag can then move it.
 */
#include "construct/ui/tangent_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "construct/tangent_scene_tool.h"
#include "render/paint.h"
#include "shell/editor.h"
#include "shell/guarded_call.h"
#include "shell/ui/language_ui.h"

namespace quillon {

namespace {

// The size is fixed in the constructor, so width() and height() are already right when
// placeOverDrawingBox() uses them before the first show().
constexpr int kPanelWidth = 346;
constexpr int kPanelHeight = 242;
constexpr int kTitleHeight = 34;
// The gap kept between the panel and the drawing box's edges.
constexpr int kMargin = 8;
// The canvas's banners: their font size, the frame around a text and the most a row adds
// to its text's height.
constexpr int kBannerFontPixels = 15;
constexpr int kBannerFrame = 4;
constexpr int kBannerRowGap = 6;

}  // namespace

// The panel is a sibling of the drawing box, not its child. Both therefore use the same parent
// coordinates, which placeOverDrawingBox() relies on, and raise() is needed to bring the panel in
// front. The drawing box must already have its parent when this runs.
TTangentPanel::TTangentPanel(TEditor &editor, QWidget *drawingBox)
    : QFrame(drawingBox->parentWidget()), FEditor(editor), FDrawingBox(drawingBox) {
  // The style sheet below selects by object name, so renaming this widget, the title bar or the
  // close button means changing its selectors too.
  setObjectName(QStringLiteral("LayoutTangent"));
  setFixedSize(kPanelWidth, kPanelHeight);
  setStyleSheet(QStringLiteral(
      "#LayoutTangent { background-color: rgba(43, 43, 43, 221); border-radius: 10px; }"
      "#LayoutTangent QLabel, #LayoutTangent QRadioButton, #LayoutTangent QCheckBox, #LayoutTangent QGroupBox"
      " { color: white; background: transparent; }"
      "#rectTG_Top { background-color: #3A3A3A; border-top-left-radius: 10px; border-top-right-radius: 10px; }"
      "#spdTG_Close { color: white; background: transparent; border: none; font-weight: bold; }"
      // The default indicators are dark on the dark background: light outlines, a filled
      // mark when on, dimmed when disabled.
      "#LayoutTangent QCheckBox::indicator, #LayoutTangent QRadioButton::indicator"
      " { width: 11px; height: 11px; border: 1px solid #C8C8C8; background: #2B2B2B; }"
      "#LayoutTangent QRadioButton::indicator { border-radius: 6px; }"
      "#LayoutTangent QCheckBox::indicator { border-radius: 2px; }"
      "#LayoutTangent QCheckBox::indicator:checked, #LayoutTangent QRadioButton::indicator:checked"
      " { background: #4FC3F7; border-color: #4FC3F7; }"
      "#LayoutTangent QCheckBox:disabled { color: #808080; }"
      "#LayoutTangent QCheckBox::indicator:disabled { border-color: #606060; }"
      "#LayoutTangent QCheckBox::indicator:checked:disabled { background: #406070; border-color: #406070; }"));
  auto *shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(16);
  shadow->setOffset(0, 3);
  setGraphicsEffect(shadow);

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 8);
  column->setSpacing(4);

  rectTG_Top = new QWidget(this);
  rectTG_Top->setObjectName(QStringLiteral("rectTG_Top"));
  rectTG_Top->setAttribute(Qt::WA_StyledBackground);
  rectTG_Top->setFixedHeight(kTitleHeight);
  auto *title = new QHBoxLayout(rectTG_Top);
  title->setContentsMargins(10, 0, 2, 0);
  lblTG_Caption = new QLabel(phrase("chkTangentCircleMode"), rectTG_Top);
  lblTG_Caption->setObjectName(QStringLiteral("lblTG_Caption"));
  lblTG_Caption->setProperty(kPhraseKeyProperty, QStringLiteral("chkTangentCircleMode"));
  // The caption fills most of the title bar. Letting the pointer through it means that a press on
  // the text can still start a drag.
  lblTG_Caption->setAttribute(Qt::WA_TransparentForMouseEvents);
  spdTG_Close = new QToolButton(rectTG_Top);
  spdTG_Close->setObjectName(QStringLiteral("spdTG_Close"));
  spdTG_Close->setText(QStringLiteral("X"));
  spdTG_Close->setFixedSize(32, 30);
  title->addWidget(lblTG_Caption, 1);
  title->addWidget(spdTG_Close);
  column->addWidget(rectTG_Top);

  auto *body = new QVBoxLayout;
  body->setContentsMargins(12, 2, 12, 0);
  body->setSpacing(4);
  column->addLayout(body, 1);

  // The mode and the filter have separate groups, so picking a filter does not clear the mode.
  auto *modes = new QButtonGroup(this);
  rbTG_TangentCircle = new QRadioButton(phrase("rbTG_TangentCircle"), this);
  rbTG_TangentCircle->setObjectName(QStringLiteral("rbTG_TangentCircle"));
  rbTG_CommonTangent = new QRadioButton(phrase("rbTG_CommonTangent"), this);
  rbTG_CommonTangent->setObjectName(QStringLiteral("rbTG_CommonTangent"));
  modes->addButton(rbTG_TangentCircle);
  modes->addButton(rbTG_CommonTangent);
  // Checked while no signal is connected yet: optionsChanged() reads the filter buttons and check
  // boxes, which do not exist at this point.
  rbTG_TangentCircle->setChecked(true);
  body->addWidget(rbTG_TangentCircle);
  body->addWidget(rbTG_CommonTangent);

  // A widget of its own, so that syncFromTool() can hide the filter and both check boxes in one
  // step.
  LayoutTangentCircle2 = new QWidget(this);
  LayoutTangentCircle2->setObjectName(QStringLiteral("LayoutTangentCircle2"));
  auto *circleOptions = new QVBoxLayout(LayoutTangentCircle2);
  circleOptions->setContentsMargins(0, 0, 0, 0);
  auto *inOut = new QGroupBox(phrase("gbTG_InOut"), LayoutTangentCircle2);
  inOut->setObjectName(QStringLiteral("gbTG_InOut"));
  auto *inOutRow = new QHBoxLayout(inOut);
  auto *filters = new QButtonGroup(this);
  rbTG_InscribedCircles = new QRadioButton(phrase("rbTG_InscribedCircles"), inOut);
  rbTG_InscribedCircles->setObjectName(QStringLiteral("rbTG_InscribedCircles"));
  rbTG_CircumscribedCircles = new QRadioButton(phrase("rbTG_CircumscribedCircles"), inOut);
  rbTG_CircumscribedCircles->setObjectName(QStringLiteral("rbTG_CircumscribedCircles"));
  rbTG_BothCircles = new QRadioButton(phrase("rbTG_BothCircles"), inOut);
  rbTG_BothCircles->setObjectName(QStringLiteral("rbTG_BothCircles"));
  for (QRadioButton *b : {rbTG_InscribedCircles, rbTG_CircumscribedCircles, rbTG_BothCircles}) {
    filters->addButton(b);
    inOutRow->addWidget(b);
  }
  rbTG_BothCircles->setChecked(true);
  circleOptions->addWidget(inOut);
  chkTG_ArcMode = new QCheckBox(phrase("chkTG_ArcMode"), LayoutTangentCircle2);
  chkTG_ArcMode->setObjectName(QStringLiteral("chkTG_ArcMode"));
  chkTG_SymmetryMode = new QCheckBox(phrase("chkTG_SymmetryMode"), LayoutTangentCircle2);
  chkTG_SymmetryMode->setObjectName(QStringLiteral("chkTG_SymmetryMode"));
  circleOptions->addWidget(chkTG_ArcMode);
  circleOptions->addWidget(chkTG_SymmetryMode);
  body->addWidget(LayoutTangentCircle2);
  body->addStretch(1);

  for (QRadioButton *b : {rbTG_TangentCircle, rbTG_CommonTangent, rbTG_InscribedCircles, rbTG_CircumscribedCircles,
                          rbTG_BothCircles})
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      // A new choice in a group toggles two buttons, the old one off and the new one on. Reacting
      // to the second alone updates the tool once.
      if (on) optionsChanged();
    });
  for (QCheckBox *c : {chkTG_ArcMode, chkTG_SymmetryMode})
    connect(c, &QCheckBox::toggled, this, [this] { optionsChanged(); });
  // Closing goes through the tool rather than hide(): as long as the tangent mode is on, the next
  // syncFromTool() would show the panel again.
  connect(spdTG_Close, &QToolButton::clicked, this, [this] {
    guarded(editorUiOf(this), "spdTG_CloseClick", [this] { closeTangentPanel(FEditor); });
  });

  // Hidden explicitly, because a child that is not would appear together with its parent. From
  // here on syncFromTool() decides.
  hide();
}

// A key without a phrase is shown as it stands, so a control does not come up blank.
QString TTangentPanel::phrase(const char *key) const {
  const QString text = FEditor.tr(QString::fromLatin1(key));
  return text.isEmpty() ? QString::fromLatin1(key) : text;
}

// Copies the whole set of options, not just the one that changed, before the tool is updated.
// ArcAndSymmetryEnabled is left out: the panel only reads it.
void TTangentPanel::optionsChanged() {
  if (FSyncing) return;
  guarded(editorUiOf(this), "rbTG_TangentCircleChange", [this] {
    TTangentPanelValues &v = tangentTool(FEditor).Panel;
    v.TangentCircle = rbTG_TangentCircle->isChecked();
    // The last case stands for rbTG_BothCircles. The filter is stored even when common tangents
    // are chosen and its buttons are hidden, so it is still there on the way back.
    v.Filter = rbTG_InscribedCircles->isChecked()       ? TGeomTangentCircleFilter::tcfInternalOnly
               : rbTG_CircumscribedCircles->isChecked() ? TGeomTangentCircleFilter::tcfExternalOnly
                                                        : TGeomTangentCircleFilter::tcfAll;
    v.ArcMode = chkTG_ArcMode->isChecked();
    v.SymmetryMode = chkTG_SymmetryMode->isChecked();
    updateTangentTool(FEditor);
  });
}

void TTangentPanel::placeOverDrawingBox() {
  // Inside the drawing box's top-right corner, so that the whole panel stays visible;
  // below the banners stacked from the box's top-left corner when one reaches under it
  // (the guide to choosing the shapes shows as the panel opens), so that each banner is
  // read to its end. The banners' rows are taken at their most (text, frame and gap).
  const QRect box = FDrawingBox->geometry();
  // right() is the last pixel inside the box: for a box from 0 with width 1000, x is 999 - 346 - 8
  // = 645. In a box 300 wide the sum gives -55, and the left edge is used instead.
  const int x = std::max(box.left(), box.right() - width() - kMargin);
  QFont font = FDrawingBox->font();
  font.setPixelSize(kBannerFontPixels);
  const QFontMetrics fm(font);
  int bannersBottom = 0, bottom = 0;
  // bottom grows with each row, but bannersBottom takes it only when that row reaches the panel's
  // left edge. Short rows above a long one therefore count and those below it do not. With rows of
  // 24 pixels, of which only the second of three is long, bannersBottom is 48.
  for (const TBanner &b : collectBanners(FEditor)) {
    bottom += fm.height() + kBannerRowGap;
    if (box.left() + fm.horizontalAdvance(b.Text) + kBannerFrame >= x) bannersBottom = bottom;
  }
  // The box's bottom limits the shift and its top has the last word. In a box from 0 with height
  // 280, banners down to 48 ask for 56, but 279 - 242 = 37 is used; with height 200 the result
  // would be -43, so the top becomes 0.
  const int top = std::max(box.top(), std::min(box.top() + bannersBottom + kMargin, box.bottom() - height()));
  move(x, top);
}

void TTangentPanel::syncFromTool() {
  const bool on = isTangentCircleMode(FEditor);
  // The place is worked out only on the step from hidden to shown, so later calls leave a dragged
  // panel where the user put it.
  if (on && !isVisible()) {
    placeOverDrawingBox();
    show();
    raise();
  } else if (!on && isVisible()) {
    hide();
  }
  if (!on) return;
  const TTangentPanelValues &v = tangentTool(FEditor).Panel;
  // Set before the first setChecked(), which would otherwise come back through optionsChanged()
  // and update the tool from inside its own sync. The return above has to stay ahead of this line,
  // or the flag would remain set.
  FSyncing = true;
  lblTG_Caption->setText(phrase("chkTangentCircleMode"));
  (v.TangentCircle ? rbTG_TangentCircle : rbTG_CommonTangent)->setChecked(true);
  // Disabling does not untick: a ticked box stays ticked, and optionsChanged() still stores it as
  // true.
  chkTG_ArcMode->setEnabled(v.ArcAndSymmetryEnabled);
  chkTG_SymmetryMode->setEnabled(v.ArcAndSymmetryEnabled);
  LayoutTangentCircle2->setVisible(v.TangentCircle);
  FSyncing = false;
}

// A left press anywhere on the panel that no control takes (the title bar and the
// background pass the pointer through to it) grabs the panel; each move keeps the
// grabbed point under the pointer; the release or the pointer leaving ends the drag.
void TTangentPanel::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QFrame::mousePressEvent(event);
    return;
  }
  FLayoutTG_Dragging = true;
  // Kept in the panel's own coordinates, the same ones the move events use.
  FLayoutTG_DragOffset = event->position().toPoint();
  raise();
  event->accept();
}

void TTangentPanel::mouseMoveEvent(QMouseEvent *event) {
  if (!FLayoutTG_Dragging) {
    QFrame::mouseMoveEvent(event);
    return;
  }
  // The event's position is relative to the panel, which has moved along. A panel at (600, 50)
  // grabbed at (20, 10) with the pointer now at (25, 13) goes to (605, 53), which puts (20, 10)
  // under the pointer again. The drawing box's edges set no limit here.
  move(pos() + event->position().toPoint() - FLayoutTG_DragOffset);
  event->accept();
}

void TTangentPanel::mouseReleaseEvent(QMouseEvent *event) {
  // The release of any button ends the drag, not just the left one.
  FLayoutTG_Dragging = false;
  QFrame::mouseReleaseEvent(event);
}

// Clearing the flag here as well keeps the panel from following the pointer after a release it did
// not receive.
void TTangentPanel::leaveEvent(QEvent *event) {
  FLayoutTG_Dragging = false;
  QFrame::leaveEvent(event);
}

}  // namespace quillon
