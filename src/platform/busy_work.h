#pragma once
// Long work of the UI thread (reading or writing a large document) done on a worker
// thread while the UI thread goes on answering: it repaints, runs its timers and shows
// that it is busy, and takes no user input and no other command until the work has ended.
#include <QString>

#include <functional>

namespace quillon {

// How the window shows that it is busy: called as the work starts, with the text to show;
// the function it returns is called when the work has ended.
using TBusyIndicator = std::function<std::function<void()>(const QString &text)>;

// The window's indicator (none when empty); headless runs have none.
void setBusyIndicator(TBusyIndicator indicator);

// Whether work given to runWhileAnswering is running: the window then counts as showing
// a modal dialog, so that no other command starts.
bool busyWorkRunning();

// On the UI thread: runs `work` on a thread of the task pool. Work that ends within 0.2 s is
// simply waited for; longer work is waited for processing the UI thread's events (user
// input held back until the end), with the indicator showing `text`. Elsewhere, runs
// `work` at once. Returns when
// the work has ended; an exception it threw is rethrown here. `work` must not change
// what the UI thread reads meanwhile (the open document, the editor's settings).
void runWhileAnswering(const QString &text, const std::function<void()> &work);

}  // namespace quillon
