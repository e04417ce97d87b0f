// The pointer coming over the drawing takes the keyboard focus away from the window's
// boxes, so that the keys typed next reach the drawing: a number box applies what was
// typed into it as leaving it by Tab does, the memo hands its edit to the document, and the
// text box being typed into keeps the focus.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

#include "library/tracing_image_commands.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/tracing_image.h"
#include "shell/editor.h"
#include "shell/tracing_image_list.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/number_box.h"
#include "shell/ui/project_memo.h"
#include "shell/ui/ribbon_pages.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"
#include "tools/document_commands.h"

namespace quillon {
namespace pointer_focus_upkeep_test {

class PointerFocusUpkeep : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    QApplication::setActiveWindow(window.get());
    settle();
  }

  void showRibbonPage(const char *page) {
    window->tabConTop->setCurrentWidget(window->tabConTop->findChild<QWidget *>(QString::fromLatin1(page)));
    settle();
  }

  // A click into the box, then its whole text replaced by `text`, typed key by key into
  // whatever has the focus then (the box, or the overlay editor the click lays over it).
  QWidget *typeInto(TNumberBox *box, const QString &text) {
    QTest::mouseClick(box->editor(), Qt::LeftButton);
    settle();
    QWidget *field = QApplication::focusWidget();
    if (field == nullptr) return nullptr;
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    settle();
    return field;
  }

  // A tracing image of 400 x 300 pixels, chosen, with the tracing-image tool.
  void addTracingImage() {
    const QString path = QDir(test::testDocumentsDir()).filePath(QStringLiteral("focus_picture.png"));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(180, 140, 90));
    ASSERT_TRUE(picture.save(path));
    ASSERT_NE(addBackdrop(editor(), QString(), path), nullptr);
    window->toolButton(TTool::TracingImage)->click();
    settle();
  }

  TRibbonPages &ribbon() { return *window->ribbon(); }
};

// One row of the table: the box by name, its ribbon page, what readies it for typing
// (a box that is disabled until then), the text typed and where its value lands.
struct TBoxCase {
  const char *Box;
  const char *Page;
  std::function<void()> Ready;
  const char *Typed;
  double Applied;
  std::function<double(TEditor &)> Value;
};

TEST_F(PointerFocusUpkeep, EachSidePanelBoxLosesTheFocusAndAppliesWhatWasTyped) {
  addTracingImage();
  const auto none = [] {};
  const auto radio = [this](const char *name) {
    return [this, name] { child<QRadioButton>(name)->click(); };
  };
  const auto panel = [](auto field) {
    return [field](TEditor &ed) { return double(ed.panel().*field); };
  };
  const auto image = [](double (*of)(const TBackdrop &)) {
    return [of](TEditor &ed) { return of(*ed.tracingImages().chosen()); };
  };
  const std::vector<TBoxCase> cases = {
      {"nbMarkingDistance1", "tabTop_DistMarking", none, "7.5", 7.5, panel(&TPanelValues::nbMarkingDistance1)},
      {"nbMarkLen1", "tabTop_DistMarking", none, "2*3", 6, panel(&TPanelValues::nbMarkLen1)},
      {"nbLineLength1", "tabTop_Line", none, "123.4", 123.4, panel(&TPanelValues::nbLineLength1)},
      {"nbLineAngle", "tabTop_Line", none, "30", 30, panel(&TPanelValues::nbLineAngle)},
      {"nbOffsetDist1", "tabTop_Offset", none, "1.5", 1.5, panel(&TPanelValues::nbOffsetDist1)},
      {"nbR", "tabTop_Mentori", none, "8", 8, panel(&TPanelValues::nbR)},
      {"nbEllipseXlen1", "tabTop_Ellipse", none, "24", 24, panel(&TPanelValues::nbEllipseXlen1)},
      {"nbEllipseYlen1", "tabTop_Ellipse", [this] { ribbon().chkEllipseXlen->setChecked(true); },
       "16", 16, panel(&TPanelValues::nbEllipseYlen1)},
      {"nbBackdropX1", "tabTop_Backdrop", none, "12", 12,
       image([](const TBackdrop &b) { return double(b.LeftTop.X); })},
      {"nbBackdropY1", "tabTop_Backdrop", none, "-7", -7,
       image([](const TBackdrop &b) { return double(b.LeftTop.Y); })},
      {"nbBackdropAngle", "tabTop_Backdrop", none, "15", 15,
       image([](const TBackdrop &b) { return double(b.Angle); })},
      {"nbBackdropDpi", "tabTop_Backdrop", none, "150", 150, image([](const TBackdrop &b) { return double(b.Dpi()); })},
      {"nbCenterLineLength1", "tabTop_CenterLine", none, "55", 55, panel(&TPanelValues::nbCenterLineLength1)},
      {"nbNumDividingCenter", "tabTop_CenterLine", none, "5", 5, panel(&TPanelValues::nbNumDividingCenter)},
      {"nbRectWidth1", "tabTop_Rect", none, "80", 80, panel(&TPanelValues::nbRectWidth1)},
      {"nbRectHeight1", "tabTop_Rect", none, "45", 45, panel(&TPanelValues::nbRectHeight1)},
      {"nbFontSize", "tabTop_Text", none, "14", 14, panel(&TPanelValues::TextFontSize)},
      {"nbTextRotation", "tabTop_Text", none, "40", 40, panel(&TPanelValues::nbTextRotation)},
      {"nbFixedPitchLen1", "tabTop_Pricking", radio("rbFixedPitch"), "3.85", 3.85,
       panel(&TPanelValues::FixedPitchLen)},
      {"nbRforArc1", "tabTop_Arc", none, "33", 33, panel(&TPanelValues::nbRforArc1)},
      {"nbArc_HalfMoonRatio", "tabTop_Arc", none, "75", 75, panel(&TPanelValues::nbArc_HalfMoonRatio)},
      {"nbDim_Gap1", "tabTop_Dimension", none, "2.5", 2.5, panel(&TPanelValues::DimGapMm)},
      {"nbDMS_FontSize", "tabTop_Dimension", none, "5", 5, panel(&TPanelValues::DimFontSize)},
      {"nbDMS_Precision", "tabTop_Dimension", none, "3", 3, panel(&TPanelValues::DimPrecision)},
      {"nbNumOfStitchingHoles", "tabTop_Pricking", radio("rbSetNumOfHoles"), "24", 24,
       panel(&TPanelValues::NumOfStitchingHoles)},
  };
  ASSERT_EQ(cases.size(), 25u);
  for (const TBoxCase &c : cases) {
    SCOPED_TRACE(c.Box);
    showRibbonPage(c.Page);
    c.Ready();
    settle();
    auto *box = child<TNumberBox>(c.Box);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible() && box->isEnabled());
    QWidget *field = typeInto(box, QString::fromLatin1(c.Typed));
    ASSERT_NE(field, nullptr);
    movePointerOverDrawing();
    EXPECT_FALSE(box->hasFocus());
    EXPECT_NE(QApplication::focusWidget(), field);
    EXPECT_EQ(GlobalEdit().Edit(), nullptr);
    EXPECT_NEAR(c.Value(editor()), c.Applied, 1e-4);
  }
}

// The text's angle typed into the Rotation box, then three turns of Ctrl+wheel over the
// drawing: the box, which lost the focus to the pointer, shows the text's new angle, and
// typing the old angle again turns the text back.
TEST_F(PointerFocusUpkeep, TheRotationBoxShowsTheAngleTheWheelGaveAndTakesATypedOneAgain) {
  const QPointF at(200, 200);
  clickNewTextEntry(at.toPoint());
  ASSERT_EQ(QApplication::focusWidget(), window->edText);
  QTest::keyClicks(window->edText, QStringLiteral("Belt"));
  QTest::keyClick(window->edText, Qt::Key_Return);
  settle();
  ASSERT_EQ(editor().doc().PathList().Count(), 1);
  const TQN_Path *text = editor().doc().PathList()[0];
  ASSERT_TRUE(text->isKind(TShapeKind::Text));

  TNumberBox *rotation = ribbon().nbTextRotation;
  const auto typeAngle = [&](const char *angle) {
    QWidget *field = typeInto(rotation, QString::fromLatin1(angle));
    ASSERT_NE(field, nullptr);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
  };
  typeAngle("40");
  EXPECT_NEAR(text->Rotation(), 40.0f, 1e-3f);

  movePointerOverDrawing();
  for (int turn = 0; turn < 3; ++turn) {
    QWheelEvent wheel(at, window->pbox->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->pbox, &wheel);
    settle();
  }
  EXPECT_NEAR(text->Rotation(), 43.0f, 1e-3f);
  EXPECT_FALSE(rotation->hasFocus());
  EXPECT_EQ(rotation->text(), QStringLiteral("43.00"));

  typeAngle("40");
  EXPECT_NEAR(text->Rotation(), 40.0f, 1e-3f);
  EXPECT_NEAR(editor().panel().nbTextRotation, 40.0f, 1e-3f);
}

// The memo box loses the focus to the pointer. Typed into, it hands its text to the
// document, which counts as changed; not edited, it leaves the memo byte for byte as the
// file holds it (the box shows CR LF line ends without the CR).
TEST_F(PointerFocusUpkeep, TheMemoLosesTheFocusAndHandsOnlyAnEditToTheDocument) {
  TProjectMemo *memo = window->projectMemo();
  memo->Expander1->click();
  settle();
  QPlainTextEdit *box = memo->memoProject;

  QTest::mouseClick(box->viewport(), Qt::LeftButton);
  settle();
  ASSERT_EQ(QApplication::focusWidget(), box);
  QTest::keyClicks(box, QStringLiteral("Calf 1.2 mm"));
  EXPECT_TRUE(editor().doc().PathList().Memo.isEmpty());
  movePointerOverDrawing();
  EXPECT_FALSE(box->hasFocus());
  EXPECT_EQ(editor().doc().PathList().Memo, QStringLiteral("Calf 1.2 mm"));
  EXPECT_TRUE(editor().doc().PathList().IsChanged);

  const QString stored = QStringLiteral("Wallet\r\nCalf 1.2\u00A0mm\r\n");
  const QString path = QDir(test::testDocumentsDir()).filePath(QStringLiteral("focus_memo.qnd"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"meta":{"file_type":"Quillon","memo":"Wallet\r\nCalf 1.2\u00a0mm\r\n"},"shapes":[]})");
  }
  ASSERT_TRUE(openProject(editor(), path));
  settle();
  ASSERT_EQ(editor().doc().PathList().Memo, stored);
  QTest::mouseClick(box->viewport(), Qt::LeftButton);
  settle();
  ASSERT_EQ(QApplication::focusWidget(), box);
  movePointerOverDrawing();
  EXPECT_FALSE(box->hasFocus());
  EXPECT_EQ(editor().doc().PathList().Memo, stored);
  EXPECT_FALSE(editor().doc().PathList().IsChanged);
}

// The text box being typed into keeps the focus while the pointer moves over the drawing:
// the letters typed next still go into the text.
TEST_F(PointerFocusUpkeep, TheTextBoxBeingTypedIntoKeepsTheFocus) {
  clickNewTextEntry(QPoint(200, 200));
  ASSERT_EQ(QApplication::focusWidget(), window->edText);
  QTest::keyClicks(window->edText, QStringLiteral("Bel"));
  movePointerOverDrawing();
  EXPECT_EQ(QApplication::focusWidget(), window->edText);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("t"));
  settle();
  ASSERT_EQ(editor().doc().PathList().Count(), 1);
  EXPECT_EQ(editor().doc().PathList()[0]->FText, QStringLiteral("Belt"));
}

}  // namespace pointer_focus_upkeep_test
}  // namespace quillon
