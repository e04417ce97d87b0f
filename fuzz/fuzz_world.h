#pragma once
// What every fuzz target of the program needs, made once per process: the application,
// a data folder of its own and one editor with the command hooks; and for the targets
// that work on a drawing, the seeded drawing to start each input from and the check that
// the document still writes and reads back the same.
#include <QByteArray>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/mcp_hand_off.h"
#include "model/draw_palette.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "shell/tool_panel.h"

namespace quillon::fuzz {

// One automation request: method, path (without query) and body.
struct TFuzzRequest {
  std::string Method;
  std::string Path;
  std::string Body;
};

// The silent user interface; while ConfirmInput is set, an input box confirms the text it
// offers (so a command that asks for a size goes on with the size it proposes).
class TFuzzUi : public TSilentEditorUi {
 public:
  bool ConfirmInput = false;
  std::optional<QString> inputBox(const QString &, const QString &, const QString &, const QString &,
                                  const QString &initial) override {
    if (!ConfirmInput) return std::nullopt;
    return initial;
  }
};

class TFuzzWorld {
 public:
  TFuzzWorld(int *argc, char ***argv);

  QTemporaryDir Folder;
  std::unique_ptr<QGuiApplication> App;
  TFuzzUi Ui;
  std::unique_ptr<TEditor> Editor;

  // Runs the request through the dispatcher as the server hands it on, on this (the UI)
  // thread: the reply's text, its status in `status`.
  std::string send(const TFuzzRequest &request, int &status);

  // Makes the seeded drawing the open document (a fresh history, nothing selected, the
  // select tool) and puts the settings, the tool panel and the line types back as they
  // were at start-up, so an input does the same whatever ran before it.
  void startFromSeed();
  // The settings, the tool panel and the line types as they were at start-up.
  void restoreStartSettings();

  // The open document writes; what it wrote reads back into a fresh document; that
  // document writes the very same text. Anything else aborts with what differed, `step`
  // named, so that libFuzzer keeps the input.
  void checkRoundTrip(const std::string &step);

 private:
  TMcpHandOff FHandOff;
  // A second editor that only holds the document read back, to write it.
  std::unique_ptr<TEditor> FReader;
  // The seeded drawing's project text.
  QByteArray FSeed;
  // The last text that passed the check: a document that writes it again needs no new
  // reading (most requests leave the document as it was).
  QByteArray FChecked;
  TQN_Options FStartOptions;
  TPanelValues FStartPanel;
  std::vector<TDrawPallet> FStartPalettes;
};

// Prints what failed after `step` and aborts: with both texts given, the text around
// their first difference; with only `written`, its beginning.
[[noreturn]] void failRoundTrip(const std::string &step, const std::string &what, const QByteArray &written = {},
                                const QByteArray &again = {});

}  // namespace quillon::fuzz
