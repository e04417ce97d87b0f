// Whether a shape fits single precision: every point it holds, its outline, its sizes and
// angles, and the points its builders draw around its centre.
#include "model/shape_range.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/shape.h"

namespace quillon {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();

// No outline is drawn yet, so a case can spoil one field alone. The last argument is the ID, which
// the naming test expects as "ID 4".
std::unique_ptr<TQN_Path> newShape() { return std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, 4); }

TEST(ShapeRange, EachValueThatDoesNotFitIsFound) {
  struct Case {
    const char *name;
    // Changes a fresh shape, so that cases can't affect one another.
    std::function<void(TQN_Path &)> make;
    bool fits;
  };
  const std::vector<Case> cases = {
      {"ordinary line", [](TQN_Path &s) { s.drawLinePath({0, 0}, {10, 5}); }, true},
      {"line across the whole range", [](TQN_Path &s) { s.drawLinePath({-kMax, -kMax}, {kMax, kMax}); }, true},
      {"ellipse reaching the largest float", [](TQN_Path &s) { s.drawEllipsePath({kMax / 2, 0}, kMax, 10); }, true},
      {"arc reaching the largest float",
       [](TQN_Path &s) { s.drawArcPath({0, -kMax / 2}, {10, kMax / 2}, {10, -kMax / 2}, {0, 0}, 90); }, true},
      // Builders that overflow leave infinite points in the outline.
      {"ellipse drawn beyond", [](TQN_Path &s) { s.drawEllipsePath({3e38f, 0}, 1e38f, 10); }, false},
      {"line to infinity", [](TQN_Path &s) { s.drawLinePath({0, 0}, {kInf, 0}); }, false},
      // Stored fields set directly.
      {"end point NaN", [](TQN_Path &s) { s.setEndPt({0, kNaN}); }, false},
      {"Bezier handle", [](TQN_Path &s) { s.setBezierCp2({-kInf, 0}); }, false},
      {"thread exit", [](TQN_Path &s) { s.FStitchOut = {kInf, 0}; }, false},
      {"repeat centre", [](TQN_Path &s) { s.FMandalaCenter = {0, kNaN}; }, false},
      {"catalog scale", [](TQN_Path &s) { s.FCatalogScale = {kInf, 1}; }, false},
      {"outline point",
       [](TQN_Path &s) {
         // Works on a copy of the outline and hands it back through setData, which leaves the
         // shape's other fields as they were.
         TPathData outline = s.Data();
         outline.LineTo({kNaN, 0});
         s.setData(outline);
       },
       false},
      {"width", [](TQN_Path &s) { s.setWidth(kInf); }, false},
      {"rotation", [](TQN_Path &s) { s.SetRotation(kNaN); }, false},
      {"sweep", [](TQN_Path &s) { s.setSweepAngle(-kInf); }, false},
      {"font size", [](TQN_Path &s) { s.FFontSize = kInf; }, false},
      {"text radius", [](TQN_Path &s) { s.FTextRadius = kNaN; }, false},
      {"text stretch", [](TQN_Path &s) { s.FTextStretch = kInf; }, false},
      // Centre and size are floats, the points drawn from them would not be.
      {"ellipse's half width",
       [](TQN_Path &s) {
         // Drawing small first sets the kind and a finite outline, so only the later centre and
         // width can fail: -3e38 less half of 1e38 is -3.5e38, past the lowest float of about
         // -3.4e38.
         s.drawEllipsePath({0, 0}, 10, 10);
         s.setCenter({-3e38f, 0});
         s.setWidth(1e38f);
       },
       false},
      {"dot's half width",
       [](TQN_Path &s) {
         // A dot's width counts on the vertical axis too: 3e38 plus half of 1e38 is 3.5e38.
         s.drawDotPath({0, 0}, 1);
         s.setCenter({0, 3e38f});
         s.setWidth(1e38f);
       },
       false},
      {"arc's radius",
       [](TQN_Path &s) {
         // The height is a full radius here: 3e38 + 5e37 is 3.5e38 and overflows, while half of it
         // would give 3.25e38 and still fit.
         s.drawArcPath({0, 0}, {1, 1}, {1, 0}, {0, 1}, 90);
         s.setCenter({0, 3e38f});
         s.setHeight(5e37f);
       },
       false},
      // Other kinds draw nothing from their centre and size.
      {"line far with a size",
       [](TQN_Path &s) {
         // The same sum that fails for an ellipse, 3e38 + 1.5e38, is accepted because the kind
         // decides whether centre and size are combined.
         s.drawLinePath({0, 0}, {1, 0});
         s.setCenter({3e38f, 0});
         s.setWidth(3e38f);
       },
       true},
  };
  for (const Case &c : cases) {
    // Adds the case's name to a failure, which would otherwise show only the shared line below.
    SCOPED_TRACE(c.name);
    auto s = newShape();
    c.make(*s);
    EXPECT_EQ(s->fitsFloatRange(), c.fits);
  }
}

TEST(ShapeRange, ExtentsOfTheKindsThatDrawAroundTheirCentre) {
  // Half the width or height for an ellipse, half the width for a dot, the width and
  // height (radii) for an arc; on each axis apart.
  EXPECT_TRUE(extentFits(TShapeKind::Ellipse, {kMax / 2, -kMax / 2}, kMax, kMax));
  // About 0.67 + 0.5 = 1.17 times the largest float on the horizontal axis, although the vertical
  // one fits.
  EXPECT_FALSE(extentFits(TShapeKind::Ellipse, {kMax / 1.5f, 0}, kMax, 0));
  // The excess must be clearly larger than the spacing of floats near the maximum, about 2e31, or
  // rounding could bring the sum back to the limit; half of 1e32 is 5e31.
  EXPECT_FALSE(extentFits(TShapeKind::Ellipse, {0, -kMax}, 0, 1e32f));
  // The height is 0, so only half the width, 2e32, can push the vertical axis over.
  EXPECT_FALSE(extentFits(TShapeKind::Dot, {0, kMax}, 4e32f, 0));
  EXPECT_TRUE(extentFits(TShapeKind::Arc, {-kMax / 2, 0}, kMax / 2, 0));
  // The arc's radius is not halved: 0.5 + 0.67 passes the limit, whereas half of it would stay
  // within.
  EXPECT_FALSE(extentFits(TShapeKind::Arc, {-kMax / 2, 0}, kMax / 1.5f, 0));
  EXPECT_FALSE(extentFits(TShapeKind::Arc, {0, 0}, kNaN, 0));
  EXPECT_TRUE(extentFits(TShapeKind::Bezier, {kMax, kMax}, kMax, kMax));

  EXPECT_TRUE(outlineFits(TPathData::fromText("M0,0 L1,1 C2,2 3,3 4,4 Z ")));
  TPathData beyond = TPathData::fromText("M0,0 L1,1 ");
  // Only the second control point is infinite and the curve ends at a finite point, so checking
  // end points alone would miss it.
  beyond.CurveTo({0, 0}, {kInf, 0}, {1, 1});
  EXPECT_FALSE(outlineFits(beyond));
}

TEST(ShapeNames, ShapesAreNamedByKindAndIdAndLongListsAreCut) {
  auto s = newShape();
  s->drawEllipsePath({0, 0}, 2, 1);
  EXPECT_EQ(s->describe(), "ELLIPSE ID 4");
  EXPECT_EQ(listShapeNames({"LINE ID 1", "ARC ID 2"}), "LINE ID 1, ARC ID 2");
  QStringList many;
  // Seven names are over the limit: the first five are written out and the other two are only
  // counted.
  for (int i = 1; i <= 7; ++i) many << describeShape(QStringLiteral("LINE"), i);
  EXPECT_EQ(listShapeNames(many), "LINE ID 1, LINE ID 2, LINE ID 3, LINE ID 4, LINE ID 5 and 2 more");
}

}  // namespace
}  // namespace quillon
