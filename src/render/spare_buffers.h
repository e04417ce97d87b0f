#pragma once
// Buffers of a frame's size handed from an owner that goes to the next owner that needs
// the same size: a canvas state made afresh (another document opened, a preview) takes
// its predecessor's buffers instead of allocating fresh memory, whose first touch costs
// more than the drawing itself. At most `most` spares are held, the newest last; older
// ones are freed.
#include <cstddef>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace quillon {

template <class T>
class TSpareBuffers {
 public:
  explicit TSpareBuffers(std::size_t most) : FMost(most) {}

  // The newest spare `fits` accepts, taken out; none when no spare fits.
  template <class Fits>
  std::optional<T> take(Fits fits) {
    const std::lock_guard lock(FMutex);
    for (auto it = FSpares.rbegin(); it != FSpares.rend(); ++it)
      if (fits(*it)) {
        T spare = std::move(*it);
        FSpares.erase(std::next(it).base());
        return spare;
      }
    return std::nullopt;
  }

  // Keeps `spare` for a later owner, freeing the oldest when `most` are held already.
  void keep(T spare) {
    const std::lock_guard lock(FMutex);
    if (FSpares.size() >= FMost) FSpares.erase(FSpares.begin());
    FSpares.push_back(std::move(spare));
  }

 private:
  std::mutex FMutex;
  std::vector<T> FSpares;
  std::size_t FMost;
};

}  // namespace quillon
