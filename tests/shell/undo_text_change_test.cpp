// A change of a text shape's text alone (its outline and every other field as they were):
// the undo state takes the new text rather than sharing the copy of the state before, so
// that undo, redo and a save (which writes the states' copies of unchanged shapes) all
// give the text as it stands.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "model/shape.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/selection.h"
#include "support/editor_fixture.h"
#include "support/test_env.h"
#include "support/text_shape_limit.h"
#include "tools/document_commands.h"

namespace quillon {
namespace undo_text_change_test {

class UndoTextChange : public test::EditorTest {
 protected:
  // The saved file's bytes, after Save into the test's Documents folder.
  QByteArray saved() {
    editor.setFileName(QDir(test::testDocumentsDir()).filePath(QStringLiteral("texts.qnd")));
    EXPECT_TRUE(saveProject(editor));
    QFile f(editor.fileName());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  // The text of the document's one shape.
  QString shownText() const { return editor.doc().PathList()[0]->FText; }
};

TEST_F(UndoTextChange, OnlyTheTextChangedIsUndoneRedoneAndSavedAsItStands) {
  TQN_Path *text = test::typeTextShape(editor, QStringLiteral("Alpha"));
  ASSERT_NE(text, nullptr);
  actDeselectAllExecute(editor);  // as the last state stored it: unselected
  const TPathData outline = text->Data();
  editor.modify(text, [](TQN_Path &s) { s.FText = QStringLiteral("Omega"); });
  commandFinished(editor);
  ASSERT_EQ(editor.doc().PathList()[0]->Data(), outline);  // the text alone changed

  struct Step {
    const char *name;
    void (*run)(TEditor &);
    const char *text;
  };
  const Step steps[] = {
      {"changed", [](TEditor &) {}, "Omega"},
      {"undone", [](TEditor &e) { actUndoExecute(e); }, "Alpha"},
      {"redone", [](TEditor &e) { actRedoExecute(e); }, "Omega"},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.name);
    s.run(editor);
    EXPECT_EQ(shownText(), QString::fromLatin1(s.text));
    const QByteArray file = saved();
    const QByteArray other = QByteArray(s.text) == "Alpha" ? "Omega" : "Alpha";
    EXPECT_TRUE(file.contains("\"tx\":\"" + QByteArray(s.text) + "\"")) << file.toStdString();
    EXPECT_FALSE(file.contains(other));
  }
}

}  // namespace undo_text_change_test
}  // namespace quillon
