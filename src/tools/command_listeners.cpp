/*
 * Splits the command layer's end-of-command work over two stateless listeners: the sewing order
 * repair acts in commandEnding and returns whether holes were relinked, the drawing check acts in
 * commandEnded.
 */
#include "tools/command_listeners.h"

#include "edit/drawing_check.h"
#include "shell/command_end.h"
#include "stitching/sewing_order.h"

namespace quillon {

namespace {

class TSewingOrderRepair : public TCommandListener {
 public:
  // Whether it relinked holes.
  bool commandEnding(TEditor &editor) override { return isStitchSimulationInUse(editor) && ensureStitchOrder(editor); }
  void commandEnded(TEditor &) override {}
};

class TDrawingCheckUpdate : public TCommandListener {
 public:
  bool commandEnding(TEditor &) override { return false; }
  void commandEnded(TEditor &editor) override { updateDrawingCheck(editor); }
};

}  // namespace

void listenToCommandsOfEveryEditor() {
  // Static, so that the registered pointers stay valid after this returns.
  static TSewingOrderRepair repair;
  static TDrawingCheckUpdate check;
  listenToEveryEditor(&repair);
  listenToEveryEditor(&check);
}

}  // namespace quillon
