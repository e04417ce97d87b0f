#include "shell/ui/start_up.h"

#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "exchange/repository_commands.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/guarded_call.h"
#include "shell/launch_instance.h"
#include "shell/view_transform.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"

namespace quillon {

namespace {

// Where the report of a failed start goes before any window exists: its status line
// becomes the text of the message box.
class TStartUpUi : public TSilentEditorUi {
 public:
  QString Failure;

 private:
  void showStatusText(const QString &text) override { Failure = text; }
};

}  // namespace

std::unique_ptr<TfrmQuil> createMainWindow(const QStringList &args) {
  std::unique_ptr<TfrmQuil> window;
  TStartUpUi startUp;
  if (guarded(startUp, "start-up", [&] { window = std::make_unique<TfrmQuil>(args); })) {
    // The demo opens at start-up while the setting asks for it, unless the command line
    // named a document (a file opened from the file manager is what the user must see) or
    // the window is a further one, which starts with an empty untitled document.
    const QString before = window->editor().fileName();
    if (commandLineDocument(args).isEmpty() && !isFurtherWindow(args))
      guarded(*window, "open demo at start-up", [&] { openDemoProjectAtStartUp(window->editor()); });
    if (window->editor().fileName() != before) {
      // The window fitted its view to the document it was built with; the demo came after,
      // so it is fitted once the window is shown and its drawing box has its size.
      TfrmQuil *shown = window.get();
      QTimer::singleShot(0, shown, [shown] {
        guarded(*shown, "view the demo", [shown] {
          shown->editor().view().FBoxWidth = float(shown->pbox->width());
          shown->editor().view().FBoxHeight = float(shown->pbox->height());
          actResetViewExecute(shown->editor());
        });
      });
    }
    // A small screen gets a window that fits it.
    if (QScreen *screen = window->screen()) window->fitIntoScreen(screen->availableGeometry());
    return window;
  }
  // No dictionary either: the box shows the failure as it is.
  QMessageBox::critical(nullptr, QStringLiteral("Quillon"), startUp.Failure);
  return nullptr;
}

}  // namespace quillon
