// The search over a built route network: the joints listed at their vertices, then a
// label-correcting search from the start vertex with a first-in first-out queue, over the
// network's own items or, for a large network, over flat arrays of their numbers.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "model/point_helpers.h"
#include "model/route_network.h"
#include "platform/memory_pages.h"
#include "platform/task_pool.h"

namespace quillon {

void TVertexNetwork::checkJoints() {
  const bool listedWhereMade = FListedWhereMade;
  FListedWhereMade = false;
  const std::size_t count = FJoints.size();
  const auto listed = [](const TRouteVertex *V, const TJointInfo *J) {
    return std::find(V->FJoints.begin(), V->FJoints.end(), J) != V->FJoints.end();
  };
  constexpr std::size_t kPiece = 8192;
  if (count < 2 * kPiece) {
    for (const auto &J : FJoints) {
      for (int i = 0; i < 2; ++i) {
        TRouteVertex *V = endVertex(J.get(), i);
        if (V != nullptr && !listed(V, J.get())) V->FJoints.push_back(J.get());
      }
    }
    return;
  }
  // A large network: where each joint is missing (its end vertices' lists only read, in
  // pieces side by side; at its second end it is missing unless listed there or added at
  // its first end, the same vertex), then added there, each vertex by one thread, in the
  // order of the joints and their ends. Where every joint is listed where it was made, one
  // kept at its first end is missing at its second unless that is the same vertex: the
  // lists need not be read.
  std::vector<TRouteVertex *, TReusedPagesAllocator<TRouteVertex *>> missingAt(2 * count, nullptr);
  runInParallel((count + kPiece - 1) / kPiece, [&](std::size_t k) {
    for (std::size_t j = k * kPiece; j < std::min(count, (k + 1) * kPiece); ++j) {
      const TJointInfo *J = FJoints[j].get();
      TRouteVertex *V0 = endVertex(J, 0), *V1 = endVertex(J, 1);
      if (listedWhereMade && J->FEnds[0] != nullptr) {
        missingAt[2 * j + 1] = V1 != J->FEnds[0] ? V1 : nullptr;
        continue;
      }
      const bool at0 = V0 != nullptr && !listed(V0, J);
      const bool at1 = V1 != nullptr && !listed(V1, J) && !(V1 == V0 && at0);
      missingAt[2 * j] = at0 ? V0 : nullptr;
      missingAt[2 * j + 1] = at1 ? V1 : nullptr;
    }
  });
  const std::size_t parts = parallelThreads();
  const auto partOf = [parts](const TRouteVertex *V) {
    return (reinterpret_cast<std::uintptr_t>(V) / sizeof(TRouteVertex)) % parts;
  };
  runInParallel(parts, [&](std::size_t part) {
    for (std::size_t e = 0; e < missingAt.size(); ++e)
      if (TRouteVertex *V = missingAt[e]; V != nullptr && partOf(V) == part)
        V->FJoints.push_back(FJoints[e / 2].get());
  });
}

int TVertexNetwork::queuedBit(const TRouteVertex *W, const TJointInfo *J) const {
  if (!isOwnJoint(J)) return -1;
  if (W == endVertex(J, 0)) return 0;
  if (W == endVertex(J, 1)) return 1;
  return -1;
}

bool TVertexNetwork::markQueued(const TRouteVertex *W, const TJointInfo *J) {
  if (const int bit = queuedBit(W, J); bit >= 0) {
    if (FQueuedAt.size() < FJoints.size()) FQueuedAt.resize(FJoints.size(), 0);
    std::uint8_t &at = FQueuedAt[J->FOrder];
    if (at & (1u << bit)) return false;
    at = static_cast<std::uint8_t>(at | (1u << bit));
    return true;
  }
  return FQueued.insert({W, J}).second;
}

void TVertexNetwork::unmarkQueued(const TRouteVertex *W, const TJointInfo *J) {
  if (const int bit = queuedBit(W, J); bit >= 0) {
    if (J->FOrder < FQueuedAt.size()) FQueuedAt[J->FOrder] = static_cast<std::uint8_t>(FQueuedAt[J->FOrder] & ~(1u << bit));
    return;
  }
  FQueued.erase({W, J});
}

namespace {

// Whether the point of network vertex V (found at its point) is the same point as J's
// point i: by J's end vertices where the network kept them, the vertex at a rounded point
// being the only one there.
bool atPointOf(const TRouteVertex *V, const TJointInfo *J, int i) {
  if (J->FEnds[i] == V) return true;
  if (J->FEnds[0] != nullptr && J->FEnds[1] != nullptr && J->FEnds[1 - i] == V) return false;
  return isSamePoint(V->FPoint, J->FPoints[i].FPoint, 0.0f);
}

// J->hasPoint(J->FPath, K's point k): where K's vertex there lies alone, J has a point
// that close only at that vertex's rounded point, that is when it is one of J's ends.
bool hasPointOf(const TJointInfo *J, const TJointInfo *K, int k) {
  const TRouteVertex *at = K->FEnds[k];
  if (at != nullptr && at->FAlone && J->FEnds[0] != nullptr && J->FEnds[1] != nullptr)
    return J->FEnds[0] == at || J->FEnds[1] == at;
  return J->hasPoint(J->FPath, K->FPoints[k].FPoint);
}

}  // namespace

void TVertexNetwork::addToQueue(TRouteVertex *AVertex, const TJointInfo *excludeJoint, TPointF excludePoint) {
  addToQueue(AVertex, excludeJoint, excludePoint, GetVertex(excludePoint));
}

void TVertexNetwork::addToQueue(TRouteVertex *AVertex, const TJointInfo *excludeJoint, TPointF excludePoint,
                                const TRouteVertex *excludeVertex) {
  if (AVertex == nullptr) return;
  // The vertices are those the network found at their points (AVertex too, from a joint's
  // ends or by its point), so that a point is the same as another when their vertices are.
  for (TJointInfo *J : AVertex->FJoints) {
    if (J == excludeJoint) continue;
    const bool fromFirst = atPointOf(AVertex, J, 0);
    TRouteVertex *W = endVertex(J, fromFirst ? 1 : 0);
    // The start is never queued.
    if (W != nullptr ? W == excludeVertex : isSamePoint(J->FPoints[fromFirst ? 1 : 0].FPoint, excludePoint, 0.0f))
      continue;
    if (excludeJoint != nullptr && hasPointOf(J, excludeJoint, 0) && hasPointOf(J, excludeJoint, 1)) continue;
    if (W == nullptr) continue;
    if (!markQueued(W, J)) continue;  // the queue holds the pair already
    FVertexQueue.push_back({W, J});
  }
}

void TVertexNetwork::dpProcessQueue(TPointF excludePoint) {
  const TRouteVertex *excludeVertex = GetVertex(excludePoint);
  while (!FVertexQueue.empty()) {
    const TRouteQueuePair pair = FVertexQueue.front();
    FVertexQueue.pop_front();
    unmarkQueued(pair.Vertex, pair.Joint);
    TRouteVertex *V = pair.Vertex;
    TJointInfo *J = pair.Joint;
    TRouteVertex *W = endVertex(J, atPointOf(V, J, 0) ? 1 : 0);  // V is reached from W
    if (W == nullptr) continue;

    if (V->FMinDist == 0.0f) {
      V->FMinDist = W->FMinDist + J->FLength;
      V->FMinDistJoint = J;
      V->FMinDistFromVertex = W;
      addToQueue(V, J, excludePoint, excludeVertex);
    } else if (const float b = round2(W->FMinDist + J->FLength); round2(V->FMinDist) > b) {
      V->FMinDist = b;
      V->FMinDistJoint = J;
      V->FMinDistFromVertex = W;
      addToQueue(V, J, excludePoint, excludeVertex);
    } else if (const float a = round2(V->FMinDist + J->FLength); round2(W->FMinDist) > a) {
      W->FMinDist = a;
      W->FMinDistJoint = J;
      W->FMinDistFromVertex = V;
      addToQueue(W, J, excludePoint, excludeVertex);
    }
  }
}

bool TVertexNetwork::searchByNumbers(TPointF excludePoint, const std::function<void()> &searching) {
  if (FStartVertex == nullptr || !FVertexQueue.empty() || !FQueued.empty()) return false;
  const std::size_t vertexCount = FVertices.size(), jointCount = FJoints.size();
  // A queued pair is a joint's number and the bit of its end: the numbers fit 31 bits.
  constexpr std::size_t kMostItems = std::size_t(1) << 30;
  if (vertexCount >= kMostItems || jointCount >= kMostItems) return false;
  const auto numberOf = [&](const TRouteVertex *v) -> std::int64_t {
    return v != nullptr && v->FOrder < vertexCount && FVertices[v->FOrder] == v ? std::int64_t(v->FOrder) : -1;
  };

  // The numbers are taken in pieces side by side (a large network's pointers lead all over
  // its memory); a piece that meets a joint of another network or without both end
  // vertices marks the whole search unusable.
  constexpr std::size_t kPiece = 8192;
  const auto inPieces = [](std::size_t count, const auto &work) {
    runInParallel((count + kPiece - 1) / kPiece,
                  [&](std::size_t k) { work(k * kPiece, std::min(count, (k + 1) * kPiece)); });
  };
  std::atomic<bool> unusable{false};

  // A joint: its end vertices' numbers and its length.
  struct TJointNumbers {
    std::uint32_t E[2];
    float Length;
  };
  std::vector<TJointNumbers, TReusedPagesAllocator<TJointNumbers>> joints(jointCount);
  inPieces(jointCount, [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      const TJointInfo *J = FJoints[k].get();
      const std::int64_t e0 = numberOf(J->FEnds[0]), e1 = numberOf(J->FEnds[1]);
      if (e0 < 0 || e1 < 0) {
        unusable = true;
        return;
      }
      joints[k] = {{static_cast<std::uint32_t>(e0), static_cast<std::uint32_t>(e1)}, J->FLength};
    }
  });
  if (unusable) return false;
  // A vertex: its distance and the way it was reached (FromJoint -1: as it was), and its
  // joints as queue entries: joint number * 2 + the bit of the end the pair is queued at,
  // which is the end addToQueue steps to from this vertex.
  struct TVertexNumbers {
    float Dist;
    std::int32_t FromJoint;
    std::uint32_t FromVertex;
    bool Alone;
  };
  std::vector<TVertexNumbers, TReusedPagesAllocator<TVertexNumbers>> vertices(vertexCount);
  std::vector<std::uint32_t, TReusedPagesAllocator<std::uint32_t>> firstEntry(vertexCount + 1);
  inPieces(vertexCount, [&](std::size_t from, std::size_t to) {
    for (std::size_t v = from; v < to; ++v) {
      const TRouteVertex *V = FVertices[v];
      vertices[v] = {V->FMinDist, -1, 0, V->FAlone};
      firstEntry[v + 1] = static_cast<std::uint32_t>(V->FJoints.size());
    }
  });
  for (std::size_t v = 0; v < vertexCount; ++v) {
    if (firstEntry[v + 1] > std::numeric_limits<std::uint32_t>::max() - firstEntry[v]) return false;
    firstEntry[v + 1] += firstEntry[v];
  }
  std::vector<std::uint32_t, TReusedPagesAllocator<std::uint32_t>> entries(firstEntry[vertexCount]);
  inPieces(vertexCount, [&](std::size_t from, std::size_t to) {
    for (std::size_t v = from; v < to; ++v) {
      const TRouteVertex *V = FVertices[v];
      std::uint32_t e = firstEntry[v];
      for (const TJointInfo *K : V->FJoints) {
        if (!isOwnJoint(K)) {
          unusable = true;
          return;
        }
        const TRouteVertex *W = K->FEnds[atPointOf(V, K, 0) ? 1 : 0];
        const std::uint32_t bit = W == K->FEnds[0] ? 0u : 1u;  // W is one of its ends
        entries[e++] = static_cast<std::uint32_t>(K->FOrder) * 2u + bit;
      }
    }
  });
  if (unusable) return false;
  const std::int64_t excluded = numberOf(GetVertex(excludePoint));
  const std::int64_t start = numberOf(FStartVertex);
  if (start < 0) return false;

  // hasPointOf(K, J, i) by numbers where J's end vertex there lies alone.
  const auto hasPointOfEnd = [&](std::uint32_t k, std::uint32_t j, int i) {
    const std::uint32_t at = joints[j].E[i];
    if (vertices[at].Alone) return joints[k].E[0] == at || joints[k].E[1] == at;
    const TJointInfo *K = FJoints[k].get();
    return K->hasPoint(K->FPath, FJoints[j]->FPoints[i].FPoint);
  };
  // The queue: a ring of entries whose size is a power of two, and a bit per queued pair.
  std::vector<std::uint32_t> ring(1024);
  std::size_t head = 0, queued = 0;
  std::vector<std::uint8_t> isQueued(jointCount, 0);
  const auto push = [&](std::uint32_t entry) {
    if (queued == ring.size()) {
      std::vector<std::uint32_t> larger(2 * ring.size());
      for (std::size_t i = 0; i < queued; ++i) larger[i] = ring[(head + i) & (ring.size() - 1)];
      ring.swap(larger);
      head = 0;
    }
    ring[(head + queued++) & (ring.size() - 1)] = entry;
  };
  // addToQueue(vertex x, excluding joint `through`, or none when it is -1).
  const auto enqueue = [&](std::uint32_t x, std::int64_t through) {
    for (std::uint32_t e = firstEntry[x]; e < firstEntry[x + 1]; ++e) {
      const std::uint32_t entry = entries[e], k = entry >> 1, bit = entry & 1u;
      if (std::int64_t(k) == through) continue;
      if (std::int64_t(joints[k].E[bit]) == excluded) continue;  // the start is never queued
      if (through >= 0 && hasPointOfEnd(k, static_cast<std::uint32_t>(through), 0) &&
          hasPointOfEnd(k, static_cast<std::uint32_t>(through), 1))
        continue;
      if (isQueued[k] & (1u << bit)) continue;
      isQueued[k] = static_cast<std::uint8_t>(isQueued[k] | (1u << bit));
      push(entry);
    }
  };

  if (searching) searching();
  enqueue(static_cast<std::uint32_t>(start), -1);
  // The queue holds what the next pops read: each pop asks for the joint of the entry
  // kFar places on, for the vertices of the one kNear places on (whose joint it asked for
  // before) and for the entries of the one kNearest places on, so that they are at hand
  // when their turn comes.
  constexpr std::size_t kFar = 16, kNear = 8, kNearest = 4;
  while (queued > 0) {
    const std::size_t mask = ring.size() - 1;
    if (queued > kFar) {
      const std::uint32_t far = ring[(head + kFar) & mask] >> 1;
      __builtin_prefetch(&joints[far]);
      __builtin_prefetch(&isQueued[far]);
    }
    if (queued > kNear) {
      const std::uint32_t nearEntry = ring[(head + kNear) & mask];
      const TJointNumbers &near = joints[nearEntry >> 1];
      __builtin_prefetch(&vertices[near.E[0]]);
      __builtin_prefetch(&vertices[near.E[1]]);
      __builtin_prefetch(&firstEntry[near.E[nearEntry & 1u]]);
    }
    if (queued > kNearest) {
      // Where a pop that improves its vertex goes on: that vertex's entries.
      const std::uint32_t nearestEntry = ring[(head + kNearest) & mask];
      __builtin_prefetch(entries.data() + firstEntry[joints[nearestEntry >> 1].E[nearestEntry & 1u]]);
    }
    const std::uint32_t entry = ring[head];
    head = (head + 1) & mask;
    --queued;
    const std::uint32_t k = entry >> 1, bit = entry & 1u;
    isQueued[k] = static_cast<std::uint8_t>(isQueued[k] & ~(1u << bit));
    // The pair's vertex is the joint's end `bit`; it is reached from the other end.
    const std::uint32_t v = joints[k].E[bit], w = joints[k].E[1 - bit];
    TVertexNumbers &V = vertices[v];
    TVertexNumbers &W = vertices[w];
    const float length = joints[k].Length;
    if (V.Dist == 0.0f) {
      V.Dist = W.Dist + length;
      V.FromJoint = static_cast<std::int32_t>(k);
      V.FromVertex = w;
      enqueue(v, k);
    } else if (const float b = round2(W.Dist + length); round2(V.Dist) > b) {
      V.Dist = b;
      V.FromJoint = static_cast<std::int32_t>(k);
      V.FromVertex = w;
      enqueue(v, k);
    } else if (const float a = round2(V.Dist + length); round2(W.Dist) > a) {
      W.Dist = a;
      W.FromJoint = static_cast<std::int32_t>(k);
      W.FromVertex = v;
      enqueue(w, k);
    }
  }

  // Each vertex takes its own numbers back: side by side.
  inPieces(vertexCount, [&](std::size_t from, std::size_t to) {
    for (std::size_t v = from; v < to; ++v) {
      const TVertexNumbers &numbers = vertices[v];
      if (numbers.FromJoint < 0) continue;
      TRouteVertex *V = FVertices[v];
      V->FMinDist = numbers.Dist;
      V->FMinDistJoint = FJoints[static_cast<std::size_t>(numbers.FromJoint)].get();
      V->FMinDistFromVertex = FVertices[numbers.FromVertex];
    }
  });
  return true;
}

bool TVertexNetwork::dpConnectSearch(TPointF rp1, TPointF rp2, const std::function<void()> &searching) {
  checkJoints();
  TRouteVertex *E = GetVertex(rp2);
  if (E == nullptr) return false;
  FEndVertex = E;
  FStartVertex = GetVertex(rp1);
  if (!searchByNumbers(rp1, searching)) {
    if (searching) searching();
    addToQueue(FStartVertex, nullptr, rp1);
    dpProcessQueue(rp1);
  }
  return true;
}

}  // namespace quillon
