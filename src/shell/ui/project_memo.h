#pragma once
// TProjectMemo: the expander under the drawing (Expander1) with the memo box memoProject,
// which shows and edits the document's memo. The expander is expanded as the editor's
// panel values say (MemoExpanded: the document commands set it, a click on the expander
// changes it). The box's first edit
// marks the document changed; an edited text reaches the document when the box loses the
// focus or the pointer leaves it. Until the user edits it the memo stays as the document
// holds it, also where the box shows it otherwise (the box drops the CR of CR LF line ends
// and shows a no-break space as a space). The box holds at most kLongestMemo characters:
// a longer paste is cut before the box takes it in, a key that would make the text longer
// is refused, and the status line says so each time (held there like a hint). A memo stored
// longer shows its first kLongestMemo characters read-only, with a note that says why, and
// stays whole in the document: no key can cut it.
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace quillon {

class TEditor;

// The longest run of characters without a space that the memo box still wraps at word
// ends. Wrapping at word ends measures the rest of such a run again for every line it
// breaks in it, so a run's cost grows with its square (a line of 1,000,000 characters
// without a space took a minute); breaking anywhere costs its length. While the box holds
// a longer run its lines break anywhere; a real word or web address is far shorter.
inline constexpr int kLongestWrappedRun = 200;

class TProjectMemo : public QWidget {
  Q_OBJECT
 public:
  TProjectMemo(TEditor &editor, QWidget *parent = nullptr);

  // Expands or folds the expander as the editor's panel values say; shows the document's
  // memo when it changed since the box was filled, unless the box holds an edit not yet
  // committed.
  void syncFromDocument();
  // An edit of the box's text becomes the document's memo (unless it is what the box
  // showed); the box counts as unedited again.
  void commit();
  // The document was replaced (its predecessor took the box's edit before it went): the
  // box shows the new document's memo, unedited.
  void showDocumentMemo();

  QToolButton *Expander1 = nullptr;
  QLabel *lblMemoReadOnly = nullptr;  // why a memo longer than the box is read-only
  QPlainTextEdit *memoProject = nullptr;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // The part of the memo `memo` the box shows: its first kLongestMemo characters.
  static QString shownMemo(const QString &memo);
  // Fills the box with the document's memo `memo`, unedited; read-only when the memo is
  // longer than the box holds.
  void fill(const QString &memo);
  // Before the box lays out a change of its text (at `from`, `removed` characters taken
  // out, `added` put in): picks how lines wrap and keeps the changed blocks' glyphs.
  void prepareLayout(int from, int removed, int added);
  // Cuts the box's text to kLongestMemo characters, telling the user when it did.
  void keepWithinLimit();

  TEditor &FEditor;
  // The document's memo the box was last filled from or committed to.
  QString FShownMemo;
  // Whether the box's text was changed other than by filling it since then.
  bool FEdited = false;
  // Whether the box is being filled from the document.
  bool FFilling = false;
};

}  // namespace quillon
