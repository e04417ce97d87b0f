#pragma once
// Radial repeats (mandalas): a centre and n equal sections around it. A shape drawn in
// radial-repeat mode is made once in every section, each copy turned about the centre by
// a whole number of sections; the copies share one mandala ID (FMandalaID) and carry
// their section index, the centre and n, so that an edit of one member can be carried
// to the others (syncMandalaCopies). Angles are degrees measured from +x toward +y
// (clockwise on screen, since y grows downward); points are millimetres.
//
// The copy makers read the current radial-repeat settings of the editor
// (display().Mandala: centre, section count, rotation) and add the copies on the active
// layer, each with a new shape ID and the mandala ID drawn from the document's counter.
#include <QString>

#include <memory>
#include <vector>

#include "platform/geometry.h"

namespace quillon {

class TEditor;
class TQN_Path;
class TShapeList;
enum class TTool;

// ---- Section geometry ----

// k x 360/n + rotation.
float getMandalaSectionAngle(int n, int k, float rotation);
// p turned about the centre by +k sections (k x 360/n degrees), and by -k sections.
TPointF rotateBySections(int n, int k, TPointF centre, TPointF p);
TPointF rotateBackBySections(int n, int k, TPointF centre, TPointF p);
// The section 0 .. n-1 that holds p: the first section i (i < n-1) whose two boundary
// rays are both at most 360/n degrees away from p - centre; n-1 when none is. A point
// on a shared ray belongs to the lower index; the centre itself to n-1 (n >= 3).
int getMandalaSectionIndex(int n, float rotation, TPointF centre, TPointF p);
// The unit directions of the two boundary rays of section k (k+1 wrapping to 0).
void getMandalaSectionBounds(int n, int k, float rotation, TPointF &u0, TPointF &u1);
// 2c - p.
TPointF reflectPointThrough(TPointF p, TPointF c);

// The editor's current section count (rounded, at least 1).
int currentRadialRepeatSections(const TEditor &editor);
// p turned back into section 0 of the current settings; n and k receive the section
// count and the section p lies in.
TPointF mapToFirstMandalaSection(const TEditor &editor, int &n, int &k, TPointF p);

// ---- Members ----

// The document's shapes with that mandala ID, in document order (not owned).
std::vector<TQN_Path *> getMandalaMembers(const TShapeList &shapes, int radialRepeatId);
// The first of the shapes with that section index, or null.
TQN_Path *findMandalaSectionMember(const std::vector<TQN_Path *> &shapes, int section);

// ---- Making copies ----
// Each adds one copy per section of the current settings, all with one new mandala ID;
// the copy landing where the given shape lies is selected unless keepUnselected. The
// canvas is refreshed; an undo snapshot is taken when takeSnapshot is set. Templates are
// the caller's: they are neither added nor freed.

// A LINE from start to end in every section, with the given pen.
void createMandalaLineCopies(TEditor &editor, TPointF start, TPointF end, bool takeSnapshot, int paletteIndex,
                             TAlphaColor color, float thickness, TStrokeDash dash, bool keepUnselected);
// A BEZIER with those four points in every section, with the given pen.
void createMandalaBezierCopies(TEditor &editor, TPointF start, TPointF cp1, TPointF cp2, TPointF end,
                               bool takeSnapshot, int paletteIndex, TAlphaColor color, float thickness,
                               TStrokeDash dash, bool keepUnselected);
// The axis-aligned rectangle with opposite corners c1 and c2, laid out in section 0 and
// turned into every section, as four LINEs of the current pen; each side is a mandala of
// its own (four new mandala IDs).
void createMandalaRectCopies(TEditor &editor, TPointF c1, TPointF c2, bool takeSnapshot, bool keepUnselected);
// Copies of an ARC template turned into every section.
void createMandalaArcCopies(TEditor &editor, const TQN_Path &arc, bool takeSnapshot, bool keepUnselected);
// Copies of an ELLIPSE template whose centres are turned into every section (the axes keep
// their orientation). An ellipse centred on the mandala centre (within 0.1 mm) would give
// n coincident copies: it becomes one arc of 360/n degrees per section instead.
void createMandalaEllipseCopies(TEditor &editor, const TQN_Path &ellipse, bool takeSnapshot, bool keepUnselected);
// Copies of a shape of any kind held as an outline (a path object): the outline turned
// about its centre and moved to the turned centre.
void createMandalaShapeCopies(TEditor &editor, const TQN_Path &shape, bool takeSnapshot, bool keepUnselected);

// ---- Keeping a mandala in line ----

// Carries the member P over to its whole mandala, using P's stored centre, section count
// and section: every other section's member becomes P turned by the sections between
// them and takes P's stroke, opacity, layer and line type. A missing member is made again
// as a copy of P with the next shape ID, unselected, on P's layer. The other members'
// records are computed again unless the mandala skips intersections (withIntersections is
// the callers' wish that they are; they always are); P's own records are its caller's.
// Nothing for a shape without a mandala ID. Takes no undo snapshot and does not repaint.
void syncMandalaCopies(TEditor &editor, TQN_Path &P, bool withIntersections);

// Makes an edited member the source of a repeat of its own: `shape` gets a new mandala
// ID; `second` (a piece cut from it, or null) takes its section, section count and centre
// and another new mandala ID; the other members of the old repeat go, and the copies of
// both are built anew (with their records). Nothing for a shape outside any repeat.
void remakeMandalaFromShape(TEditor &editor, TQN_Path *shape, TQN_Path *second);

// Adds `shape` on the active layer as the source of a new repeat with the current
// settings (centre, section count, angle; its section is the one its start point lies
// in) with its records, builds its other sections unselected and selects it.
TQN_Path *addAsNewRadialRepeat(TEditor &editor, std::unique_ptr<TQN_Path> shape);

// Adds the mirror image of member P across the middle line of its section as a new
// mandala laid out with the current settings. True when a mandala was added (LINE,
// BEZIER, ARC and ELLIPSE members; a mandala of two sections has no middle line).
bool mirrorMandalaItem(TEditor &editor, TQN_Path &P);
// "Mirror within a mandala section": mirrors every selected mandala member (one per
// mandala, holes left out); one undo step when something was added.
void actMirrorMandalaItemExecute(TEditor &editor);

// ---- Guides ----

// The guide radii of a template text: items separated by blanks or commas (double quotes
// group what they enclose into one item, as in a delimited-text list), read with "." as
// the decimal separator; items that are not positive numbers are skipped. With relative,
// each radius is the running sum of the items so far.
std::vector<float> parseRadialRepeatCircleGuides(const QString &text, bool relative);
// Sets the editor's guides and multiplier from the panel's values and repaints.
void edMandala_circle_templateChange(TEditor &editor, const QString &text, float factor, bool relative);
// The points of every guide circle on the section rays and on the rays halving the
// sections: 2n points per guide, from the rotation angle on.
std::vector<TPointF> getMandalaGuideSnapPoints(const TEditor &editor);

// The mode switch: radial-repeat mode on or off. Turning it on with the centre outside the
// visible drawing centres the view on it; turning it off chooses the select tool.
void chkMandalaModeChange(TEditor &editor, bool on);
// Whether a tool's button is enabled: the stitching, corner-rounding, centre-line,
// distance-marking, text and dimension tools are not while radial-repeat mode is on.
bool isToolButtonEnabled(const TEditor &editor, TTool tool);
// The view at 3 pixels per mm with the mandala centre in the middle of the drawing box.
void centerViewOnMandala(TEditor &editor);
// "Change Mandala center": the centre follows the pointer until the next release.
void btnSetNewMandalaCenterClick(TEditor &editor);
// The records of every mandala member computed again ("Recalc Intersections"), or only
// removed ("Clear Intersections"); no undo step.
void btnMandala_CalcIntersectionsClick(TEditor &editor);
void btnMandala_ClearIntersectionsClick(TEditor &editor);

}  // namespace quillon
