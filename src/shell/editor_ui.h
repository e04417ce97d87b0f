#pragma once
// What core commands ask of the user. The main window implements it with real dialogs;
// tests implement it with scripted answers. No core code opens a dialog itself.
//
// Boxes are asked by translation key together with the text already translated into the
// current language, so a window shows the text and a test can check the key.
#include <chrono>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/geometry.h"

class QPdfDocument;

namespace quillon {

enum class TModalResult { OK, Cancel, Yes, No };

struct TToolPanels;        // tools/tool_change.h
enum class TRibbonTab;     // tools/tool_change.h
struct TInfoTexts;         // shell/status_info_state.h
struct TSelectionActions;  // tools/status_info.h

// The context menus of the drawing box.
enum class TPopupMenu {
  BezierControlPoints,  // pmForBezierControlPoints: the handle under the pointer
  SelectedItems,        // pmForSelectedItems: the selection
};

// How a command changed the text tool's box. The box always shows FPanel.edText, whatever
// it held, and is enabled with its Cancel button while FPanel.TextEditingEnabled and a
// text is being edited; beyond that:
enum class TTextBoxShow {
  Refill,      // nothing more
  LeaveFocus,  // the box gives up the keyboard focus (the typing ended)
  Edit,        // the ribbon shows its Text tab (a text of the drawing is edited)
  Type,        // the Text tab, and the box takes the keyboard focus (a new text)
  Home,        // the ribbon returns to its Home tab (the edited text was deselected)
};

// The tabs of the shape-size dialog and the values it shows and returns (lengths in
// millimetres, angles in degrees).
enum class TShapeSizeTab { LineLength, LineAngle, Ellipse, Arc };
struct TShapeSizeValues {
  float LineLength = 0.0f;
  float LineAngle = 0.0f;
  float EllipseWidth = 0.0f;
  float ArcSweep = 0.0f;
  float ArcRadius = 0.0f;
};

class TEditorUi {
 public:
  virtual ~TEditorUi() = default;

  // A modal error or message box with one OK button.
  virtual void messageBox(const QString &key, const QString &text) = 0;
  // A modal information box with one OK button.
  virtual void informationBox(const QString &key, const QString &text) = 0;
  // A modal information box whose one button reads Yes: the report that a command did what
  // was asked (an export written). Interfaces that show no buttons record it as an
  // information box.
  virtual void confirmationBox(const QString &key, const QString &text) { informationBox(key, text); }
  // A modal error box whose one button reads Yes (an export that had nothing to write).
  // Interfaces that show no buttons record it as an error box.
  virtual void messageBoxWithYes(const QString &key, const QString &text) { messageBox(key, text); }
  // A Yes/No question; true for Yes.
  virtual bool confirmYesNo(const QString &key, const QString &text) = 0;
  // A Yes/Cancel question; true for Yes. Interfaces that show no buttons ask it as the
  // Yes/No question.
  virtual bool confirmYesCancel(const QString &key, const QString &text) { return confirmYesNo(key, text); }
  // A question whose Yes deletes or discards work (Clear All, deleting a layer with shapes):
  // Yes/No, or Yes/Cancel with `cancel`; true for Yes. The window opens it with the button
  // that keeps the work as its default, so that a Return typed by habit keeps it.
  // Interfaces that show no buttons ask it as the plain question.
  virtual bool confirmRemoval(const QString &key, const QString &text, bool cancel = false) {
    return cancel ? confirmYesCancel(key, text) : confirmYesNo(key, text);
  }
  // A Yes/No/Cancel question.
  virtual TModalResult confirmYesNoCancel(const QString &key, const QString &text) = 0;
  // A Yes/No/Cancel question in a warning box (changes that would be lost). Interfaces that
  // show no icons ask it as the plain question.
  virtual TModalResult warningYesNoCancel(const QString &key, const QString &text) {
    return confirmYesNoCancel(key, text);
  }
  // An input box; empty when cancelled.
  virtual std::optional<QString> inputBox(const QString &captionKey, const QString &caption,
                                          const QString &promptKey, const QString &prompt,
                                          const QString &initial) = 0;
  // File dialogs; an empty text when cancelled.
  virtual QString openFileDialog(const QString &title, const QString &filter) = 0;
  virtual QString saveFileDialog(const QString &title, const QString &filter, const QString &suggestedName) = 0;

  // The editor's language (a code of the phrase table) was chosen at start-up, before any
  // question is asked, or switched: the window gives the toolkit's own texts (the standard
  // buttons of message boxes, the file dialogs) that language.
  virtual void languageChosen(const QString &) {}

  // The status line, which every writer goes through (commands, the auto-save, the update
  // check, failure reports and the window's pointer line alike). A held message stays
  // against all of them until its time is up or endHeldStatusText ends it; a write meanwhile
  // is dropped. True when `text` was written.
  bool setStatusText(const QString &text);
  // Writes `text` and holds it until `until`; a message held before gives way to it.
  void holdStatusText(const QString &text, std::chrono::steady_clock::time_point until);
  // The held message gives way: the next write takes the line.
  void endHeldStatusText() { FHeld = false; }
  bool holdsStatusText() const { return FHeld && std::chrono::steady_clock::now() < FHeldUntil; }
  // The text the status line was last given.
  const QString &statusText() const { return FStatusText; }

  // Non-blocking feedback.
  virtual void setCaption(const QString &caption) = 0;
  // Repaint requests: the drawing box and both rulers, or the rulers alone.
  virtual void refreshCanvas() = 0;
  virtual void refreshRulers() = 0;

  // Whether a modal dialog, message box or popup menu is open right now. Work that arrives
  // from outside the user's own events (the automation server) must not run in the middle
  // of such a box. Asked on the UI thread.
  virtual bool isModalActive() const = 0;

  // Opens a context menu of the drawing box at a drawing-box pixel; the menu's commands
  // read the editor's right-click fields. Headless runs open nothing.
  virtual void popupMenu(TPopupMenu, TPointF) {}
  // The range line of the information panel (lblRange).
  virtual void setRangeText(const QString &) {}
  // After a tool change: the pressed tool button, the ribbon tab and the right-hand panel.
  virtual void showToolPanels(const TToolPanels &) {}
  // Brings a page of the top ribbon forward (a command that works with that page's
  // controls, or leaves them, while the tool stays).
  virtual void showRibbonTab(TRibbonTab) {}
  // The information lines under the drawing (lblID, lblRange, lblLength, ...).
  virtual void showInfo(const TInfoTexts &) {}
  // The enabling of the commands that follow the selection.
  virtual void applySelectionActions(const TSelectionActions &) {}
  // Repaint request for the palette bar (both panels and so every palette box).
  virtual void repaintPalettes() {}
  // The shape-size dialog on one tab, filled with the values; the values as confirmed
  // with OK, or none when it was cancelled. Headless runs cancel.
  virtual std::optional<TShapeSizeValues> shapeSizeDialog(TShapeSizeTab, const TShapeSizeValues &) {
    return std::nullopt;
  }
  // An edit that a control holds and has not handed to the document yet (the memo box's
  // text) goes to it now: before a command reads the document, and before the document is
  // replaced.
  virtual void commitPendingEdits() {}
  // The text tool's box shows what a command put into it (see TTextBoxShow).
  virtual void showTextBox(TTextBoxShow) {}
  // A new or opened document took the place of the old one: controls that belong to a
  // document go back to their start state (the memo box shows the new document's memo).
  virtual void documentReplaced() {}
  // The tracing-image tab shows the editor's images again: the image box's rows and
  // choice, the number boxes of the chosen image (their change events quiet while they
  // are filled) and the Delete button.
  virtual void showTracingImages() {}
  // The PDF page picker on an opened document named `fileName`: one flag per page, true
  // for the pages to import, as confirmed with Import; none when it was cancelled.
  // Headless runs cancel.
  virtual std::optional<std::vector<bool>> choosePdfPages(QPdfDocument &, const QString &) { return std::nullopt; }

 private:
  // Puts `text` on the status line as it stands (the window's label, a test's record).
  // Only setStatusText and holdStatusText call it.
  virtual void showStatusText(const QString &text) = 0;

  QString FStatusText;
  bool FHeld = false;
  std::chrono::steady_clock::time_point FHeldUntil;
};

// A user interface that answers nothing and shows nothing: every question is declined or
// cancelled. Headless runs use it.
class TSilentEditorUi : public TEditorUi {
 public:
  void messageBox(const QString &, const QString &) override {}
  void informationBox(const QString &, const QString &) override {}
  bool confirmYesNo(const QString &, const QString &) override { return false; }
  TModalResult confirmYesNoCancel(const QString &, const QString &) override { return TModalResult::Cancel; }
  std::optional<QString> inputBox(const QString &, const QString &, const QString &, const QString &,
                                  const QString &) override {
    return std::nullopt;
  }
  QString openFileDialog(const QString &, const QString &) override { return {}; }
  QString saveFileDialog(const QString &, const QString &, const QString &) override { return {}; }
  void setCaption(const QString &) override {}
  void refreshCanvas() override {}
  void refreshRulers() override {}
  bool isModalActive() const override { return false; }

 private:
  void showStatusText(const QString &) override {}
};

}  // namespace quillon
