#pragma once
// What every routine that places stitching holes shares: finding the holes already there
// and making new ones.
//
// A position already holds a hole when a hole of the active layer has its centre closer
// than a distance (half the pitch, as a rule) to it; visibility of layers and line types
// and the zoom play no part, so a placement gives the same holes whatever the view.
//
// A placing run shares the holes already there by one rule: its positions are those it
// would have on a layer without holes (no walk or distribution looks at holes), and at each
// position it takes the nearest hole closer than half the row's spacing, whatever line that
// hole was pricked on, or else makes its hole there. So no hole it makes comes nearer than
// half the spacing to a hole that was there, a hole it takes lies within half the spacing
// of where its own would have gone, and every hole it makes lies where the row alone puts
// it, on its own line; a row that crosses, touches, stops short of or runs beside another
// seam gets every hole that lies at least half the spacing from that seam's holes. The
// row's spacing is the pitch in the corner modes (their runs spread equal intervals about
// it), the step of the walk in the Uniform mode and the pitch box for a press of the iron.
// Its own holes a run takes from half its spacing there, as it does on an empty layer. The
// distances are millimetres: the view plays no part.
//
// A stretch of its own line that an earlier row sewed is left to that row's stitch: a
// position gets no hole of its own where it lies on the straight stitch between two holes
// that were there before the run and that the sewing links join (a hole names the other
// as the one sewn before or after it), and that stitch runs along the row's line: both its
// holes lie on the line (within 0.05 mm), or, on an open line, a hole beyond the line's
// start or end has that end on the stitch; and the line between them is no longer than
// the stitch by more than a twentieth (a stitch along a curve counts, as the curve runs
// between its holes; one across a corner, a bend or a hairpin does not). A position there
// is one whose place on the line lies on that stretch. So a row routed along a seam pricked
// at a pitch near its own takes that seam's holes and makes none between them, while the
// holes of lines that only touch the row, or that face each other across a bend, leave it
// to make its own. THolePlacer::choose decides this for every placing routine; the links
// are those the placing routines write, which the document saves, copies and undoes with
// the holes.
//
// THoleFinder answers that from a grid of the centres, so placing hundreds of holes in a
// drawing of thousands stays quick. A finder made for work within an area (a loop being
// pricked) lists only the holes near that area, so that its cost does not grow with the
// holes of the rest of the drawing; a look-up that reaches beyond the area lists the
// others then, so the answers are those of a finder of every hole.
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/shape.h"
#include "model/spatial_index.h"
#include "platform/geometry.h"

namespace quillon {

// How far a line that runs along a stitch (no longer than it by more than a twentieth) may
// stray from it, by the stitch's length: half of sqrt(1.05^2 - 1), rounded up.
inline constexpr double kAlongSway = 0.17;

class TEditor;
class TPrickingIron;
class TQN_Path;

// The line a row is pricked along (its shapes put end to end, their outlines flattened as
// the corner modes measure them), asked which points lie on it and where.
class TRowLine {
 public:
  TRowLine(const std::vector<TQN_Path *> &shapes, bool closed);

  // The length along the line from its start to the point of it nearest to p, when p lies
  // within `tolerance` of the line; NaN otherwise.
  double placeOf(TPointF p, double tolerance) const;
  // The length of line from the place `from` to the place `to`: negative when `to` lies
  // before `from`; round a closed line, the shorter way.
  double between(double from, double to) const;
  // Whether the straight stitch from a to b runs along the line over a stretch that holds
  // the place `at` (see the top of this file).
  bool stitchRunsOver(double at, TPointF a, TPointF b) const;

 private:
  std::vector<TPathInterval> FSegments;
  std::vector<double> FStarts;  // the length from the line's start to each segment's start
  double FLength = 0.0;
  bool FClosed;
  TPointF FEnds[2];  // the line's first and last points
  TRectGrid FGrid;
  mutable std::vector<int> FItems;
};

// What a row does at one of its positions (THolePlacer::choose): it takes a hole there, or
// leaves the place to the stitch of an earlier row that runs over it, or else makes its own
// hole.
struct THoleChoice {
  TQN_Path *Taken = nullptr;
  TQN_Path *Around[2] = {nullptr, nullptr};  // the two holes of that stitch, the nearer first
  bool make() const { return !Taken && !Around[0]; }
  // The hole that stands for the position when none is made: the one taken, or the nearer
  // of the two around it.
  TQN_Path *standIn() const { return Taken ? Taken : Around[0]; }
};

class THoleFinder {
 public:
  // The holes of the active layer of the editor's document, as they lie now.
  explicit THoleFinder(const TEditor &editor);
  // The same, made for look-ups within `area` (their distance included).
  THoleFinder(const TEditor &editor, const TRectF &area);
  // The holes of `layer`, for look-ups within `area`.
  THoleFinder(const TEditor &editor, int layer, const TRectF &area);

  // Of the holes whose centre lies closer than `distance` to p, the nearest (the earlier
  // in the document on ties); none when there is none.
  TQN_Path *findHoleNear(TPointF p, float distance) const;
  // The hole a run takes at p instead of making one: of the holes listed when the finder
  // was made closer than `before` (half the row's spacing) and of those placed since closer
  // than `own` (half the spacing of the run's own holes there), the nearest (the earlier on
  // ties); none when there is none.
  TQN_Path *findHoleToTake(TPointF p, float before, float own) const;
  // A hole placed since the finder was made; found from now on.
  void addHole(TQN_Path *hole);
  // The stitches between holes listed when the finder was made (two holes of which one
  // names the other as the hole sewn before or after it) along which a line through p may
  // run (p lies within kAlongSway of the stitch's length of it), each once.
  void stitchesBefore(TPointF p, std::vector<std::pair<TQN_Path *, TQN_Path *>> &out) const;

 private:
  // Whether a centre lies near enough to the area to be listed from the start.
  bool isNearArea(TPointF centre) const;
  // Of the holes listed at the start closer than `listed` to p and of those added since
  // closer than `added`, the nearest (the earlier on ties).
  TQN_Path *nearestHole(TPointF p, float listed, float added) const;
  // Lists the holes not listed yet; the area is then everywhere.
  void listEveryHole() const;
  // The grid items that may lie within `reach` of p, every hole listed first when the
  // reach goes beyond the area.
  const std::vector<int> &candidates(TPointF p, float reach) const;
  // The stitches between the holes listed at the start, and a grid of where lines along
  // them may run (made when first asked, and again when the grid lists more).
  void listStitches() const;

  // The holes listed are those near FArea; the grid and the area grow on a look-up
  // beyond it.
  mutable TRectGrid FGrid;
  mutable TRectF FArea;
  std::vector<TQN_Path *> FHoles;  // in document order, then as added; grid items by index
  std::size_t FListedAtStart = 0;  // the holes of the layer when the finder was made
  mutable std::vector<int> FCandidates;
  mutable bool FStitchesListed = false;
  mutable std::vector<std::pair<TQN_Path *, TQN_Path *>> FStitchList;
  mutable TRectGrid FStitchGrid;  // the stitches' items, by where lines along them may run
  mutable std::vector<int> FNearStitches;
};

// One run of a placing routine: the iron in use and the holes of the active layer.
class THolePlacer {
 public:
  // Takes the iron in use (prickingIron, stitching/stitch_state.h); with none, Ready()
  // is false and the run places nothing.
  explicit THolePlacer(TEditor &editor);
  // The same for a run whose look-ups stay within `area` (THoleFinder).
  THolePlacer(TEditor &editor, const TRectF &area);
  // A run that shares and makes the holes of `layer` instead of the active layer's.
  THolePlacer(TEditor &editor, int layer);

  bool Ready() const { return FIron != nullptr; }
  TEditor &editor() const { return FEditor; }
  // The one rule by which a row shares the holes there (see the top of this file), at its
  // position p: the hole it takes (THoleFinder::findHoleToTake with half of `spacing`, the
  // row's, and half of `own`, that of its own holes there; never less than 0.05 mm, within
  // which two holes would be one); failing that, with the row's line given, the two holes of
  // an earlier stitch that runs along the line over p; failing that, it makes its own hole.
  // A run without a line of its own (a press of the iron) only takes or makes.
  THoleChoice choose(TPointF p, float spacing, float own, const TRowLine *line) const;

  // A new hole, not yet in the document: the stitching-hole line type and colour, the
  // document's next ID, made with the iron in use and the tool's "Reverse" at the centre,
  // turned by `rotation` degrees.
  std::unique_ptr<TQN_Path> newHole(TPointF center, float rotation) const;
  // Adds a new hole to the document on the run's layer; it becomes FLastStitch.
  TQN_Path *addHole(std::unique_ptr<TQN_Path> hole);
  // Adds a new hole to the document on the run's layer, linked to nothing; FLastStitch
  // stays.
  TQN_Path *addUnlinkedHole(std::unique_ptr<TQN_Path> hole);

  // A walk ran beyond its limit ("Endless loop error"). A run for the user shows the
  // message box; a quiet run (an automation request, which must answer and not wait for
  // a person) only records it, and the caller answers with an error.
  void reportEndlessLoop();
  void setQuiet(bool quiet) { FQuiet = quiet; }
  bool ranAway() const { return FRanAway; }

 private:
  TEditor &FEditor;
  TPrickingIron *FIron;
  int FLayer;  // where the run's holes go and the holes it shares lie
  THoleFinder FFinder;
  mutable std::vector<std::pair<TQN_Path *, TQN_Path *>> FStitches;  // choose's stitches near a position
  bool FQuiet = false;
  bool FRanAway = false;
};

// The holes one placing run leaves on its seam: those it made and those it found in place
// (made before, by another run), each counted once. A pricking reports the holes it made;
// its mean spacing is the seam's length over the gaps between all the seam's holes.
class THoleTally {
 public:
  // A hole the run made.
  void made(const TQN_Path *hole);
  // The hole found at a position of the run: one of its own (a second visit, not counted
  // again) or one made before (counted once).
  void found(const TQN_Path *hole);
  // The holes of a choice that made none: the one taken, or the two around the position.
  void found(const THoleChoice &choice);

  int Made() const { return static_cast<int>(FMade.size()); }
  int Seam() const { return static_cast<int>(FMade.size() + FFound.size()); }
  // The seam's length over its gaps (as many as holes on a closed seam, one fewer on an
  // open one); `otherwise` when the seam has fewer than two holes.
  float meanSpacing(float length, bool closed, float otherwise) const;

 private:
  std::unordered_set<const TQN_Path *> FMade, FFound;
};

}  // namespace quillon
