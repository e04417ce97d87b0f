/*
 * Turns one drawing shape into SVG, either as an element appended to a pugixml node or as path
 * data that can be chained to other pieces. The shape's kind picks the element; the branch for it
 * fills in the geometry and, for most outlines, the dash pattern, and the stroke attributes follow
 * once for whichever element was made. Arcs of up to a half circle go through the same path-data
 * function that serves the joining, so both give the same cubics. No state is kept between calls.
 */
#include "exchange/svg_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_pieces.h"
#include "platform/number_text.h"
#include "platform/stroke_dash.h"

namespace quillon {

std::string fixedText(double value, int decimals) { return formatFixed(value, decimals); }

namespace {

void setAttr(pugi::xml_node node, const char *name, const std::string &value) {
  // Appends without looking for an attribute of the same name, so setting one twice on a node
  // would write it twice.
  node.append_attribute(name).set_value(value.c_str());
}

std::string pointText(TPointF p, int decimals) {
  return fixedText(p.X, decimals) + ',' + fixedText(p.Y, decimals);
}

void setFillNone(pugi::xml_node node) { setAttr(node, "fill", "none"); }

// A "path" element with the given path data, no fill and the shape's dash pattern.
pugi::xml_node appendPath(const TQN_Path &shape, pugi::xml_node parent, const std::string &d) {
  pugi::xml_node e = parent.append_child("path");
  setAttr(e, "d", d);
  setFillNone(e);
  setDashArrayForSVG(shape, e);
  return e;
}

// The radius comes as finished text because the callers round it differently: three decimals for a
// round ellipse, two for a dot.
pugi::xml_node appendCircle(pugi::xml_node parent, TPointF center, const std::string &r) {
  pugi::xml_node e = parent.append_child("circle");
  setAttr(e, "cx", fixedText(center.X, 3));
  setAttr(e, "cy", fixedText(center.Y, 3));
  setAttr(e, "r", r);
  setFillNone(e);
  return e;
}

}  // namespace

void setDashArrayForSVG(const TQN_Path &shape, pugi::xml_node node) {
  if (!shape.FExportStrokeDashToSVG) return;
  // The lengths are millimetres, the document's user units: "3 1" for a dash.
  std::string pattern;
  for (const double length : strokeDashLengthsMm(shape.FDash)) {
    if (!pattern.empty()) pattern += ' ';
    pattern += formatGeneral15(length);
  }
  // With no lengths the attribute is left off altogether, and the stroke is drawn solid.
  if (!pattern.empty()) setAttr(node, "stroke-dasharray", pattern);
}

void setStrokeForSVG(pugi::xml_node node, TAlphaColor color, float thickness, bool hexOnly) {
  // The top byte is the alpha; it is taken here because the colour text below leaves it out.
  const unsigned alpha = color >> 24;
  // White shows on the dark canvas but vanishes on white paper and in every viewer's white
  // page (stitching holes are white by default): it is written black.
  if ((color & 0xFFFFFFu) == 0xFFFFFFu) color &= 0xFF000000u;
  if (hexOnly) {
    // Room for "#", six digits and the terminating zero.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X", static_cast<unsigned>(color & 0xFFFFFFu));
    setAttr(node, "stroke", hex);
  } else {
    setAttr(node, "stroke", colorToSvgText(color | 0xFF000000u));
  }
  // An alpha of 0x80 gives 128 / 255, written as 0.502; an opaque colour gets no attribute.
  if (alpha != 0xFF) setAttr(node, "stroke-opacity", fixedText(alpha / 255.0, 3));
  setAttr(node, "stroke-width", fixedText(double(thickness) * 0.1, 3));
}

std::string ToSVG_path(const TQN_Path &shape, bool Skip_M) {
  if (shape.isKind(TShapeKind::Arc)) {
    // Pieces of at most 90 degrees, each one cubic.
    const std::vector<std::unique_ptr<TQN_Path>> pieces = arcToBezierPieces(shape);
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const TQN_Path &piece = *pieces[i];
      // Only the first piece may carry the "M"; another one further on would break the arc into
      // separate subpaths.
      if (i == 0 && !Skip_M) text += "M" + pointText(piece.StartPt(), 4) + ' ';
      text += "C" + pointText(piece.BezierCp1(), 4) + ' ' + pointText(piece.BezierCp2(), 4) + ' ' +
              pointText(piece.EndPt(), 4) + ' ';
    }
    return text;
  }

  std::string text;
  if (!Skip_M) text = "M" + pointText(shape.StartPt(), 3) + ' ';
  if (shape.isKind(TShapeKind::Line)) {
    text += "L" + pointText(shape.EndPt(), 3) + ' ';
  } else if (shape.isKind(TShapeKind::Bezier)) {
    text += "C" + pointText(shape.BezierCp1(), 3) + ' ' + pointText(shape.BezierCp2(), 3) + ' ' +
            pointText(shape.EndPt(), 3) + ' ';
  }
  return text;
}

// The node handle is filled by one branch and shared with the stroke call at the end, so a new
// branch must either set it or return.
void addToSVG(const TQN_Path &shape, pugi::xml_node svgNode, bool ConvertHolesToDots, float DotSize) {
  const bool isHole = shape.isKind(TShapeKind::Hole);
  pugi::xml_node e;

  if (shape.isKind(TShapeKind::Line)) {
    e = svgNode.append_child("line");
    setAttr(e, "x1", fixedText(shape.StartPt().X, 3));
    setAttr(e, "y1", fixedText(shape.StartPt().Y, 3));
    setAttr(e, "x2", fixedText(shape.EndPt().X, 3));
    setAttr(e, "y2", fixedText(shape.EndPt().Y, 3));
    setDashArrayForSVG(shape, e);
  } else if (shape.isKind(TShapeKind::Bezier)) {
    e = appendPath(shape, svgNode,
                   "M" + pointText(shape.StartPt(), 3) + " C" + pointText(shape.BezierCp1(), 3) + ' ' +
                       pointText(shape.BezierCp2(), 3) + ' ' + pointText(shape.EndPt(), 3));
  } else if (shape.isKind(TShapeKind::Ellipse)) {
    // The comparison is exact. Equal sides make a circle, which looks the same at any angle, so
    // its rotation is not written.
    if (shape.Width() != shape.Height()) {
      e = svgNode.append_child("ellipse");
      setAttr(e, "cx", fixedText(shape.Center().X, 3));
      setAttr(e, "cy", fixedText(shape.Center().Y, 3));
      setAttr(e, "rx", fixedText(double(shape.Width()) / 2.0, 3));
      setAttr(e, "ry", fixedText(double(shape.Height()) / 2.0, 3));
      setFillNone(e);
      setDashArrayForSVG(shape, e);
      // The rotation turns +x toward +y (clockwise on screen), as SVG's rotate does.
      if (shape.Rotation() != 0.0f)
        setAttr(e, "transform",
                "rotate(" + fixedText(shape.Rotation(), 3) + ' ' + fixedText(shape.Center().X, 3) + ' ' +
                    fixedText(shape.Center().Y, 3) + ')');
    } else {
      e = appendCircle(svgNode, shape.Center(), fixedText(double(shape.Width()) / 2.0, 3));
      setDashArrayForSVG(shape, e);
    }
  } else if (shape.isKind(TShapeKind::Arc)) {
    // The sign of the sweep only tells the direction, so -90 and 90 degrees both come here, while
    // 270 takes the shape's own path data.
    if (std::fabs(shape.SweepAngle()) <= 180.0f) {
      // One cubic per piece of at most 90 degrees; a single cubic over a half circle
      // would be visibly off the circle.
      std::string d = ToSVG_path(shape, false);
      // Path pieces end in a blank meant for joining; a path standing alone drops it. The text is
      // empty if the arc gave no pieces.
      if (!d.empty() && d.back() == ' ') d.pop_back();
      e = appendPath(shape, svgNode, d);
    } else {
      e = appendPath(shape, svgNode, shape.Data().toText());
    }
  } else if (isHole && !ConvertHolesToDots) {
    // This test must stay ahead of the next one, which takes any hole that reaches it as a dot.
    e = appendPath(shape, svgNode, shape.Data().toText());
  } else if (shape.isKind(TShapeKind::Dot) || isHole) {
    // The radius is the caller's DotSize, not the shape's own size, and no dash pattern is
    // written.
    e = appendCircle(svgNode, shape.Center(), fixedText(DotSize, 2));
  } else if (shape.isKind(TShapeKind::Other) || shape.isKind(TShapeKind::Text)) {
    e = appendPath(shape, svgNode, shape.Data().toText());
  } else {
    // No element was made, so there is nothing to give a stroke.
    return;
  }
  setStrokeForSVG(e, shape.FColor, shape.FThickness);
}

}  // namespace quillon
