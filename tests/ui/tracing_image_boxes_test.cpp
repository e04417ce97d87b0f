// The tracing tab's four number boxes in the real window, typed into key by key as a user
// types: whatever the texts in between, the image ends where the final value puts it (a
// new resolution scales it about its pivot, which keeps its place in the document), and
// one Undo brings back the placement from before the typing.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/tracing_image_commands.h"
#include "model/tracing_image.h"
#include "shell/editor.h"
#include "shell/expression_parser.h"
#include "shell/options.h"
#include "shell/tracing_image_choice.h"
#include "shell/tracing_image_list.h"
#include "shell/ui/main_window.h"
#include "shell/ui/number_box.h"
#include "shell/ui/ribbon_pages.h"
#include "support/test_env.h"

namespace quillon {
namespace {

enum class TBox { X, Y, Angle, Dpi };

// A placement worked out in double precision.
struct TPlacement {
  double X = 0, Y = 0, Angle = 0, Dpi = 0, PivotX = 0, PivotY = 0;
};

TPlacement placementOf(const TBackdrop &image) {
  return {image.LeftTop.X, image.LeftTop.Y, image.Angle, image.Dpi(), image.RotationCenter.X, image.RotationCenter.Y};
}

// Where the image must be after `box` took `value` (millimetres, degrees or dpi), from
// `before`: a position or angle as typed; a resolution resizes the picture of w x h
// pixels about its pivot, whose place in the document and in the picture stay.
TPlacement placementAfter(const TPlacement &before, int w, int h, TBox box, double value) {
  TPlacement p = before;
  switch (box) {
    case TBox::X: p.X = value; break;
    case TBox::Y: p.Y = value; break;
    case TBox::Angle: p.Angle = value; break;
    case TBox::Dpi: {
      const double fx = before.PivotX / (w / before.Dpi * 25.4), fy = before.PivotY / (h / before.Dpi * 25.4);
      p.Dpi = value;
      p.PivotX = w / value * 25.4 * fx;
      p.PivotY = h / value * 25.4 * fy;
      p.X = before.X + before.PivotX - p.PivotX;
      p.Y = before.Y + before.PivotY - p.PivotY;
      break;
    }
  }
  return p;
}

void expectPlacement(const TBackdrop &image, const TPlacement &want, const std::string &what) {
  SCOPED_TRACE(what);
  constexpr double kMm = 0.001;
  EXPECT_NEAR(image.LeftTop.X, want.X, kMm);
  EXPECT_NEAR(image.LeftTop.Y, want.Y, kMm);
  EXPECT_NEAR(image.RotationCenter.X, want.PivotX, kMm);
  EXPECT_NEAR(image.RotationCenter.Y, want.PivotY, kMm);
  EXPECT_NEAR(image.Angle, want.Angle, 1e-4);
  EXPECT_NEAR(image.Dpi(), want.Dpi, want.Dpi * 1e-6);
}

// One text typed into one box, and the value the box ends with: the text evaluated as
// arithmetic and held to the box's range; none when the text is no number (the image
// stays).
struct TTyped {
  TBox Box;
  const char *Text;
};

const char *boxName(TBox box) {
  switch (box) {
    case TBox::X: return "X";
    case TBox::Y: return "Y";
    case TBox::Angle: return "Angle";
    case TBox::Dpi: return "DPI";
  }
  return "";
}

// Every box with ordinary values, arithmetic, negative and empty texts; in inch mode the
// position boxes take inches.
const std::vector<TTyped> kEveryBox = {
    {TBox::Dpi, "600"},     {TBox::Dpi, "150"},    {TBox::Dpi, "355.58"}, {TBox::Dpi, "300*101.46/85.6"},
    {TBox::Dpi, "-300"},    {TBox::Dpi, ""},       {TBox::X, "-254.5"},   {TBox::X, ""},
    {TBox::Y, "84.67"},     {TBox::Angle, "-30"},  {TBox::Angle, "12.5"}, {TBox::Dpi, "1"},
};
const std::vector<TTyped> kResolutions = {
    {TBox::Dpi, "600"}, {TBox::Dpi, "150"}, {TBox::Dpi, "355.58"}, {TBox::Dpi, "300*101.46/85.6"}, {TBox::Dpi, ""},
};

class TracingImageBoxesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (window) window->hide();
    window.reset();
  }

  // The window on a fresh data folder, its length unit millimetres or inches, with the
  // overlay editor hooked to the length boxes as at the first idle moment.
  void open(bool inches) {
    QFile f(QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inches ? "[LeatherSim]\nChoiseMade=1\n[General]\nUnit=1\n" : "[LeatherSim]\nChoiseMade=1\n");
    f.close();
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("5")});
    window->firstIdleInit();
    window->show();
    settle();
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  TEditor &editor() { return window->editor(); }
  TRibbonPages &ribbon() { return *window->ribbon(); }
  TNumberBox *box(TBox which) {
    switch (which) {
      case TBox::X: return ribbon().nbBackdropX1;
      case TBox::Y: return ribbon().nbBackdropY1;
      case TBox::Angle: return ribbon().nbBackdropAngle;
      case TBox::Dpi: return ribbon().nbBackdropDpi;
    }
    return nullptr;
  }

  // A picture of w x h pixels as the chosen tracing image under the tracing tool, placed
  // at `leftTop` with its pivot at the fractions `pivot` of its size, that placement the
  // last of its history (as a drag leaves it).
  TBackdrop *addPicture(int w, int h, const char *format, TPointF leftTop, TPointF pivot) {
    QImage picture(w, h, QImage::Format_RGB32);
    {
      QPainter painter(&picture);
      QLinearGradient shade(0, 0, w, h);
      shade.setColorAt(0, QColor(200, 150, 90));
      shade.setColorAt(1, QColor(60, 40, 30));
      painter.fillRect(picture.rect(), shade);
    }
    const QString path = QDir(test::testDocumentsDir()).filePath(QStringLiteral("picture.") + QLatin1String(format));
    EXPECT_TRUE(QImageWriter(path, format).write(picture));
    TBackdrop *image = addBackdrop(editor(), QString(), path);
    if (image == nullptr) return nullptr;
    image->LeftTop = leftTop;
    image->RotationCenter = {image->Width() * pivot.X, image->Height() * pivot.Y};
    image->addCurrentStateToUndo();
    window->toolButton(TTool::TracingImage)->click();
    cmbBackdropChange(editor(), 0);
    settle();
    return image;
  }

  // Clicks into the box and types the text one key at a time into whatever has the focus
  // then (the box, or the overlay editor the click lays over a length box): the click
  // selects the whole text, Backspace clears it, and Enter ends the typing.
  void typeInto(TBox which, const QString &text) {
    QTest::mouseClick(box(which)->editor(), Qt::LeftButton);
    settle();
    QWidget *field = QApplication::focusWidget();
    ASSERT_NE(field, nullptr);
    QTest::keyClick(field, Qt::Key_Backspace);
    settle();
    for (const QChar c : text) {
      QTest::keyClick(field, c.toLatin1());
      settle();
    }
    QTest::keyClick(field, Qt::Key_Return);
    settle();
  }

  // The value the box takes for the text: none when it is no arithmetic, else the result
  // held to the box's range, in millimetres for the position boxes.
  std::optional<double> valueTaken(TBox which, const QString &text) {
    double v = 0;
    try {
      v = TExpressionParser(QLatin1Char('.'), 2).ParseExpressionToFloat(text);
    } catch (const EExpressionError &) {
      return std::nullopt;
    }
    v = std::clamp(v, box(which)->minimum(), box(which)->maximum());
    if ((which == TBox::X || which == TBox::Y) && editor().options().UnitMode == umIN) v *= 25.4;
    return v;
  }

  // Types every case into the image of w x h pixels from the same placement; after each,
  // one Undo must bring that placement back.
  void typeEveryCase(TBackdrop &image, int w, int h, const std::vector<TTyped> &cases) {
    const TPlacement start = placementOf(image);
    const int entries = image.getUndoBufferCount();
    for (const TTyped &c : cases) {
      const QString text = QString::fromLatin1(c.Text);
      const std::string what = std::string(boxName(c.Box)) + " \"" + c.Text + "\"";
      const std::optional<double> value = valueTaken(c.Box, text);
      typeInto(c.Box, text);
      const TPlacement want = value ? placementAfter(start, w, h, c.Box, *value) : start;
      expectPlacement(image, want, what + " typed");
      if (std::abs(want.X) < 10000 && std::abs(want.Y) < 10000) {
        const double unit = editor().options().UnitMode == umIN ? 25.4 : 1.0;
        EXPECT_NEAR(ribbon().nbBackdropX1->Value() * unit, want.X, 0.01 * unit) << what;
        EXPECT_NEAR(ribbon().nbBackdropY1->Value() * unit, want.Y, 0.01 * unit) << what;
      }
      if (!value) {
        // Nothing changed, so there is nothing of it to undo.
        EXPECT_EQ(editor().tracingImages().FRequireSnapshotBackdrop, nullptr) << what;
        EXPECT_EQ(image.getUndoBufferCount(), entries) << what;
        continue;
      }
      window->findAction(QStringLiteral("actUndo"))->trigger();
      settle();
      expectPlacement(image, start, what + " undone");
      EXPECT_EQ(image.getUndoBufferCount(), entries) << what;
      EXPECT_NEAR(ribbon().nbBackdropDpi->Value(), start.Dpi, 0.01) << what;
    }
  }

  std::unique_ptr<TfrmQuil> window;
};

TEST_F(TracingImageBoxesTest, EveryBoxTypedKeyByKeyPlacesASmallPictureAndOneUndoTakesItBack) {
  open(false);
  TBackdrop *image = addPicture(1203, 817, "png", {12.345f, -6.789f}, {0.3137f, 0.7071f});
  ASSERT_NE(image, nullptr);
  typeEveryCase(*image, 1203, 817, kEveryBox);
}

TEST_F(TracingImageBoxesTest, InchesArePositionsAndTheResolutionStillKeepsThePivot) {
  open(true);
  TBackdrop *image = addPicture(1203, 817, "png", {25.4f, 50.8f}, {0.25f, 0.6f});
  ASSERT_NE(image, nullptr);
  typeEveryCase(*image, 1203, 817,
                {{TBox::X, "2.5"}, {TBox::Y, "-1.25"}, {TBox::Dpi, "600"}, {TBox::Dpi, "150"}, {TBox::Dpi, "-5"}});
}

// The photo of the reports: 6000 x 4000 pixels at (0, 0), its pivot in the middle; at
// 600 dpi its top-left is (127, 84.67).
TEST_F(TracingImageBoxesTest, A24MegapixelPhotoTakesItsTypedResolutionAboutItsMiddle) {
  open(false);
  TBackdrop *image = addPicture(6000, 4000, "jpeg", {0.0f, 0.0f}, {0.5f, 0.5f});
  ASSERT_NE(image, nullptr);
  typeEveryCase(*image, 6000, 4000, kResolutions);
}

}  // namespace
}  // namespace quillon
