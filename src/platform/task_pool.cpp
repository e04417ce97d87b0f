#include "platform/task_pool.h"

#include <QThreadPool>

#include <utility>

namespace quillon {

void runInBackground(std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); }

}  // namespace quillon
