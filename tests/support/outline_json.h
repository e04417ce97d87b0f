#pragma once
// Outlines kept as JSON files among the fixtures (a bag panel of 200 pieces), read into
// shapes for the tests and the benchmarks.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "model/shape.h"

namespace quillon::test {

// The pieces of an outline written as JSON: {"pieces": [{"line": [x0, y0, x1, y1]},
// {"bezier": [x0, y0, x1, y1, x2, y2, x3, y3]}, {"arc": {"centre": [x, y], "radius": r,
// "startDeg": a, "sweepDeg": s}}, ...]} in millimetres with y up (arcs counter-clockwise
// from a through s), turned into the drawing's y down about the line y = `flipAbout` / 2;
// none when the file cannot be read. Without `flipAbout`, the numbers as written become
// the drawing's (y down: the outline seen mirrored, arcs running clockwise on the screen).
inline std::vector<std::unique_ptr<TQN_Path>> outlineFromJson(const QString &file,
                                                              std::optional<double> flipAbout) {
  std::vector<std::unique_ptr<TQN_Path>> out;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return out;
  const double sign = flipAbout ? -1.0 : 1.0;
  const auto point = [&](double x, double y) { return TPointF(float(x), float(flipAbout.value_or(0.0) + sign * y)); };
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
      // Turned: the angles and the sweep change sign.
      s->drawArcPath(point(cx, cy), {float(r), float(r)},
                     point(cx + r * std::cos(a0 * toRadians), cy + r * std::sin(a0 * toRadians)),
                     point(cx + r * std::cos(a1 * toRadians), cy + r * std::sin(a1 * toRadians)),
                     float(sign * sweep));
    }
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace quillon::test
