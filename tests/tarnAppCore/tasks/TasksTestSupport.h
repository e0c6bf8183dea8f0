#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>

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

// Runs the GUI thread's events for a while.
inline void runEventsFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    runEventsUntil([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

} // namespace tarn::test
