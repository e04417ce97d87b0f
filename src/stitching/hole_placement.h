#pragma once
// What every routine that places stitching holes shares: finding the holes already there
// and making new ones.
//
// A position already holds a hole when a hole of the active layer has its centre closer
// than a distance (half the pitch, as a rule) to it; visibility of layers and line types
// and the zoom play no part, so a placement gives the same holes whatever the view.
//
// A placing run lays its holes on one line, its seam (THoleSeam). A hole that was on the
// layer before the run is the run's own only where its centre lies within 0.5 mm of that
// line: two lines that close are one seam, sewn through the same holes, while a row beside
// the line, however near, is another seam and keeps its holes to itself. Past an end of an
// open line the seam runs on, straight on and along the shapes the line runs into there,
// and it takes in the lines that lie on it, so that a route or a loop along a seam already
// pricked (a card slot's side on a wallet's stitch line, ending where that line turns a
// corner; a pocket's stitch line on a panel's) shares that seam's holes up to where it
// leaves it. The run takes a hole of its seam from three quarters of its spacing
// (findHoleToTake): a run along holes already pricked takes them, and none of its new
// holes comes closer than that to one of them, as half the spacing would let a position
// just past half way between two holes get a hole of its own, its slit overlapping theirs.
// Its own holes it takes from half the spacing.
//
// THoleFinder answers that from a grid of the centres, so placing hundreds of holes in a
// drawing of thousands stays quick. A finder made for work within an area (a loop being
// pricked) lists only the holes near that area, so that its cost does not grow with the
// holes of the rest of the drawing; a look-up that reaches beyond the area lists the
// others then, so the answers are those of a finder of every hole.
#include <memory>
#include <unordered_set>
#include <vector>

#include "model/spatial_index.h"
#include "platform/geometry.h"

namespace quillon {

class TEditor;
class TPrickingIron;
class TQN_Path;

// The seam a placing run pricks along `shapes` (a chain of LINE, ARC and BEZIER shapes, or
// a closed loop): the outlines of its shapes (flattened as getIntervals gives them), and
// of every shape of the editor's drawing that lies on them (within 0.05 mm over 1 mm or
// more: the stitch line of a pocket on that of a panel). At a free end of the chain (no
// other end of it within 0.5 mm in x and in y) the seam runs on straight along the
// chain's direction there, and along every shape of the drawing that passes within
// 0.05 mm of that end. The pieces are indexed so that asking about a point visits only
// those near it.
class THoleSeam {
 public:
  THoleSeam(const TEditor &editor, const std::vector<TQN_Path *> &shapes);
  // Whether p lies within 0.5 mm of the line.
  bool holds(TPointF p) const;

 private:
  struct TRunOn {
    TPointF End, Direction;  // a free end and the unit direction the line leaves it in
  };
  std::vector<TRectF> FPieces;  // each from its top-left to its bottom-right
  std::vector<TRunOn> FRunsOn;
  TRectGrid FGrid;
  mutable std::vector<int> FCandidates;
};

class THoleFinder {
 public:
  // The holes of the active layer of the editor's document, as they lie now.
  explicit THoleFinder(const TEditor &editor);
  // The same, made for look-ups within `area` (their distance included).
  THoleFinder(const TEditor &editor, const TRectF &area);

  // Of the holes whose centre lies closer than `distance` to p, the nearest (the earlier
  // in the document on ties); none when there is none.
  TQN_Path *findHoleNear(TPointF p, float distance) const;
  // The same among the holes of a run's seam: those listed when the finder was made count
  // only where their centre lies on the seam; those placed since always.
  TQN_Path *findHoleNear(TPointF p, float distance, const THoleSeam &seam) const;
  // The hole a run laying holes `spacing` apart along `seam` takes at p instead of making
  // one: of the holes listed when the finder was made whose centre lies on the seam and
  // closer than three quarters of the spacing, and of those placed since closer than half
  // of it, the nearest (the earlier on ties); none when there is none.
  TQN_Path *findHoleToTake(TPointF p, float spacing, const THoleSeam &seam) const;
  // A hole placed since the finder was made; found from now on.
  void addHole(TQN_Path *hole);

 private:
  // Whether a centre lies near enough to the area to be listed from the start.
  bool isNearArea(TPointF centre) const;
  // Of the holes listed at the start closer than `listed` to p (and on `seam`, when one is
  // given) and of those added since closer than `added`, the nearest (the earlier on ties).
  TQN_Path *nearestHole(TPointF p, float listed, float added, const THoleSeam *seam) const;
  // Lists the holes not listed yet; the area is then everywhere.
  void listEveryHole() const;

  // The holes listed are those near FArea; the grid and the area grow on a look-up
  // beyond it.
  mutable TRectGrid FGrid;
  mutable TRectF FArea;
  std::vector<TQN_Path *> FHoles;  // in document order, then as added; grid items by index
  std::size_t FListedAtStart = 0;  // the holes of the layer when the finder was made
  mutable std::vector<int> FCandidates;
};

// One run of a placing routine: the iron in use and the holes of the active layer.
class THolePlacer {
 public:
  // Takes the iron in use (prickingIron, stitching/stitch_state.h); with none, Ready()
  // is false and the run places nothing.
  explicit THolePlacer(TEditor &editor);
  // The same for a run whose look-ups stay within `area` (THoleFinder).
  THolePlacer(TEditor &editor, const TRectF &area);

  bool Ready() const { return FIron != nullptr; }
  TEditor &editor() const { return FEditor; }
  TQN_Path *findHoleNear(TPointF p, float distance) const { return FFinder.findHoleNear(p, distance); }
  TQN_Path *findHoleNear(TPointF p, float distance, const THoleSeam &seam) const {
    return FFinder.findHoleNear(p, distance, seam);
  }
  TQN_Path *findHoleToTake(TPointF p, float spacing, const THoleSeam &seam) const {
    return FFinder.findHoleToTake(p, spacing, seam);
  }

  // A new hole, not yet in the document: the stitching-hole line type and colour, the
  // document's next ID, made with the iron in use and the tool's "Reverse" at the centre,
  // turned by `rotation` degrees.
  std::unique_ptr<TQN_Path> newHole(TPointF center, float rotation) const;
  // Adds a new hole to the document on the active layer; it becomes FLastStitch.
  TQN_Path *addHole(std::unique_ptr<TQN_Path> hole);
  // Adds a new hole to the document on `layer`, linked to nothing; FLastStitch stays.
  TQN_Path *addUnlinkedHole(std::unique_ptr<TQN_Path> hole, int layer);

  // A walk ran beyond its limit ("Endless loop error"). A run for the user shows the
  // message box; a quiet run (an automation request, which must answer and not wait for
  // a person) only records it, and the caller answers with an error.
  void reportEndlessLoop();
  void setQuiet(bool quiet) { FQuiet = quiet; }
  bool ranAway() const { return FRanAway; }

 private:
  TEditor &FEditor;
  TPrickingIron *FIron;
  THoleFinder FFinder;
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

  int Made() const { return static_cast<int>(FMade.size()); }
  int Seam() const { return static_cast<int>(FMade.size() + FFound.size()); }
  // The seam's length over its gaps (as many as holes on a closed seam, one fewer on an
  // open one); `otherwise` when the seam has fewer than two holes.
  float meanSpacing(float length, bool closed, float otherwise) const;

 private:
  std::unordered_set<const TQN_Path *> FMade, FFound;
};

}  // namespace quillon
