// The font lists of a fresh installation, the Text page's font box and the Font List
// window (also after "Reset"), name every installed family once, under its family name,
// although the font database names each foundry's copy of a family apart ("Nimbus Sans
// [URW ]"); and a text saved with such a tagged name is edited in its own family.
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "model/shape.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/ui/font_list_dialog.h"
#include "shell/ui/main_window.h"
#include "shell/ui/ribbon_pages.h"
#include "support/typing_window_fixture.h"

namespace quillon {
namespace font_families_once_test {

// The foundry tag the font database puts after a family's name.
const QRegularExpression kTag(QStringLiteral(" \\[[^\\[\\]]*\\]$"));

// The names the font database gives, with the family part of the tagged ones.
struct TDatabaseName {
  QString Name;
  QString Family;
};
std::vector<TDatabaseName> databaseNames() {
  std::vector<TDatabaseName> names;
  for (const QString &name : QFontDatabase::families()) {
    const QRegularExpressionMatch m = kTag.match(name);
    names.push_back({name, m.hasMatch() ? name.left(m.capturedStart()) : name});
  }
  return names;
}

// A list names every family of the database once and carries no tag.
void expectEveryFamilyOnce(const QStringList &listed, const char *where) {
  SCOPED_TRACE(where);
  for (const QString &name : listed) EXPECT_FALSE(kTag.match(name).hasMatch()) << name.toStdString();
  for (const TDatabaseName &db : databaseNames()) {
    if (db.Name.startsWith(u'@')) continue;
    qsizetype entries = 0;
    for (const QString &name : listed) entries += QString::compare(name, db.Family, Qt::CaseInsensitive) == 0;
    EXPECT_EQ(entries, 1) << db.Name.toStdString();
  }
}

QStringList lines(const QPlainTextEdit *memo) { return memo->toPlainText().split(u'\n', Qt::SkipEmptyParts); }

class FontFamiliesOnce : public test::TypingWindowFixture {
 protected:
  TRibbonPages &ribbon() { return *window->ribbon(); }
  QStringList boxItems() {
    QStringList items;
    for (int i = 0; i < ribbon().cmbFontNames->count(); ++i) items << ribbon().cmbFontNames->itemText(i);
    return items;
  }
};

TEST_F(FontFamiliesOnce, TheTextPageAndTheFontListWindowNameEachFamilyOnce) {
  // This machine's fonts have families from several foundries (the test means something).
  bool tagged = false;
  for (const TDatabaseName &db : databaseNames()) tagged = tagged || db.Name != db.Family;
  EXPECT_TRUE(tagged) << "no font family of several foundries is installed";

  chooseTool(TTool::Text);
  expectEveryFamilyOnce(boxItems(), "the Text page's font box");

  QStringList shown, reset;
  QTimer::singleShot(0, [&] {
    TfrmFontList *dialog = window->fontListDialog();
    ASSERT_NE(dialog, nullptr);
    shown = lines(dialog->memoFontList);
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);  // "Reset"
    reset = lines(dialog->memoFontList);
    dialog->reject();
  });
  clickButton(ribbon().btnEditFontList);
  EXPECT_EQ(shown, boxItems());
  expectEveryFamilyOnce(reset, "the Font List window after Reset");
}

// A text whose font was saved under a foundry's tagged name: clicked, the font box shows
// its family; edited, it stays in that family.
TEST_F(FontFamiliesOnce, ATextSavedWithATaggedNameIsEditedInItsFamily) {
  QString saved, family;
  for (const TDatabaseName &db : databaseNames())
    if (db.Name != db.Family && saved.isEmpty()) saved = db.Name, family = db.Family;
  ASSERT_FALSE(saved.isEmpty()) << "no font family of several foundries is installed";
  const QStringList &fonts = editor().panel().FontNames;
  const qsizetype listed = fonts.indexOf(family);
  ASSERT_GE(listed, 0);
  editor().panel().SelectedFontIndex = listed == 0 ? 1 : 0;  // another family is chosen

  auto text = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
  text->drawTextPath(QStringLiteral("ABC"), {30.0f, 25.0f}, 14.0f, 0.0f, saved, 0.0f, 1.0f);
  editor().doc().add(std::move(text), 0);
  commandFinished(editor());
  settle();
  chooseTool(TTool::Select);
  const TRectF frame = firstText()->getBoundary(false);
  clickDrawing({(frame.Left + frame.Right) / 2, (frame.Top + frame.Bottom) / 2});
  ASSERT_EQ(editor().tool().FEditingText.get(), firstText());
  EXPECT_EQ(ribbon().cmbFontNames->currentText(), family);

  clickInto(window->edText);
  pressKey(Qt::Key_End);
  typeKeys(QStringLiteral("D"));
  pressKey(Qt::Key_Return);
  ASSERT_EQ(shapesMade(), "ABCD");
  // The family the font database gives for a name (any foundry's copy).
  const auto resolved = [](const QString &name) {
    const QString found = QFontInfo(QFont(name)).family();
    const QRegularExpressionMatch m = kTag.match(found);
    return m.hasMatch() ? found.left(m.capturedStart()) : found;
  };
  EXPECT_EQ(resolved(saved), family);
  EXPECT_EQ(resolved(firstText()->FFontFamily), family);
}

}  // namespace font_families_once_test
}  // namespace quillon
