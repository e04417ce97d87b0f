#include "shell/ui/project_memo.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "model/shape_list.h"
#include "platform/text_limit.h"
#include "shell/editor.h"
#include "shell/guarded_call.h"
#include "shell/text_cut_notice.h"
#include "tools/status_info.h"
#include "shell/ui/dialog_texts.h"
#include "shell/ui/language_ui.h"
#include "shell/ui/widget_names.h"

namespace quillon {

namespace {

// Whether `text` holds more than kLongestWrappedRun characters in a row without a space.
bool hasLongRun(const QString &text) {
  qsizetype run = 0;
  for (const QChar c : text) {
    run = c.isSpace() ? 0 : run + 1;
    if (run > kLongestWrappedRun) return true;
  }
  return false;
}

// How many characters a key puts into a plain-text box: one for a new line (Return,
// Enter), the key's text when it is printable or a tab, none for moves, deletions and
// shortcuts (Ctrl with or without Shift).
qsizetype typedLength(const QKeyEvent *event) {
  if (event->matches(QKeySequence::InsertParagraphSeparator) || event->matches(QKeySequence::InsertLineSeparator))
    return 1;
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) return 0;
  const QString text = event->text();
  if (text.isEmpty()) return 0;
  const QChar first = text.front();
  const bool typed = first.isPrint() || first == QLatin1Char('\t') || first.isHighSurrogate() ||
                     first.category() == QChar::Other_Format;
  return typed ? text.size() : 0;
}

// The memo box. A paste or drop longer than the room left is cut before the box takes it
// in, so the box never lays out more than it keeps (`onCut` then tells the user); a key
// that would make the text longer than kLongestMemo is refused (`onFull` tells the user).
class TMemoBox final : public QPlainTextEdit {
 public:
  TMemoBox(QWidget *parent, std::function<void()> onCut, std::function<void()> onFull)
      : QPlainTextEdit(parent), FOnCut(std::move(onCut)), FOnFull(std::move(onFull)) {}

 protected:
  void insertFromMimeData(const QMimeData *source) override {
    // The data is asked for its text once, and what it gave is inserted: on X11 every
    // question is a round trip to the clipboard's owner, and an owner that answers one
    // request (xclip -loops 1) is gone by the next, the data object with it.
    if (source == nullptr || isReadOnly()) return;
    QString text = source->text();
    const qsizetype room = std::max<qsizetype>(kLongestMemo - keptLength(), 0);
    const bool cut = text.size() > room;
    if (cut) cutToTextLimit(text, room);
    if (!text.isEmpty()) {
      insertPlainText(text);
      ensureCursorVisible();
    }
    if (cut) FOnCut();
  }

  void keyPressEvent(QKeyEvent *event) override {
    // A read-only box (a memo longer than it holds) takes no key at all: its note says why.
    const qsizetype added = isReadOnly() ? 0 : typedLength(event);
    if (added > 0 && keptLength() + added > kLongestMemo) {
      event->accept();
      FOnFull();
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }

 private:
  // The characters that stay when the selection is replaced.
  qsizetype keptLength() const {
    const QTextCursor cursor = textCursor();
    // Positions of a plain-text document count the characters of toPlainText.
    return document()->characterCount() - 1 - (cursor.selectionEnd() - cursor.selectionStart());
  }

  std::function<void()> FOnCut;
  std::function<void()> FOnFull;
};

// The text of `document` from `from` to `to` (clamped to it).
QString textBetween(QTextDocument *document, int from, int to) {
  QTextCursor range(document);
  range.setPosition(std::max(from, 0));
  range.setPosition(std::min(to, document->characterCount() - 1), QTextCursor::KeepAnchor);
  return range.selectedText();
}

}  // namespace

TProjectMemo::TProjectMemo(TEditor &editor, QWidget *parent) : QWidget(parent), FEditor(editor) {
  setObjectName(QStringLiteral("pnlProjectMemo"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 2);
  layout->setSpacing(2);
  Expander1 = named(new QToolButton(this), "Expander1");
  Expander1->setText(phrase(this, "Expander1"));
  Expander1->setCheckable(true);
  Expander1->setChecked(false);
  Expander1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  Expander1->setArrowType(Qt::RightArrow);
  Expander1->setAutoRaise(true);
  lblMemoReadOnly = named(new QLabel(phrase(this, "memoReadOnlyTooLong"), this), "lblMemoReadOnly");
  lblMemoReadOnly->setProperty(kPhraseKeyProperty, QStringLiteral("memoReadOnlyTooLong"));
  lblMemoReadOnly->setWordWrap(true);
  lblMemoReadOnly->hide();
  // The notices stay on the status line like the other hints: the pointer's next move
  // would replace them at once.
  memoProject = named(new TMemoBox(
                          this, [this] { holdWrittenMessage(FEditor, [this] { showMemoCut(FEditor); }); },
                          [this] { holdWrittenMessage(FEditor, [this] { showMemoFull(FEditor); }); }),
                      "memoProject");
  memoProject->setFixedHeight(memoProject->fontMetrics().height() * 4 + 12);
  memoProject->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  memoProject->hide();
  memoProject->installEventFilter(this);
  layout->addWidget(Expander1, 0, Qt::AlignLeft);
  layout->addWidget(lblMemoReadOnly);
  layout->addWidget(memoProject);

  connect(Expander1, &QToolButton::toggled, this, [this](bool open) {
    Expander1->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    lblMemoReadOnly->setVisible(open && memoProject->isReadOnly());
    memoProject->setVisible(open);
    FEditor.panel().MemoExpanded = open;
  });
  // Runs before the box lays the changed text out.
  connect(memoProject->document(), &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
    guarded(FEditor.ui(), "memoProjectLayout", [&] { prepareLayout(from, removed, added); });
  });
  connect(memoProject, &QPlainTextEdit::textChanged, this, [this] {
    if (FFilling) return;  // the document's memo being shown
    guarded(FEditor.ui(), "memoProjectLimit", [this] { keepWithinLimit(); });
    FEdited = true;
    guarded(FEditor.ui(), "memoProjectChangeTracking", [this] {
      if (!FEditor.doc().PathList().IsChanged) FEditor.setDocumentChanged(true);
    });
  });
  syncFromDocument();
}

QString TProjectMemo::shownMemo(const QString &memo) { return withinTextLimit(memo, kLongestMemo); }

void TProjectMemo::syncFromDocument() {
  // The document commands fold the box away or show it (a document with a memo).
  if (Expander1->isChecked() != FEditor.panel().MemoExpanded) Expander1->setChecked(FEditor.panel().MemoExpanded);
  const QString &memo = FEditor.doc().PathList().Memo;
  if (FEdited || memo == FShownMemo) return;
  fill(memo);
}

void TProjectMemo::showDocumentMemo() { fill(FEditor.doc().PathList().Memo); }

void TProjectMemo::fill(const QString &memo) {
  FShownMemo = memo;
  FEdited = false;
  FFilling = true;
  memoProject->setPlainText(shownMemo(memo));
  FFilling = false;
  // An edit would make the box's beginning of a longer memo the whole memo.
  const bool longer = memo.size() > kLongestMemo;
  memoProject->setReadOnly(longer);
  lblMemoReadOnly->setVisible(longer && Expander1->isChecked());
}

void TProjectMemo::commit() {
  if (!FEdited) return;
  FEdited = false;
  const QString text = memoProject->toPlainText();
  TShapeList &doc = FEditor.doc().PathList();
  // Edited back to what it showed, the box leaves the memo as it is (a memo stored longer
  // than the box holds stays whole).
  if (text == shownMemo(doc.Memo)) return;
  doc.Memo = text;
  FShownMemo = doc.Memo;
  FEditor.setDocumentChanged(true);
}

void TProjectMemo::prepareLayout(int from, int removed, int added) {
  QTextDocument *document = memoProject->document();
  const bool anywhere = memoProject->wordWrapMode() == QTextOption::WrapAnywhere;
  if (!anywhere && added > 0 &&
      hasLongRun(textBetween(document, from - int(kLongestWrappedRun), from + added + int(kLongestWrappedRun))))
    memoProject->setWordWrapMode(QTextOption::WrapAnywhere);
  else if (anywhere && removed > 0 && !hasLongRun(memoProject->toPlainText()))
    memoProject->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // A block's layout keeps its shaped glyphs: without them every blink of the cursor, every
  // paint and every change of focus works out the whole block's character attributes again.
  const QTextBlock last = document->findBlock(from + added);
  for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
    block.layout()->setCacheEnabled(true);
    if (block == last) break;
  }
}

void TProjectMemo::keepWithinLimit() {
  // Positions of a plain-text document count the characters of toPlainText.
  if (memoProject->document()->characterCount() - 1 <= kLongestMemo) return;
  QTextCursor excess(memoProject->document());
  excess.setPosition(static_cast<int>(kLongestMemo));
  excess.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  excess.removeSelectedText();
  holdWrittenMessage(FEditor, [this] { showMemoCut(FEditor); });
}

bool TProjectMemo::eventFilter(QObject *watched, QEvent *event) {
  if (watched == memoProject) {
    const bool leaving = event->type() == QEvent::FocusOut ||
                         (event->type() == QEvent::Leave && memoProject->hasFocus());
    if (leaving) guarded(FEditor.ui(), "memoProjectExit", [this] { commit(); });
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quillon
