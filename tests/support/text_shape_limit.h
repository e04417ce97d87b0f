#pragma once
// The 10,000-character limit of a text shape, as the tests that pin it see it: a text shape
// typed with the text tool, and the lengths given against the lengths kept. The number is
// written out rather than taken from the constant, so that a changed limit shows.
#include <QString>

#include <utility>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "tools/draw_tools.h"

namespace quillon::test {

inline constexpr qsizetype kTextShapeLimit = 10'000;

// Characters given (in a file), characters the text shape keeps.
inline constexpr std::pair<qsizetype, qsizetype> kTextShapeLengthCases[] = {
    {kTextShapeLimit - 1, kTextShapeLimit - 1},
    {kTextShapeLimit, kTextShapeLimit},
    {kTextShapeLimit + 1, kTextShapeLimit},
    {3 * kTextShapeLimit, kTextShapeLimit},
};

// Types `text` with the text tool into an empty document: its one shape, a text shape.
inline TQN_Path *typeTextShape(TEditor &editor, const QString &text) {
  beginTextEntry(editor);
  editor.panel().edText = text;
  edTextChange(editor);
  TShapeList &doc = editor.doc().PathList();
  return doc.Count() == 1 && doc[0]->isKind(TShapeKind::Text) ? doc[0] : nullptr;
}

}  // namespace quillon::test
