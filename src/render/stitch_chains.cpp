#include "render/stitch_chains.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"

namespace quillon {

namespace {

// The working sets of one walk over the document; all of them live for one call.
class TChainWalk {
 public:
  TChainWalk(const TShapeList &doc, const TStitchWalkOptions &options,
             const std::function<void(const TStitchStep &)> &onStep)
      : FDoc(doc), FOptions(options), FOnStep(onStep) {
    FAll.reserve(static_cast<std::size_t>(doc.Count()));
    for (const TQN_Path *s : doc) FAll.try_emplace(s->ID(), s);
    for (const TQN_Path *s : doc) {
      if (!s->isKind(TShapeKind::Hole)) continue;
      if (!(options.ShowAll || s->FAlwaysShowStitchSimulator)) continue;
      if (s->FPrevStitchID < 0 && s->FNextStitchID < 0) continue;
      FPendingIndex.try_emplace(s, FPending.size());
      FPending.push_back(s);
      FShown.try_emplace(s->ID(), s);
    }
    FRemoved.assign(FPending.size(), false);
  }

  void run() {
    while (const TQN_Path *S = firstPending()) {
      const TQN_Path *head = headOf(S);
      const TQN_Path *entry = hole(FAll, head->FPrevStitchID);
      if (entry && entry->FNextStitchID == head->ID()) entry = nullptr;
      drawChain(head, entry);
      removePending(head);  // every pass removes at least its head
    }
  }

 private:
  using TIdMap = std::unordered_map<int, const TQN_Path *>;

  // The stitching hole that a map gives for an ID; a shape of another kind under that ID
  // is no hole to sew through, so the link ends there.
  static const TQN_Path *hole(const TIdMap &map, int id) {
    if (id < 0) return nullptr;
    const auto it = map.find(id);
    if (it == map.end() || !it->second->isKind(TShapeKind::Hole)) return nullptr;
    return it->second;
  }

  const TQN_Path *firstPending() {
    while (FCursor < FPending.size() && FRemoved[FCursor]) ++FCursor;
    return FCursor < FPending.size() ? FPending[FCursor] : nullptr;
  }

  void removePending(const TQN_Path *s) {
    const auto it = FPendingIndex.find(s);
    if (it != FPendingIndex.end()) FRemoved[it->second] = true;
  }

  bool shownHolds(const TQN_Path *s) const {
    const auto it = FShown.find(s->ID());
    return it != FShown.end() && it->second == s;
  }

  // The head of S's chain: backwards while the shown previous hole links forward to the
  // current one. In a closed ring the walk stops before S, so the head is the hole after
  // S. Holes sharing an ID could form a loop that misses S; the step count ends that too.
  const TQN_Path *headOf(const TQN_Path *S) const {
    const TQN_Path *cur = S;
    for (std::size_t steps = 0; steps <= FPending.size(); ++steps) {
      const TQN_Path *P = hole(FShown, cur->FPrevStitchID);
      if (!P || P == S || P->FNextStitchID != cur->ID()) break;
      cur = P;
    }
    return cur;
  }

  void drawChain(const TQN_Path *head, const TQN_Path *entry) {
    double R = 0.0;
    int k = 0;
    std::unordered_set<const TQN_Path *> visited;
    const bool forwards = head->FNextStitchID >= 0;
    const TQN_Path *C = entry ? entry : head;
    bool fromEntry = entry != nullptr;
    while (C) {
      const TQN_Path *N = fromEntry ? head : hole(FAll, forwards ? C->FNextStitchID : C->FPrevStitchID);
      ++k;
      const bool odd = (k % 2) == 1;
      if (N && (odd ? FOptions.ShowOdd : FOptions.ShowEven) && FDoc.GetlayerVisible(C->FLayerID)) {
        TStitchStep step;
        step.From = C;
        step.To = N;
        step.Odd = odd;
        step.RunLength = R;
        closestThreadPoints(*C, *N, step.P1, step.P2);
        if (FOnStep) FOnStep(step);
        R += double(calcDistance(step.P1, step.P2)) + double(FOptions.LeatherThicknessMm);
      }
      if (!fromEntry) {
        removePending(C);
        if (shownHolds(C)) FShown.erase(C->ID());
      }
      if (!visited.insert(C).second) break;
      const bool linksBack = N && (forwards ? N->FPrevStitchID == C->ID() : N->FNextStitchID == C->ID());
      if (!linksBack || !shownHolds(N)) break;
      C = N;
      fromEntry = false;
    }
  }

  // Of |C.Out - N.In|, |C.In - N.Out|, |C.In - N.In|, |C.Out - N.Out| the smallest, ties
  // going to the earlier pair.
  static void closestThreadPoints(const TQN_Path &C, const TQN_Path &N, TPointF &p1, TPointF &p2) {
    const TPointF pairs[4][2] = {{C.FStitchOut, N.FStitchIn},
                                 {C.FStitchIn, N.FStitchOut},
                                 {C.FStitchIn, N.FStitchIn},
                                 {C.FStitchOut, N.FStitchOut}};
    int best = 0;
    float bestDistance = calcDistance(pairs[0][0], pairs[0][1]);
    for (int i = 1; i < 4; ++i) {
      const float d = calcDistance(pairs[i][0], pairs[i][1]);
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    p1 = pairs[best][0];
    p2 = pairs[best][1];
  }

  const TShapeList &FDoc;
  const TStitchWalkOptions &FOptions;
  const std::function<void(const TStitchStep &)> &FOnStep;
  TIdMap FAll;
  TIdMap FShown;
  std::vector<const TQN_Path *> FPending;
  std::unordered_map<const TQN_Path *, std::size_t> FPendingIndex;
  std::vector<bool> FRemoved;
  std::size_t FCursor = 0;
};

}  // namespace

void walkStitchChains(const TShapeList &doc, const TStitchWalkOptions &options,
                      const std::function<void(const TStitchStep &)> &onStep) {
  TChainWalk(doc, options, onStep).run();
}

}  // namespace quillon
