#include "stitching/sewing_order.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "edit/drawing_check.h"
#include "model/document.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/spatial_index.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "shell/selection.h"
#include "shell/tool_panel.h"
#include "shell/tool_state.h"
#include "shell/undo.h"
#include "stitching/hole_host.h"

namespace quillon {

namespace {

double centreDistance(const TQN_Path *a, const TQN_Path *b) {
  return std::hypot(double(a->Center().X) - b->Center().X, double(a->Center().Y) - b->Center().Y);
}

// The holes by ID; of two holes with one ID the later counts. IDs of a document lie close
// together, so they index a table; scattered ones are looked up in a sorted list.
class THolesById {
 public:
  explicit THolesById(const std::vector<TQN_Path *> &holes) {
    if (holes.empty()) return;
    int low = holes.front()->ID(), high = low;
    for (const TQN_Path *h : holes) {
      low = std::min(low, h->ID());
      high = std::max(high, h->ID());
    }
    const long long span = static_cast<long long>(high) - low + 1;
    if (span <= 4 * static_cast<long long>(holes.size()) + 1024) {
      FLow = low;
      FTable.assign(static_cast<std::size_t>(span), nullptr);
      for (TQN_Path *h : holes) {
        TQN_Path *&slot = FTable[static_cast<std::size_t>(h->ID() - low)];
        if (!slot) ++FCount;
        slot = h;
      }
      return;
    }
    for (TQN_Path *h : holes) FSorted.push_back({h->ID(), h});
    std::stable_sort(FSorted.begin(), FSorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < FSorted.size(); ++i) {
      if (kept > 0 && FSorted[kept - 1].first == FSorted[i].first)
        FSorted[kept - 1] = FSorted[i];
      else
        FSorted[kept++] = FSorted[i];
    }
    FSorted.resize(kept);
    FCount = kept;
  }

  // The number of distinct IDs.
  std::size_t size() const { return FCount; }
  // The hole with the ID, or null.
  TQN_Path *find(int id) const {
    if (!FTable.empty()) {
      const long long at = static_cast<long long>(id) - FLow;
      return at >= 0 && at < static_cast<long long>(FTable.size()) ? FTable[static_cast<std::size_t>(at)] : nullptr;
    }
    const auto it =
        std::lower_bound(FSorted.begin(), FSorted.end(), id, [](const auto &e, int v) { return e.first < v; });
    return it != FSorted.end() && it->first == id ? it->second : nullptr;
  }

 private:
  int FLow = 0;
  std::vector<TQN_Path *> FTable;
  std::vector<std::pair<int, TQN_Path *>> FSorted;
  std::size_t FCount = 0;
};

// The shapes that may host a hole, listed in a grid by their rectangles so that each
// hole measures only the shapes near it.
class THostLookup {
 public:
  explicit THostLookup(const TShapeList &doc) : FDoc(doc) {
    std::vector<TRectF> rects;
    for (TQN_Path *s : doc) {
      if (!isLineArcOrBezier(s) || !isLintCandidate(doc, s)) continue;
      FShapes.push_back(s);
      rects.push_back(s->getBoundary(false));
    }
    FGrid.Clear(TRectGrid::chooseCellSize(rects));
    for (std::size_t i = 0; i < rects.size(); ++i) FGrid.insert(static_cast<int>(i), rects[i]);
  }

  TQN_Path *hostOf(const TQN_Path &hole, float &param, const THostVotes *votes) {
    param = 0.0f;
    if (FShapes.empty()) return nullptr;
    FGrid.query(TRectF(hole.Center(), hole.Center()), kHoleHostReach, FFound);
    if (FFound.empty()) return nullptr;
    // The grid's items ascend with document order.
    FNear.clear();
    for (int i : FFound) FNear.push_back(FShapes[static_cast<std::size_t>(i)]);
    return findHoleHostAmong(FDoc, FNear, hole, param, votes);
  }

 private:
  const TShapeList &FDoc;
  std::vector<TQN_Path *> FShapes;  // in document order
  TRectGrid FGrid;
  std::vector<int> FFound;
  std::vector<TQN_Path *> FNear;
};

// Per host (by its place in the host order), the other hosts that begin or end within
// 0.05 mm of its start point and of its end point, in host order.
struct TEndTouches {
  std::vector<std::vector<int>> AtStart, AtEnd;
};

TEndTouches findEndTouches(const std::vector<TQN_Path *> &hosts) {
  const int n = static_cast<int>(hosts.size());
  TEndTouches touches;
  touches.AtStart.resize(hosts.size());
  touches.AtEnd.resize(hosts.size());
  // End points as items 2i (start) and 2i + 1 (end) of a fine grid.
  TRectGrid ends(1.0f);
  for (int i = 0; i < n; ++i) {
    ends.insert(2 * i, TRectF(hosts[i]->StartPt(), hosts[i]->StartPt()));
    ends.insert(2 * i + 1, TRectF(hosts[i]->EndPt(), hosts[i]->EndPt()));
  }
  std::vector<int> found;
  for (int i = 0; i < n; ++i) {
    for (int which = 0; which < 2; ++which) {
      const TPointF p = which == 0 ? hosts[i]->StartPt() : hosts[i]->EndPt();
      std::vector<int> &list = which == 0 ? touches.AtStart[i] : touches.AtEnd[i];
      ends.query(TRectF(p, p), 0.06f, found);
      for (int item : found) {
        const int g = item / 2;
        if (g == i) continue;
        const TPointF q = item % 2 == 0 ? hosts[g]->StartPt() : hosts[g]->EndPt();
        if (!isNearPoint(q, p)) continue;
        if (list.empty() || list.back() != g) list.push_back(g);  // items ascend, so a host's two ends come together
      }
    }
  }
  return touches;
}

// The order in which the hosts are walked, with the direction of each (true: backwards).
std::vector<std::pair<int, bool>> walkHosts(const std::vector<TQN_Path *> &hosts) {
  const int n = static_cast<int>(hosts.size());
  const TEndTouches touches = findEndTouches(hosts);
  // How many unwalked other hosts touch each host's start and end, and, per host, the
  // lists it appears in, so that walking it lowers those counts.
  std::vector<int> startCount(hosts.size()), endCount(hosts.size());
  std::vector<std::vector<std::pair<int, bool>>> listedIn(hosts.size());
  for (int i = 0; i < n; ++i) {
    startCount[i] = static_cast<int>(touches.AtStart[i].size());
    endCount[i] = static_cast<int>(touches.AtEnd[i].size());
    for (int g : touches.AtStart[i]) listedIn[g].push_back({i, false});
    for (int g : touches.AtEnd[i]) listedIn[g].push_back({i, true});
  }
  std::vector<char> walked(hosts.size(), 0);
  const auto markWalked = [&](int g) {
    walked[g] = 1;
    for (const auto &[h, atEnd] : listedIn[g]) --(atEnd ? endCount[h] : startCount[h]);
  };

  std::vector<std::pair<int, bool>> order;
  order.reserve(hosts.size());
  int firstUnwalked = 0;
  while (static_cast<int>(order.size()) < n) {
    while (walked[firstUnwalked]) ++firstUnwalked;
    int start = -1;
    bool backwards = false;
    for (int i = firstUnwalked; i < n && start < 0; ++i)
      if (!walked[i] && startCount[i] == 0) start = i;
    if (start < 0)
      for (int i = firstUnwalked; i < n && start < 0; ++i)
        if (!walked[i] && endCount[i] == 0) {
          start = i;
          backwards = true;
        }
    if (start < 0) start = firstUnwalked;

    int current = start;
    while (current >= 0) {
      markWalked(current);
      order.push_back({current, backwards});
      const TPointF exit = backwards ? hosts[current]->StartPt() : hosts[current]->EndPt();
      const std::vector<int> &next = backwards ? touches.AtStart[current] : touches.AtEnd[current];
      current = -1;
      for (int g : next)
        if (!walked[g]) {
          current = g;
          backwards = !isNearPoint(hosts[g]->StartPt(), exit);
          break;
        }
    }
  }
  return order;
}

}  // namespace

std::vector<THolePlace> findHoleHosts(const TShapeList &doc, const std::vector<TQN_Path *> &holes) {
  THostLookup lookup(doc);
  THostVotes votes;
  float param = 0.0f;
  for (const TQN_Path *hole : holes)
    if (const TQN_Path *host = lookup.hostOf(*hole, param, nullptr)) ++votes[host];
  std::vector<THolePlace> places(holes.size());
  for (std::size_t i = 0; i < holes.size(); ++i) places[i].Host = lookup.hostOf(*holes[i], places[i].Param, &votes);
  return places;
}

float medianHoleSpacing(const std::vector<TQN_Path *> &holes) {
  const std::size_t n = holes.size();
  if (n < 2) return 0.0f;
  // The centres by x, so that the nearest neighbour of a sample is found by looking
  // outwards from it until the x distance alone exceeds the best distance.
  struct TCentre {
    double X, Y;
    std::size_t Index;
  };
  std::vector<TCentre> byX(n);
  for (std::size_t i = 0; i < n; ++i) byX[i] = {holes[i]->Center().X, holes[i]->Center().Y, i};
  std::sort(byX.begin(), byX.end(), [](const TCentre &a, const TCentre &b) { return a.X < b.X; });
  std::vector<std::size_t> rank(n);
  for (std::size_t r = 0; r < n; ++r) rank[byX[r].Index] = r;

  const std::size_t step = n / 200 + 1;
  std::vector<double> samples;
  samples.reserve(n / step + 1);
  for (std::size_t i = 0; i < n; i += step) {
    const TCentre &h = byX[rank[i]];
    double best = std::numeric_limits<double>::infinity();  // squared
    const auto measure = [&](const TCentre &o) {
      const double dx = o.X - h.X, dy = o.Y - h.Y;
      if (dx * dx > best) return false;
      best = std::min(best, dx * dx + dy * dy);
      return true;
    };
    for (std::size_t k = rank[i] + 1; k < n && measure(byX[k]);) ++k;
    for (std::size_t k = rank[i]; k-- > 0 && measure(byX[k]);) {
    }
    samples.push_back(std::sqrt(best));
  }
  std::sort(samples.begin(), samples.end());
  return float(samples[samples.size() / 2]);
}

int reorderStitchesAlongShapes(TDocument &document, const std::vector<TQN_Path *> &holes) {
  const TShapeList &doc = document.PathList();
  const std::vector<THolePlace> places = findHoleHosts(doc, holes);

  // Hosts in the order of their first hole, each with its holes.
  std::vector<TQN_Path *> hosts;
  std::unordered_map<const TQN_Path *, int> hostIndex;
  std::vector<std::vector<std::pair<float, TQN_Path *>>> onHost;
  std::vector<TQN_Path *> homeless;
  for (std::size_t i = 0; i < holes.size(); ++i) {
    if (!places[i].Host) {
      homeless.push_back(holes[i]);
      continue;
    }
    const auto [it, isNew] = hostIndex.try_emplace(places[i].Host, static_cast<int>(hosts.size()));
    if (isNew) {
      hosts.push_back(places[i].Host);
      onHost.emplace_back();
    }
    onHost[static_cast<std::size_t>(it->second)].push_back({places[i].Param, holes[i]});
  }
  for (auto &list : onHost)
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

  std::vector<TQN_Path *> order;
  order.reserve(holes.size());
  for (const auto &[h, backwards] : walkHosts(hosts)) {
    const auto &list = onHost[static_cast<std::size_t>(h)];
    if (backwards)
      for (auto it = list.rbegin(); it != list.rend(); ++it) order.push_back(it->second);
    else
      for (const auto &entry : list) order.push_back(entry.second);
  }

  // Holes without host, each after the one nearest to the last hole ordered.
  while (!homeless.empty()) {
    std::size_t pick = 0;
    if (!order.empty()) {
      double best = std::numeric_limits<double>::infinity();
      for (std::size_t i = 0; i < homeless.size(); ++i) {
        const double d = centreDistance(order.back(), homeless[i]);
        if (d < best) {
          best = d;
          pick = i;
        }
      }
    }
    order.push_back(homeless[pick]);
    homeless.erase(homeless.begin() + static_cast<std::ptrdiff_t>(pick));
  }

  if (!order.empty()) {
    const double median = medianHoleSpacing(holes);
    const double limit = median > 0.0 ? 3.0 * median : std::numeric_limits<double>::infinity();
    std::vector<char> joined(order.size(), 0);  // joined[i]: holes i and i + 1 are linked
    for (std::size_t i = 0; i + 1 < order.size(); ++i) joined[i] = centreDistance(order[i], order[i + 1]) <= limit;
    for (std::size_t i = 0; i < order.size(); ++i) {
      order[i]->FPrevStitchID = i >= 1 && joined[i - 1] ? order[i - 1]->ID() : -1;
      order[i]->FNextStitchID = i + 1 < order.size() && joined[i] ? order[i + 1]->ID() : -1;
    }
    document.changedInPlace();
  }
  return static_cast<int>(order.size());
}

bool isStitchOrderBroken(const TShapeList &shapes) {
  std::vector<TQN_Path *> holes;
  for (TQN_Path *s : shapes)
    if (s->isKind(TShapeKind::Hole)) holes.push_back(s);
  const THolesById byId(holes);
  if (byId.size() < 3) return false;
  const auto missing = [&](int id) { return id != -1 && !byId.find(id); };
  for (const TQN_Path *h : holes)
    if (missing(h->FPrevStitchID) || missing(h->FNextStitchID)) return true;

  const double m = medianHoleSpacing(holes);
  if (!(m > 0.0)) return false;
  for (const TQN_Path *h : holes) {
    if (h->FNextStitchID == -1) continue;
    if (centreDistance(h, byId.find(h->FNextStitchID)) > 3.0 * m) return true;
  }

  // Two unlinked holes close together: looked for among the unlinked holes sorted by x.
  std::vector<const TQN_Path *> loose;
  for (const TQN_Path *h : holes)
    if (h->FPrevStitchID == -1 && h->FNextStitchID == -1) loose.push_back(h);
  std::sort(loose.begin(), loose.end(), [](const TQN_Path *a, const TQN_Path *b) { return a->Center().X < b->Center().X; });
  const double reach = 2.0 * m;
  for (std::size_t i = 0; i < loose.size(); ++i)
    for (std::size_t k = i + 1; k < loose.size(); ++k) {
      if (double(loose[k]->Center().X) - loose[i]->Center().X > reach) break;
      if (centreDistance(loose[i], loose[k]) <= reach) return true;
    }
  return false;
}

bool ensureStitchOrder(TDocument &document) {
  if (!isStitchOrderBroken(document.PathList())) return false;
  std::vector<TQN_Path *> holes;
  for (TQN_Path *s : document.PathList())
    if (s->isKind(TShapeKind::Hole)) holes.push_back(s);
  return reorderStitchesAlongShapes(document, holes) > 0;
}

bool ensureStitchOrder(TEditor &editor) { return ensureStitchOrder(editor.doc()); }

bool isStitchSimulationInUse(const TEditor &editor) {
  return editor.options().ShowStitchPattern || editor.tool().FTool == TTool::LeatherSimulator ||
         editor.doc().PathList().NumAlwaysShowStitchSimulator > 0;
}

bool repairStitchOrderOnView(TEditor &editor) {
  if (!isStitchSimulationInUse(editor) || !ensureStitchOrder(editor)) return false;
  // No state of its own and no change mark: the last state takes the new links, and the
  // next command's state holds them (the relinking counts as a change in place, so that
  // state is taken in full).
  storeStitchLinksInLastState(editor);
  return true;
}

void setStitchSimulationSwitch(TEditor &editor, bool shown) {
  editor.changeOptions().ShowStitchPattern = shown;
  editor.panel().ShowStitchPattern = shown;
}

bool setStitchSimulationShown(TEditor &editor, bool shown) {
  setStitchSimulationSwitch(editor, shown);
  return shown && repairStitchOrderOnView(editor);
}

void actFixStitchingOrderExecute(TEditor &editor) {
  std::vector<TQN_Path *> holes;
  for (TQN_Path *s : getSelectedPaths(editor, true, false))
    if (s->isKind(TShapeKind::Hole)) holes.push_back(s);
  if (holes.empty()) return;
  reorderStitchesAlongShapes(editor.doc(), holes);
  commandFinished(editor);
  editor.ui().refreshCanvas();
}

}  // namespace quillon
