/*
 * Looks a phrase up in stages: the editor of the owning main window, then the built-in English
 * table, then the key itself.
 */
#include "shell/ui/dialog_texts.h"

#include "i18n/builtin_phrases.h"
#include "shell/editor.h"
#include "shell/guarded_call.h"
#include "shell/ui/main_window.h"

namespace quillon {

TEditor *editorOf(const QObject *context) {
  auto *window = dynamic_cast<TfrmQuil *>(editorUiOf(context));
  return window ? &window->editor() : nullptr;
}

QString phrase(const QObject *context, const char *key) {
  const QString k = QString::fromLatin1(key);
  if (const TEditor *editor = editorOf(context)) {
    const QString text = editor->tr(k);
    // An empty translation counts as missing and falls through to English, so a gap in a language
    // shows readable text.
    if (!text.isEmpty()) return text;
  }
  const QString english = builtInEnglishPhrase(k);
  return english.isEmpty() ? k : english;
}

}  // namespace quillon
