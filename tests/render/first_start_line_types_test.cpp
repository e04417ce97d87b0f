// The line types of a first start: an editor started in an empty data folder, or over a
// settings file that stores no line type yet (only the answer to the first question), or
// one whose line-type sections have no Dash key, has the dashes of the built-in table. A
// line drawn with #04 after such a start is dashed on the screen and on paper, in the SVG
// export and in the saved document.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <pugixml.hpp>

#include "exchange/export.h"
#include "model/draw_palette.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "render/paint.h"
#include "shell/editor.h"
#include "shell/project_file.h"
#include "shell/settings_file.h"
#include "support/scripted_ui.h"
#include "support/test_env.h"
#include "tools/key_commands.h"
#include "tools/pointer.h"

namespace quillon {
namespace {

// The dash of each line type in the built-in table, #01 first.
std::array<TStrokeDash, kPaletteCount> tableDashes() {
  std::array<TStrokeDash, kPaletteCount> dashes;
  dashes.fill(TStrokeDash::Solid);
  dashes[3] = TStrokeDash::Dash;         // #04
  dashes[4] = TStrokeDash::Dot;          // #05
  dashes[5] = TStrokeDash::DashDot;      // #06
  dashes[6] = TStrokeDash::DashDotDot;   // #07
  dashes[8] = TStrokeDash::Dash;         // #09
  dashes[9] = TStrokeDash::Dash;         // #10
  dashes[36] = TStrokeDash::Dot;         // #37
  dashes[37] = TStrokeDash::Dash;        // #38
  return dashes;
}

struct TStart {
  const char *Name;
  const char *Settings;  // the settings file found at the start; nullptr: none
};

class FirstStartLineTypes : public ::testing::TestWithParam<TStart> {
 protected:
  void SetUp() override {
    if (const char *settings = GetParam().Settings) {
      QFile f(QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(settings);
    }
    editor = std::make_unique<TEditor>(ui, QStringList{QStringLiteral("--instance-id"), QStringLiteral("1")});
    editor->display().FShowGrid = false;
    editor->view().FBoxWidth = 1000.0f;
    editor->view().FBoxHeight = 200.0f;
    editor->view().FScale = 10.0f;
    editor->view().FOffset = {0.0f, 0.0f};
  }
  void TearDown() override { editor.reset(); }

  // A click of the left button at a point in millimetres.
  void clickMm(TPointF p) {
    const float x = p.X * editor->view().FScale, y = p.Y * editor->view().FScale;
    pointerMove(*editor, 0, x, y);
    pointerDown(*editor, TMouseButton::Left, 0, x, y);
    pointerUp(*editor, TMouseButton::Left, 0, x, y);
  }

  // A key press of the drawing.
  void press(TKey key, QChar character) {
    TKeyInput in;
    in.Key = key;
    in.Char = character;
    FormKeyDown(*editor, in);
  }

  // Line type #04 chosen with its digit key, the line tool with its letter, and a line drawn
  // from (5, 10) to (95, 10) mm with two clicks; the line drawn.
  TQN_Path *drawFoldLine() {
    press(TKey::Other, QLatin1Char('4'));
    press(TKey::Other, QLatin1Char('l'));
    EXPECT_EQ(editor->tool().FTool, TTool::Line);
    clickMm({5, 10});
    clickMm({95, 10});
    press(TKey::Escape, QChar());
    const TShapeList &doc = editor->doc().PathList();
    for (TQN_Path *s : doc)
      if (s->isKind(TShapeKind::Line)) return s;
    ADD_FAILURE() << "no line was drawn";
    return nullptr;
  }

  // The frame of the drawing as the canvas or the printer paints it, on a white sheet for
  // the printer.
  QImage render(bool paper) {
    TPaintTarget target;
    target.Width = 1000;
    target.Height = 200;
    target.View = editor->view();
    target.IsPrinting = paper;
    QImage img(target.Width, target.Height, QImage::Format_ARGB32);
    img.fill(paper ? Qt::white : Qt::black);
    QPainter p(&img);
    TCanvasState state;
    paintCanvas(*editor, p, target, state);
    p.end();
    return img;
  }

  test::TScriptedUi ui;
  std::unique_ptr<TEditor> editor;
};

// How many gaps a stroke along the row y from x0 to x1 has: runs of columns where no pixel
// within two rows of y differs from the background (the pixel at the image's corner),
// between painted columns.
int gapsAlongRow(const QImage &img, int y, int x0, int x1) {
  const QRgb background = img.pixel(2, 2);
  int gaps = 0;
  bool painted = false, inGap = false;
  for (int x = x0; x <= x1; ++x) {
    bool here = false;
    for (int dy = -2; dy <= 2; ++dy) {
      const QRgb c = img.pixel(x, y + dy);
      const int d = std::abs(qRed(c) - qRed(background)) + std::abs(qGreen(c) - qGreen(background)) +
                    std::abs(qBlue(c) - qBlue(background));
      here = here || d > 96;
    }
    if (here) {
      if (inGap && painted) ++gaps;
      painted = true;
      inGap = false;
    } else {
      inGap = true;
    }
  }
  return gaps;
}

TEST_P(FirstStartLineTypes, HaveTheTableDashesOnScreenOnPaperInSvgAndInTheFile) {
  const std::array<TStrokeDash, kPaletteCount> expected = tableDashes();
  for (int i = 0; i < kPaletteCount; ++i)
    EXPECT_EQ(editor->pen().FPalletList[std::size_t(i)]->FDash, expected[std::size_t(i)])
        << "line type " << paletteHint(i).toStdString();

  TQN_Path *line = drawFoldLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->FPalletIndex, 3);
  EXPECT_EQ(line->FDash, TStrokeDash::Dash);

  // Painted: a dashed line leaves gaps along its length, on the screen and on paper.
  const QImage screen = render(false);
  EXPECT_GE(gapsAlongRow(screen, 100, 60, 940), 10) << "on the screen";
  const QImage paper = render(true);
  EXPECT_GE(gapsAlongRow(paper, 100, 60, 940), 10) << "on paper";

  // The SVG export with the stroke dashes asked for.
  QTemporaryDir dir;
  const QString svgPath = dir.filePath(QStringLiteral("fold.svg"));
  ASSERT_EQ(exportVisibleShapes(*editor, svgPath, true, true, true, QStringLiteral("SVG"),
                                {.DoNotOutputStrokeDash = false}),
            1);
  pugi::xml_document svg;
  ASSERT_TRUE(svg.load_file(svgPath.toStdString().c_str()));
  const pugi::xml_node element = svg.child("svg").child("g").first_child();
  ASSERT_TRUE(element);
  EXPECT_STREQ(element.attribute("stroke-dasharray").value(), "3 1");

  // The saved document, read back as JSON: the line's object has the dash's name.
  QByteArray bytes = projectFileBytes(*editor);
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  const nlohmann::json document = nlohmann::json::parse(bytes.toStdString());
  std::vector<std::string> lineDashes;
  const std::function<void(const nlohmann::json &)> findLines = [&](const nlohmann::json &node) {
    if (node.is_object() && node.value("type", std::string()) == "LINE") lineDashes.push_back(node.value("dash", ""));
    if (node.is_structured())
      for (const nlohmann::json &child : node) findLines(child);
  };
  findLines(document);
  EXPECT_EQ(lineDashes, std::vector<std::string>{"Dash"});

  // The settings written at the end of the run keep the dashes for the next start.
  saveOptions(*editor);
  editor.reset();
  editor = std::make_unique<TEditor>(ui, QStringList{QStringLiteral("--instance-id"), QStringLiteral("1")});
  for (int i = 0; i < kPaletteCount; ++i)
    EXPECT_EQ(editor->pen().FPalletList[std::size_t(i)]->FDash, expected[std::size_t(i)])
        << "after the restart, line type " << paletteHint(i).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, FirstStartLineTypes,
    ::testing::Values(TStart{"NoSettingsFile", nullptr},
                      TStart{"FirstAnswerOnly", "[LeatherSim]\nChoiseMade=1\n"},
                      TStart{"LineTypesWithoutDashKeys",
                             "[LeatherSim]\nChoiseMade=1\n[LinePallet3]\nThickness=1.1\nNotForPrint=0\n"
                             "[LinePallet36]\nThickness=1\n[LinePallet37]\nColor=4293821166\n"}),
    [](const ::testing::TestParamInfo<TStart> &info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace quillon
