#pragma once
// A command listener that records the application's override cursor at every command's
// end (the arrow when there is none): what the user sees while the command's work runs.
#include <QCursor>
#include <QGuiApplication>

#include <vector>

#include "shell/command_end.h"

namespace quillon::test {

class TCursorAtCommandEnd : public TCommandListener {
 public:
  bool commandEnding(TEditor &) override {
    const QCursor *c = QGuiApplication::overrideCursor();
    Seen.push_back(c ? c->shape() : Qt::ArrowCursor);
    return false;
  }
  void commandEnded(TEditor &) override {}
  std::vector<Qt::CursorShape> Seen;
};

}  // namespace quillon::test
