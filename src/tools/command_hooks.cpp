/*
 * Routes the editor core's CommandFinished hook to commandFinished through a lambda that captures
 * nothing.
 */
#include "tools/command_hooks.h"

#include <utility>

#include "shell/editor.h"
#include "tools/command_finished.h"

namespace quillon {

void installCommandHooks(TEditor &editor) {
  TCommandHooks hooks;
  hooks.CommandFinished = [](TEditor &e) { commandFinished(e); };
  editor.setCommandHooks(std::move(hooks));
}

}  // namespace quillon
