/*
 * Swaps the two right-hand panels with a narrow tab, so that one or the other shows. Pointer
 * events on the drawing box and the tab come in through eventFilter, and both paths end in
 * showPanels, which records the outcome in FShown. Ticking the box only stores the setting; the
 * panels are compared with it at the next move over the drawing box.
 */
#include "shell/ui/side_bar_pin.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "shell/editor.h"
#include "shell/guarded_call.h"
#include "shell/tool_panel.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/language_ui.h"
#include "shell/ui/main_window.h"

namespace quillon {

namespace {

// The fade-in of the side panels when the pointer enters the callout tab.
constexpr int kSideBarFadeMs = 200;

// Fades the panel in from transparent; the effect goes when the fade ends.
void fadeIn(QWidget *panel) {
  auto *effect = new QGraphicsOpacityEffect(panel);
  effect->setOpacity(0.0);
  // The panel takes ownership of the effect, so setting a null effect at the end also deletes it.
  panel->setGraphicsEffect(effect);
  auto *fade = new QPropertyAnimation(effect, "opacity", panel);
  fade->setDuration(kSideBarFadeMs);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  // Linear over 200 ms: the opacity is 0.5 after 100 ms.
  fade->setEasingCurve(QEasingCurve::Linear);
  QObject::connect(fade, &QPropertyAnimation::finished, panel, [panel] { panel->setGraphicsEffect(nullptr); });
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace

TSideBarPin::TSideBarPin(TfrmQuil &window, QHBoxLayout *row) : QObject(&window), FWindow(window) {
  // The toggle handler keeps this reference after the constructor returns, so the panel values
  // must outlive the pin.
  TPanelValues &panel = window.editor().panel();
  FPin = new QCheckBox(window.editor().tr(QStringLiteral("chkPinSideBar")), window.pnlRight2);
  FPin->setObjectName(QStringLiteral("chkPinSideBar"));
  // Its hint is its caption, in every language (the language pass sets both by its key).
  FPin->setToolTip(FPin->text());
  FPin->setProperty(kHintKeyProperty, QStringLiteral("chkPinSideBar"));
  // Set before the handler is connected, so showing the stored setting does not write it back.
  FPin->setChecked(panel.PinSideBar);
  connect(FPin, &QCheckBox::toggled, this, [&panel](bool on) { panel.PinSideBar = on; });
  static_cast<QVBoxLayout *>(window.pnlRight2->layout())->insertWidget(0, FPin);

  auto *tab = new QFrame(&window);
  tab->setObjectName(QStringLiteral("CalloutPanel1"));
  tab->setFrameShape(QFrame::StyledPanel);
  tab->setFixedWidth(16);
  tab->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto *layout = new QHBoxLayout(tab);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *mark = new QLabel(QStringLiteral("\u2039"), tab);
  mark->setAlignment(Qt::AlignCenter);
  layout->addWidget(mark);
  row->addWidget(tab);
  FCallout = tab;

  // A move over the drawing box reaches this filter before the box's own handler.
  window.pbox->installEventFilter(this);
  FCallout->installEventFilter(this);
  // Called directly because FShown starts as true: with the setting on, followPin would see no
  // difference and leave the tab visible beside the panels.
  showPanels(panel.PinSideBar, false);
}

bool TSideBarPin::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseMove && watched == FWindow.pbox) {
    guarded(FWindow, "pboxMouseMove", [this] { followPin(); });
  } else if (event->type() == QEvent::Enter && watched == FCallout) {
    guarded(FWindow, "CalloutPanel1MouseEnter", [this] { CalloutPanel1MouseEnter(); });
  }
  // Returning false lets the drawing box and the tab still handle the event themselves.
  return false;
}

void TSideBarPin::showPanels(bool shown, bool fade) {
  FShown = shown;
  FCallout->setVisible(!shown);
  FWindow.pnlRight->setVisible(shown);
  FWindow.pnlRight2->setVisible(shown);
  if (shown && fade) {
    fadeIn(FWindow.pnlRight);
    fadeIn(FWindow.pnlRight2);
  }
}

// Runs on every move but acts only on a difference: unticked with the panels shown, the first move
// hides them and the next finds both values false.
void TSideBarPin::followPin() {
  const bool pinned = FPin->isChecked();
  if (pinned != FShown) showPanels(pinned, false);
}

// The pin stays unticked here, so the next move over the drawing box hides the panels again.
void TSideBarPin::CalloutPanel1MouseEnter() {
  if (!FShown) showPanels(true, true);
}

}  // namespace quillon
