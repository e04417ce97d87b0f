// Program entry: the decimal separator is fixed before any window exists, then the main
// window is built and shown, the automation server (when the settings turn it on) is
// started last, and the event loop runs until the window closes. At the end the server
// stops first, before the window and its editor save their state and go. A start that
// fails has shown its message and ends with kStartUpFailedExitCode.
#include <QApplication>
#include <QLocale>

#include <memory>

#include "automation/mcp_dispatch.h"
#include "model/shape.h"
#include "shell/ui/main_window.h"
#include "shell/ui/start_up.h"

namespace {

#ifndef NDEBUG
// A debug build stops where a shape a document holds is written outside an edit naming
// it (release builds leave the report unset: one pointer test per write).
void stopAtHeldShapeWrite(const quillon::TQN_Path &shape, const char *writer) {
  qFatal("%s wrote %s, which a document holds, outside an edit naming it", writer, qPrintable(shape.describe()));
}
#endif

}  // namespace

int main(int argc, char **argv) {
#ifndef NDEBUG
  quillon::setHeldShapeWriteReport(&stopAtHeldShapeWrite);
#endif
  QLocale::setDefault(QLocale::c());
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillon"));
  int code = 0;
  {
    const std::unique_ptr<quillon::TfrmQuil> window = quillon::createMainWindow(QApplication::arguments().mid(1));
    if (!window) return quillon::kStartUpFailedExitCode;
    window->show();
    std::unique_ptr<quillon::TQNMCPServer> server = quillon::startMcpServer(window->editor());
    code = QApplication::exec();
    quillon::stopMcpServer(server);
  }
  return code;
}
