/*
 * Drives the blinking and hovering of the warning rings. Timer ticks advance a phase in the
 * display state and the pointer position sets a hovered index there; a tick or a changed index
 * asks for a canvas refresh. Until createDrawingCheckAnimTimer has run, updateLintBlink only
 * resets the phase.
 */
#include "shell/drawing_check_state.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/view_transform.h"

namespace quillon {

// Defined here, where QTimer is a complete type, because the header only forward-declares it and
// the unique_ptr member must be able to delete it.
TDrawingCheckState::TDrawingCheckState() = default;
TDrawingCheckState::~TDrawingCheckState() = default;

void createDrawingCheckAnimTimer(TEditor &editor) {
  TDrawingCheckState &lint = editor.drawingCheck();
  lint.FLintAnimTimer = std::make_unique<QTimer>();
  lint.FLintAnimTimer->setInterval(kDrawingCheckAnimIntervalMs);
  TEditor *target = &editor;
  // The timer is also the connection's context object, so replacing or destroying it drops the
  // lambda and its editor pointer.
  QObject::connect(lint.FLintAnimTimer.get(), &QTimer::timeout, lint.FLintAnimTimer.get(),
                   [target] { onLintAnimTimer(*target); });
}

void updateLintBlink(TEditor &editor) {
  editor.display().FLintAnimPhase = 0;
  QTimer *timer = editor.drawingCheck().FLintAnimTimer.get();
  if (!timer) return;
  const bool run = editor.display().FShow_intersections && !editor.drawingCheck().FLintWarnings.empty();
  // Timers start only where an event loop can run them (not in a headless tool run).
  if (run && QCoreApplication::instance())
    timer->start();
  else
    timer->stop();
}

void onLintAnimTimer(TEditor &editor) {
  int &phase = editor.display().FLintAnimPhase;
  phase = phase >= 100000 ? 0 : phase + 1;
  editor.ui().refreshCanvas();
}

// Even phases show the rings, so the reset to 0 makes them visible at once and keeps them so while
// the timer is stopped.
bool drawingCheckRingsVisible(const TEditor &editor) { return editor.display().FLintAnimPhase % 2 == 0; }

void updateLintHover(TEditor &editor, float x, float y) {
  int found = -1;
  if (editor.display().FShow_intersections) {
    const auto &warnings = editor.drawingCheck().FLintWarnings;
    for (std::size_t i = 0; i < warnings.size(); ++i) {
      // Compared in pixels, so the 14-pixel reach stays the same at every zoom.
      const TPointF p = realToVirtual(editor.view(), warnings[i].Point);
      if (std::fabs(double(p.X) - x) <= 14.0 && std::fabs(double(p.Y) - y) <= 14.0) {
        found = static_cast<int>(i);
        break;
      }
    }
  }
  // Pointer moves that leave the index unchanged cost no repaint.
  if (found == editor.display().FLintHoveredIndex) return;
  editor.display().FLintHoveredIndex = found;
  editor.ui().refreshCanvas();
}

QString getLintHint(const TEditor &editor, TLintKind kind) {
  switch (kind) {
    case TLintKind::lkGap: return editor.tr(QStringLiteral("lintHintGap"));
    case TLintKind::lkAxis: return editor.tr(QStringLiteral("lintHintAxis"));
    case TLintKind::lkOverlap: return editor.tr(QStringLiteral("lintHintOverlap"));
    case TLintKind::lkTGap: return editor.tr(QStringLiteral("lintHintTGap"));
  }
  return {};
}

const char *drawingCheckKindName(TLintKind kind) {
  switch (kind) {
    case TLintKind::lkGap: return "gap";
    case TLintKind::lkAxis: return "axis";
    case TLintKind::lkOverlap: return "overlap";
    case TLintKind::lkTGap: return "tgap";
  }
  return "unknown";
}

}  // namespace quillon
