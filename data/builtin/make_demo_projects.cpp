// Draws the two demo projects (a three-piece card holder, English and Japanese labels) with
// the program's own commands and writes them as project documents:
//
//     quillon_make_demo_projects OUT_DIR
//
// writes OUT_DIR/demo_2.0.8_en.qnd and OUT_DIR/demo_2.0.8_ja.qnd. Outlines and seams are
// made through the automation routes (the same commands a remote client runs), the labels
// as text shapes. A drawing that the drawing check would warn about is not written: the
// program ends with an error instead. Pack the results with pack_archive.py into
// demo_archive.b64 (see make_demo_archive.sh).
//
// The card holder, in millimetres: a back panel of 105 x 75 with 6 mm corners, an inner
// pocket of 105 x 56 and an outer pocket of 105 x 40 with a thumb cut of radius 12. The
// pockets sit flush with the back's bottom edge. Each piece has its stitching line 3.5 mm
// inside its sides and bottom, from 3.5 mm below its top edge (the back's from where the
// inner pocket begins), pricked at a fixed 4 mm pitch from the left end: the pockets differ
// in height by four pitches, so the holes of the three pieces line up when they are
// stacked.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "automation/mcp_request.h"
#include "automation/mcp_routes.h"
#include "automation/mcp_hand_off.h"
#include "edit/drawing_check.h"
#include "model/draw_palette.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/project_file.h"
#include "shell/command_end.h"
#include "tools/command_listeners.h"

namespace {

using quillon::TEditor;
using quillon::TPointF;
using Json = nlohmann::ordered_json;

constexpr double kPi = 3.14159265358979323846;

// Line types (1-based, as the routes take them): cutting lines, stitching lines, labels.
constexpr int kCutLine = 1;
constexpr int kStitchLine = 2;
constexpr int kLabelLine = 3;

constexpr double kWidth = 105.0;      // every piece
constexpr double kBackHeight = 75.0;  // back panel
constexpr double kTallHeight = 56.0;  // inner pocket
constexpr double kShortHeight = 40.0; // outer pocket
constexpr double kCorner = 6.0;       // corner radius of the outlines
constexpr double kInset = 3.5;        // stitching line inside the edge
constexpr double kThumb = 12.0;       // thumb cut radius
constexpr double kPitch = 4.0;        // stitching pitch
constexpr double kGap = 20.0;         // between the pieces

std::string call(TEditor &editor, const char *method, const char *path, const Json &body) {
  const quillon::TMcpReply reply = quillon::routeRequest(editor, {method, path, body.dump()});
  const Json answer = Json::parse(reply.Body, nullptr, false);
  if (reply.Status != 200 || !answer.is_object() || !answer.value("ok", false))
    throw std::runtime_error(std::string(path) + " failed: " + reply.Body);
  return reply.Body;
}

void line(TEditor &editor, int type, double x1, double y1, double x2, double y2) {
  call(editor, "POST", "/shapes/line", {{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}, {"paletteIdx", type}});
}

// An arc about (cx, cy) from the angle a0 to a1, in degrees, y pointing down.
void arc(TEditor &editor, int type, double cx, double cy, double r, double a0, double a1) {
  call(editor, "POST", "/shapes/arc",
       {{"cx", cx}, {"cy", cy}, {"r", r}, {"startAngle", a0 * kPi / 180.0}, {"endAngle", a1 * kPi / 180.0},
        {"paletteIdx", type}});
}

// The outline of a piece whose top-left corner is (x, y): rounded bottom corners, and
// rounded top corners too when `roundTop`; a thumb cut in the middle of the top edge
// when `thumb`.
void outline(TEditor &editor, double x, double y, double h, bool roundTop, bool thumb) {
  const double w = kWidth, r = kCorner;
  const double topInset = roundTop ? r : 0.0;
  if (thumb) {
    const double mid = x + w / 2.0;
    line(editor, kCutLine, x + topInset, y, mid - kThumb, y);
    arc(editor, kCutLine, mid, y, kThumb, 180.0, 0.0);  // dips into the piece
    line(editor, kCutLine, mid + kThumb, y, x + w - topInset, y);
  } else {
    line(editor, kCutLine, x + topInset, y, x + w - topInset, y);
  }
  if (roundTop) arc(editor, kCutLine, x + w - r, y + r, r, 270.0, 360.0);
  line(editor, kCutLine, x + w, y + topInset, x + w, y + h - r);
  arc(editor, kCutLine, x + w - r, y + h - r, r, 0.0, 90.0);
  line(editor, kCutLine, x + w - r, y + h, x + r, y + h);
  arc(editor, kCutLine, x + r, y + h - r, r, 90.0, 180.0);
  line(editor, kCutLine, x, y + h - r, x, y + topInset);
  if (roundTop) arc(editor, kCutLine, x + r, y + r, r, 180.0, 270.0);
}

// The stitching line of a piece whose bottom edge lies at `bottom`: down the left side from
// `top`, along the bottom, up the right side; then its holes at the seam pitch.
void seam(TEditor &editor, double x, double top, double bottom) {
  const double left = x + kInset, right = x + kWidth - kInset, low = bottom - kInset;
  const double r = kCorner - kInset;
  line(editor, kStitchLine, left, top, left, low - r);
  arc(editor, kStitchLine, left + r, low - r, r, 180.0, 90.0);
  line(editor, kStitchLine, left + r, low, right - r, low);
  arc(editor, kStitchLine, right - r, low - r, r, 90.0, 0.0);
  line(editor, kStitchLine, right, low - r, right, top);
  call(editor, "POST", "/stitch/along_path",
       {{"startPoint", {{"x", left}, {"y", top}}},
        {"endPoint", {{"x", right}, {"y", top}}},
        {"pitchMm", kPitch},
        {"mode", "fixed"},
        {"cornerMode", 2},
        {"stitchType", "diamond"}});
}

void label(TEditor &editor, const QString &text, double x, double y, float size, const QString &font) {
  const int index = kLabelLine - 1;
  const quillon::TDrawPallet &palette = *editor.pen().FPalletList[std::size_t(index)];
  auto shape = std::make_unique<quillon::TQN_Path>(index, palette.Color(), palette.FThickness, palette.FDash,
                                                  editor.doc().PathList().getNextID());
  const TPointF at{float(x), float(y)};
  shape->setStartPt(at);
  shape->FTextFill = true;
  shape->drawTextPath(text, at, size, 0.0f, font, 0.0f, 1.0f);
  editor.doc().add(std::move(shape), editor.activeLayer());
  quillon::commandFinishedAddingShapes(editor);
}

struct TTexts {
  QString Font;
  QString Title, Back, Tall, Short, Seam, Memo;
};

void drawCardHolder(TEditor &editor, const TTexts &t) {
  const double x0 = 20.0, top = 30.0;
  const double bottom = top + kBackHeight;
  const double xTall = x0 + kWidth + kGap, xShort = xTall + kWidth + kGap;
  const double tallTop = bottom - kTallHeight, shortTop = bottom - kShortHeight;

  outline(editor, x0, top, kBackHeight, true, false);
  seam(editor, x0, tallTop + kInset, bottom);
  outline(editor, xTall, tallTop, kTallHeight, false, false);
  seam(editor, xTall, tallTop + kInset, bottom);
  outline(editor, xShort, shortTop, kShortHeight, false, true);
  seam(editor, xShort, shortTop + kInset, bottom);

  label(editor, t.Title, x0, 14.0, 8.0f, t.Font);
  label(editor, t.Back, x0, bottom + 10.0, 5.0f, t.Font);
  label(editor, t.Tall, xTall, bottom + 10.0, 5.0f, t.Font);
  label(editor, t.Short, xShort, bottom + 10.0, 5.0f, t.Font);
  label(editor, t.Seam, x0, bottom + 20.0, 4.0f, t.Font);
  editor.doc().PathList().Memo = t.Memo;
}

void writeDemo(const QString &fileName, const TTexts &texts) {
  quillon::TSilentEditorUi ui;
  TEditor editor(ui, {QStringLiteral("--instance-id"), QStringLiteral("1")});
  drawCardHolder(editor, texts);
  const auto warnings = quillon::collectDrawingCheckWarnings(editor);
  if (!warnings.empty())
    throw std::runtime_error(fileName.toStdString() + ": the drawing check finds " + std::to_string(warnings.size()) +
                             " warnings");
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(quillon::projectFileBytes(editor)) < 0)
    throw std::runtime_error("cannot write " + fileName.toStdString());
  std::printf("%s: %zu shapes\n", qPrintable(fileName), editor.doc().PathList().Count());
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  // The editor starts with its own data folders; keep them away from the user's.
  QTemporaryDir data;
  qputenv("QUILLON_DATA_DIR", data.filePath(QStringLiteral("data")).toUtf8());
  qputenv("QUILLON_DOCUMENTS_DIR", data.filePath(QStringLiteral("docs")).toUtf8());
  QFile settings(QDir(data.path()).filePath(QStringLiteral("data/qn_options.ini")));
  QDir().mkpath(data.filePath(QStringLiteral("data")));
  if (settings.open(QIODevice::WriteOnly)) settings.write("[LeatherSim]\nChoiseMade=1\n");
  settings.close();

  const QDir out(QString::fromLocal8Bit(argv[1]));
  // The command layer's steps at the end of each command (the drawing check among them).
  quillon::listenToCommandsOfEveryEditor();
  try {
    writeDemo(out.filePath(QStringLiteral("demo_2.0.8_en.qnd")),
              {QStringLiteral("Arial"), QStringLiteral("Card holder (three pieces)"),
               QStringLiteral("Back panel 105 x 75 mm - cut 1"), QStringLiteral("Inner pocket 105 x 56 mm - cut 1"),
               QStringLiteral("Outer pocket 105 x 40 mm - cut 1"),
               QStringLiteral("Stitching 3.5 mm from the edge, pitch 4 mm; stack the pockets on the back "
                              "panel, bottoms flush, and sew through all three."),
               QStringLiteral("Demo: a card holder. Cutting lines are line type #01, stitching lines #02, "
                              "labels #03.")});
    writeDemo(out.filePath(QStringLiteral("demo_2.0.8_ja.qnd")),
              {QStringLiteral("メイリオ"), QStringLiteral("カードケース（3パーツ）"),
               QStringLiteral("背面パネル 105 x 75 mm・1枚"), QStringLiteral("内ポケット 105 x 56 mm・1枚"),
               QStringLiteral("外ポケット 105 x 40 mm・1枚"),
               QStringLiteral("縫い線はフチから3.5 mm、ピッチ4 mm。ポケットを背面に底をそろえて重ね、"
                              "3枚まとめて縫います。"),
               QStringLiteral("デモ：カードケース。裁断線は線種#01、縫い線は#02、ラベルは#03です。")});
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
