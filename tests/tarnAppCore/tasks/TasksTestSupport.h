#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

namespace tarn::test {

// Runs the GUI thread's events until the condition holds; false when it still does not after the
// time limit.
inline bool runEventsUntil(const std::function<bool()>& condition, int limitMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Handles the events posted to the GUI thread until now and those they post in turn (posted events
// are handled in order: a marker posted now arrives after them, a second one after what they
// posted); false when the markers did not arrive within the time limit.
inline bool runQueuedEvents(int limitMs = 20000)
{
    for (int round = 0; round < 2; ++round) {
        bool arrived = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&arrived] { arrived = true; }, Qt::QueuedConnection);
        if (!runEventsUntil([&arrived] { return arrived; }, limitMs))
            return false;
    }
    return true;
}

} // namespace tarn::test
