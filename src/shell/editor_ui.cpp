/*
 * Stores each accepted status text before showStatusText passes it on; a dropped write changes
 * neither the stored text nor the hold.
 */
#include "shell/editor_ui.h"

namespace quillon {

bool TEditorUi::setStatusText(const QString &text) {
  if (holdsStatusText()) return false;
  FHeld = false;
  FStatusText = text;
  showStatusText(text);
  return true;
}

void TEditorUi::holdStatusText(const QString &text, std::chrono::steady_clock::time_point until) {
  FStatusText = text;
  showStatusText(text);
  FHeld = true;
  FHeldUntil = until;
}

}  // namespace quillon
