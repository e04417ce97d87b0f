#include "tools/command_hooks.h"

#include <utility>

#include "construct/radial_repeat.h"
#include "edit/drawing_check.h"
#include "edit/regularize.h"
#include "shell/editor.h"
#include "tools/command_finished.h"
#include "tools/tool_change.h"

namespace quillon {

void installCommandHooks(TEditor &editor) {
  TCommandHooks hooks;
  hooks.SwitchToSelectTool = [](TEditor &e) { switchToSelectTool(e); };
  hooks.CommandFinished = [](TEditor &e) { commandFinished(e); };
  hooks.DocumentOpened = [](TEditor &e) {
    resyncBezierEnds(e);
    refreshDrawingCheck(e);
  };
  hooks.SyncRadialCopies = [](TEditor &e, TQN_Path &shape) { syncMandalaCopies(e, shape, false); };
  editor.setCommandHooks(std::move(hooks));
}

}  // namespace quillon
