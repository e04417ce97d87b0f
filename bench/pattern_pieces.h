#pragma once
// Drawings of pattern pieces for the benchmarks of the drawing check and its fixes:
// rounded rectangles of four lines and four corner arcs, laid out on a sheet, with a few
// of the defects the check looks for (a hairline gap, a slightly tilted side, a line
// stopping short of a side); and the outline of a bag panel read from a file, for the
// offset tool's benchmarks.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/undo.h"

namespace quillon::bench {

// About `count` shapes: pieces of 8 shapes 60 mm apart, every 7th with a gap of 0.1 mm,
// every 11th with a side tilted 0.3 degree, every 13th with a line ending 0.1 mm short
// of its bottom side. Intersections are recorded; with `snapshotEach`, an undo snapshot
// is taken after each shape, as the line tool takes one after each line it draws.
inline void addPatternPieces(TEditor &editor, int count, bool snapshotEach = false) {
  TShapeList &list = editor.doc().PathList();
  const auto add = [&](const auto &draw) {
    auto s = std::make_unique<TQN_Path>(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, list.getNextID());
    draw(*s);
    editor.addShape(std::move(s), 0);
    if (snapshotEach) commandFinishedAddingShapes(editor);
  };
  const int columns = static_cast<int>(std::ceil(std::sqrt(count / 8.0)));
  for (int piece = 0; list.Count() < count; ++piece) {
    const float x = static_cast<float>(piece % columns) * 60.0f, y = static_cast<float>(piece / columns) * 60.0f;
    const float w = 40.0f, h = 30.0f, r = 5.0f;
    const float gap = piece % 7 == 3 ? 0.1f : 0.0f;
    const float tilt = piece % 11 == 5 ? 40.0f * 0.0052360f : 0.0f;  // 0.3 degree over the side
    add([&](TQN_Path &s) { s.drawLinePath({x + r, y}, {x + w - r + gap, y}); });
    add([&](TQN_Path &s) { s.drawArcPath({x + w - r, y + r}, {r, r}, {x + w - r, y}, {x + w, y + r}, 90); });
    add([&](TQN_Path &s) { s.drawLinePath({x + w, y + r}, {x + w + tilt, y + h - r}); });
    add([&](TQN_Path &s) { s.drawArcPath({x + w - r, y + h - r}, {r, r}, {x + w, y + h - r}, {x + w - r, y + h}, 90); });
    add([&](TQN_Path &s) { s.drawLinePath({x + w - r, y + h}, {x + r, y + h}); });
    add([&](TQN_Path &s) { s.drawArcPath({x + r, y + h - r}, {r, r}, {x + r, y + h}, {x, y + h - r}, 90); });
    add([&](TQN_Path &s) { s.drawLinePath({x, y + h - r}, {x, y + r}); });
    add([&](TQN_Path &s) { s.drawArcPath({x + r, y + r}, {r, r}, {x, y + r}, {x + r, y}, 90); });
    if (piece % 13 == 6) add([&](TQN_Path &s) { s.drawLinePath({x + 20, y + 10}, {x + 20, y + h - 0.1f}); });
  }
}

// The pieces of an outline written as JSON: {"pieces": [{"line": [x0, y0, x1, y1]},
// {"bezier": [x0, y0, x1, y1, x2, y2, x3, y3]}, {"arc": {"centre": [x, y], "radius": r,
// "startDeg": a, "sweepDeg": s}}, ...]} in millimetres with y up (arcs counter-clockwise
// from a through s), turned into the drawing's y down about the line y = `flipAbout` / 2;
// none when the file cannot be read.
inline std::vector<std::unique_ptr<TQN_Path>> outlineFromJson(const QString &file, double flipAbout) {
  std::vector<std::unique_ptr<TQN_Path>> out;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return out;
  const auto point = [&](double x, double y) { return TPointF(float(x), float(flipAbout - y)); };
  for (const QJsonValue &value : QJsonDocument::fromJson(in.readAll()).object().value("pieces").toArray()) {
    const QJsonObject piece = value.toObject();
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
    if (piece.contains("line")) {
      const QJsonArray v = piece.value("line").toArray();
      s->drawLinePath(point(v[0].toDouble(), v[1].toDouble()), point(v[2].toDouble(), v[3].toDouble()));
    } else if (piece.contains("bezier")) {
      const QJsonArray v = piece.value("bezier").toArray();
      s->drawBezierPath(point(v[0].toDouble(), v[1].toDouble()), point(v[2].toDouble(), v[3].toDouble()),
                        point(v[4].toDouble(), v[5].toDouble()), point(v[6].toDouble(), v[7].toDouble()));
    } else {
      const QJsonObject arc = piece.value("arc").toObject();
      const double cx = arc.value("centre").toArray()[0].toDouble(), cy = arc.value("centre").toArray()[1].toDouble();
      const double r = arc.value("radius").toDouble(), a0 = arc.value("startDeg").toDouble();
      const double sweep = arc.value("sweepDeg").toDouble(), a1 = a0 + sweep;
      constexpr double toRadians = std::numbers::pi / 180.0;
      // Mirrored: the angles and the sweep change sign.
      s->drawArcPath(point(cx, cy), {float(r), float(r)},
                     point(cx + r * std::cos(a0 * toRadians), cy + r * std::sin(a0 * toRadians)),
                     point(cx + r * std::cos(a1 * toRadians), cy + r * std::sin(a1 * toRadians)), float(-sweep));
    }
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace quillon::bench
