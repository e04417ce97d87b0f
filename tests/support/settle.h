#pragma once
// Lets a shown window finish what its events started (layout, paint, queued calls).
#include <QApplication>

namespace quillon::test {

inline void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace quillon::test
