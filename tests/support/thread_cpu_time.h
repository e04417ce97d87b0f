#pragma once
// The processor time the calling thread has used, in seconds: for a bound on the work of a
// step that must stay small (a parse that must not turn quadratic, a search that must stay
// short). Unlike the wall clock it does not run on while the thread waits for a core, so a
// loaded machine does not lengthen it.
#include <time.h>

namespace quillon::test {

inline double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace quillon::test
