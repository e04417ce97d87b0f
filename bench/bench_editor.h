#pragma once
// A headless editor for the benchmarks, with its own temporary data and Documents
// folders, and the grid of mixed shapes several benchmarks measure on.
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "model/draw_palette.h"
#include "model/intersection.h"
#include "model/intersection_finders.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"

namespace quillon::bench {

// Silent, but a file dialog answers with the file a benchmark sets.
class TBenchEditorUi : public TSilentEditorUi {
 public:
  QString FileAnswer;
  QString openFileDialog(const QString &, const QString &) override { return FileAnswer; }
};

struct TBenchEditor {
  QTemporaryDir dir;
  TBenchEditorUi ui;
  std::unique_ptr<TEditor> editor;

  TBenchEditor() {
    qputenv("QUILLON_DATA_DIR", QDir(dir.path()).filePath("data").toUtf8());
    qputenv("QUILLON_DOCUMENTS_DIR", QDir(dir.path()).filePath("documents").toUtf8());
    editor = std::make_unique<TEditor>(ui, QStringList{QStringLiteral("--instance-id"), QStringLiteral("1")});
  }
};

// Where a benchmark writes a file another program reads: the folder named by
// QUILLON_BENCH_OUTPUT_DIR when it is set (bench/peers.sh hands the files to other
// programs), else the drawing's temporary folder.
inline QString outputFile(const TBenchEditor &drawing, const char *name) {
  const QString chosen = qEnvironmentVariable("QUILLON_BENCH_OUTPUT_DIR");
  return QDir(chosen.isEmpty() ? drawing.dir.path() : chosen).filePath(QString::fromLatin1(name));
}

// `count` lines, arcs, ellipses and Beziers in turn on a 4 mm grid of 100 columns; with
// `withIntersections` each shape's intersections are recorded as it is added.
inline void addShapeGrid(TEditor &editor, int count, bool withIntersections) {
  for (int i = 0; i < count; ++i) {
    auto s = std::make_unique<TQN_Path>(0, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, editor.doc().PathList().getNextID());
    const float x = static_cast<float>(i % 100) * 4.0f, y = static_cast<float>(i / 100) * 4.0f;
    switch (i % 4) {
      case 0: s->drawLinePath({x, y}, {x + 3, y + 1}); break;
      case 1: s->drawArcPath({x, y}, {2, 2}, {x + 2, y}, {x, y + 2}, 90); break;
      case 2: s->drawEllipsePath({x, y}, 3, 2); break;
      case 3: s->drawBezierPath({x, y}, {x + 1, y - 1}, {x + 2, y + 1}, {x + 3, y}); break;
    }
    editor.doc().add(std::move(s), 0, withIntersections ? TDocument::Records::Compute : TDocument::Records::Leave);
  }
}

// Lines across and down that all cross each other, with their intersection records.
inline constexpr int kCrossingLinesEachWay = 545;

// kCrossingLinesEachWay lines across and as many down, 1 mm apart: 297,025 intersection
// records, listed line by line across, or in an order of no pattern (as records come in a
// drawing made piece by piece) where `shuffledBy` is not 0 (the seed of the order).
inline void addDenseCrossingsListed(TEditor &editor, unsigned shuffledBy) {
  TDocument &doc = editor.doc();
  std::vector<TQN_Path *> across, down;
  const float extent = static_cast<float>(kCrossingLinesEachWay);
  for (int i = 0; i < 2 * kCrossingLinesEachWay; ++i) {
    auto s = std::make_unique<TQN_Path>(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, doc.PathList().getNextID());
    const float at = static_cast<float>(i % kCrossingLinesEachWay) + 0.5f;
    if (i < kCrossingLinesEachWay)
      s->drawLinePath({0.0f, at}, {extent, at});
    else
      s->drawLinePath({at, 0.0f}, {at, extent});
    (i < kCrossingLinesEachWay ? across : down).push_back(doc.add(std::move(s), 0));
  }
  // Every record at once (one by one, each would be compared with all before it).
  std::vector<TIntersection *> records;
  for (TQN_Path *a : across)
    for (TQN_Path *d : down)
      for (TIntersection *r : IntersectShapes(a, d)) records.push_back(r);
  if (shuffledBy != 0) {
    std::mt19937 random(shuffledBy);
    std::shuffle(records.begin(), records.end(), random);
  }
  doc.addIntersections(records);
}
inline void addDenseCrossings(TEditor &editor) { addDenseCrossingsListed(editor, 0); }

// One stitching hole at (x, y): a small closed diamond as a pricking iron punches it.
inline void addHoleAt(TEditor &editor, float x, float y, TStrokeDash dash = TStrokeDash::Solid) {
  TDocument &doc = editor.doc();
  auto h = std::make_unique<TQN_Path>(36, 0xFFFFFFFF, 1.0f, dash, doc.PathList().getNextID());
  TPathData d;
  d.MoveTo({x - 0.5f, y});
  d.LineTo({x, y - 1});
  d.LineTo({x + 0.5f, y});
  d.LineTo({x, y + 1});
  d.ClosePath();
  h->setData(d);
  h->FShapeType = TShapeKind::Hole;
  h->setCenter({x, y});
  h->setStartPt({x, y});
  doc.add(std::move(h), 0);
}

// `count` stitching holes in rows of `perRow` at a 2 mm pitch from y = `top`.
inline void addHoleRows(TEditor &editor, int count, int perRow, float top, TStrokeDash dash) {
  for (int i = 0; i < count; ++i)
    addHoleAt(editor, static_cast<float>(i % perRow) * 2.0f, top + static_cast<float>(i / perRow) * 2.0f, dash);
}

// 15,000 short S-shaped Beziers spread over 192 x 134.4 mm, a 1920 x 1344 pixel sheet at
// ten pixels per millimetre.
inline constexpr int kSheetWidthPx = 1920, kSheetHeightPx = 1344;
inline void addBezierSheet(TEditor &editor) {
  TDocument &doc = editor.doc();
  std::mt19937 rng(1344);
  std::uniform_real_distribution<float> x(0.0f, 192.0f), y(0.0f, 134.4f), bend(-6.0f, 6.0f);
  for (int i = 0; i < 15000; ++i) {
    auto s = std::make_unique<TQN_Path>(0, 0xFF000000, 1.0f, TStrokeDash::Solid, doc.PathList().getNextID());
    const TPointF a{x(rng), y(rng)};
    const TPointF b{a.X + bend(rng), a.Y + bend(rng)};
    s->drawBezierPath(a, {a.X + bend(rng), a.Y + bend(rng)}, {b.X + bend(rng), b.Y + bend(rng)}, b);
    doc.add(std::move(s), 0);
  }
}

// A bag-like pattern: `shapes` outline shapes (lines, quarter arcs, curves and small closed
// outlines) in pieces of 25 spread over a grid of pieces 90 x 70 mm, and `holes` diamond
// holes in rows of 4 mm pitch inside the pieces.
inline void addBagDrawing(TEditor &editor, int shapes, int holes) {
  TDocument &doc = editor.doc();
  const int pieces = std::max(1, (shapes + 24) / 25);
  const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(pieces * 1.4))));
  auto origin = [&](int piece) {
    return TPointF(static_cast<float>(piece % columns) * 90.0f, static_cast<float>(piece / columns) * 70.0f);
  };
  for (int i = 0; i < shapes; ++i) {
    const TPointF o = origin(i / 25);
    const int k = i % 25;
    const float x = o.X + static_cast<float>(k % 5) * 16.0f, y = o.Y + static_cast<float>(k / 5) * 12.0f;
    auto s = std::make_unique<TQN_Path>(i % 8, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, doc.PathList().getNextID());
    switch (i % 4) {
      case 0: s->drawLinePath({x, y}, {x + 14, y + 3}); break;
      case 1: s->drawArcPath({x + 6, y + 6}, {5, 5}, {x + 11, y + 6}, {x + 6, y + 11}, 90); break;
      case 2: s->drawBezierPath({x, y + 10}, {x + 4, y}, {x + 10, y + 12}, {x + 14, y + 2}); break;
      case 3: {
        // A closed free outline (a small template piece).
        TPathData d;
        d.MoveTo({x, y});
        d.LineTo({x + 12, y});
        d.LineTo({x + 12, y + 9});
        d.LineTo({x, y + 9});
        d.ClosePath();
        s->setData(d);
        s->FShapeType = TShapeKind::Other;
        break;
      }
    }
    doc.add(std::move(s), 0);
  }
  // Holes: small closed diamonds as a pricking iron punches them, in rows along the
  // pieces' stitch lines.
  const int perPiece = (holes + pieces - 1) / pieces;
  for (int i = 0; i < holes; ++i) {
    const TPointF o = origin(i / perPiece);
    const int k = i % perPiece;
    const float x = o.X + 2.0f + static_cast<float>(k % 19) * 4.0f;
    const float y = o.Y + 2.0f + static_cast<float>(k / 19) * 3.0f;
    auto h = std::make_unique<TQN_Path>(kStitchingHolePaletteIndex, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid,
                                        doc.PathList().getNextID());
    TPathData d;
    d.MoveTo({x - 0.4f, y});
    d.LineTo({x, y - 0.9f});
    d.LineTo({x + 0.4f, y});
    d.LineTo({x, y + 0.9f});
    d.ClosePath();
    h->setData(d);
    h->FShapeType = TShapeKind::Hole;
    h->setCenter({x, y});
    h->setStartPt({x, y});
    h->setEndPt({x, y});
    h->setWidth(0.8f);
    doc.add(std::move(h), 0);
  }
}

}  // namespace quillon::bench
