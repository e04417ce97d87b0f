#pragma once
// Working the next modal window that a step opens (a message box, a dialog), as a user
// answers it. The window is looked for every 10 ms for as long as the step runs, so that
// one that opens late is found too: a step may turn its own event loop first (the
// answering wait of a long read or write), which would take a single zero-delay timer
// before the window exists and leave the window open for ever.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace quillon::test {

// How long a step may take to open its window. One that opens later is still worked, so
// that the test goes on, but the test fails.
inline constexpr std::chrono::milliseconds kModalDeadline{30000};

// Runs `open`; the first modal window of type W that is active meanwhile is handed to
// `work`, which must close it. Whether one was worked.
template <class W>
bool workNextModal(const std::function<void()> &open, const std::function<void(W &)> &work,
                   std::chrono::milliseconds deadline = kModalDeadline) {
  bool worked = false;
  QElapsedTimer waited;
  waited.start();
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *window = qobject_cast<W *>(QApplication::activeModalWidget());
    if (window == nullptr) return;
    poll.stop();
    worked = true;
    if (waited.hasExpired(deadline.count()))
      ADD_FAILURE() << "the modal window opened only after " << waited.elapsed() << " ms";
    const QPointer<W> workedOn = window;
    work(*window);
    // A work that ended on a failed assertion may leave the window open: it is closed, so
    // that the step returns and the test fails rather than waits for ever.
    if (::testing::Test::HasFatalFailure() && workedOn && workedOn->isVisible()) workedOn->close();
  });
  poll.start();
  open();
  poll.stop();
  return worked;
}

// The text of the next message box that `open` shows, closed with OK (or Cancel where
// there is one); empty when none opened.
inline QString nextMessageBoxText(const std::function<void()> &open) {
  QString text;
  workNextModal<QMessageBox>(open, [&text](QMessageBox &box) {
    text = box.text();
    box.reject();
  });
  return text;
}

}  // namespace quillon::test
