#pragma once
// The layout of the bag-like and stress drawings the paint tests build: pieces of 25
// shapes on a grid 90 x 70 mm apart, about 1.4 times as many columns as rows, and rows of
// diamond stitching holes 4 mm apart inside the pieces.
#include <algorithm>
#include <cmath>
#include <memory>

#include "model/document.h"
#include "model/draw_palette.h"
#include "model/shape.h"
#include "model/shape_list.h"

namespace quillon::test {

class TPieceGrid {
 public:
  TPieceGrid(int shapes, int holes)
      : pieces_(std::max(1, (shapes + 24) / 25)),
        columns_(std::max(1, static_cast<int>(std::ceil(std::sqrt(pieces_ * 1.4))))),
        perPiece_((holes + pieces_ - 1) / pieces_) {}

  // The top left corner of shape i's place in its piece (5 places across, 5 down).
  TPointF shapeCorner(int i) const {
    const TPointF o = origin(i / 25);
    const int k = i % 25;
    return {o.X + static_cast<float>(k % 5) * 16.0f, o.Y + static_cast<float>(k / 5) * 12.0f};
  }
  // The centre of hole i: rows of 19 holes 4 mm apart, rows 3 mm apart.
  TPointF holeCentre(int i) const {
    const TPointF o = origin(i / perPiece_);
    const int k = i % perPiece_;
    return {o.X + 2.0f + static_cast<float>(k % 19) * 4.0f, o.Y + 2.0f + static_cast<float>(k / 19) * 3.0f};
  }

 private:
  TPointF origin(int piece) const {
    return {static_cast<float>(piece % columns_) * 90.0f, static_cast<float>(piece / columns_) * 70.0f};
  }
  int pieces_, columns_, perPiece_;
};

// Grows `bounds` to take in `b`.
inline void growBounds(TRectF &bounds, const TRectF &b) {
  bounds.Left = std::min(bounds.Left, b.Left);
  bounds.Top = std::min(bounds.Top, b.Top);
  bounds.Right = std::max(bounds.Right, b.Right);
  bounds.Bottom = std::max(bounds.Bottom, b.Bottom);
}

// Adds a stitching hole at `c` as a pricking iron punches it: a small closed diamond.
inline TQN_Path *addDiamondHole(TDocument &doc, TPointF c) {
  auto h = std::make_unique<TQN_Path>(kStitchingHolePaletteIndex, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid,
                                      doc.PathList().getNextID());
  TPathData d;
  d.MoveTo({c.X - 0.4f, c.Y});
  d.LineTo({c.X, c.Y - 0.9f});
  d.LineTo({c.X + 0.4f, c.Y});
  d.LineTo({c.X, c.Y + 0.9f});
  d.ClosePath();
  h->setData(d);
  h->FShapeType = TShapeKind::Hole;
  h->setCenter(c);
  h->setStartPt(c);
  h->setEndPt(c);
  h->setWidth(0.8f);
  return doc.add(std::move(h), 0);
}

}  // namespace quillon::test
