#pragma once

#include <algorithm>
#include <chrono>

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

// The longest gap between the ticks of a timer on the GUI thread while the watch lives: how long the
// GUI thread went without turning its event loop, which the user sees as a frozen window.
class GuiStallWatch {
public:
    explicit GuiStallWatch(int intervalMs)
    {
        mLast = Clock::now();
        QObject::connect(&mTimer, &QTimer::timeout, [this] { tick(); });
        mTimer.start(intervalMs);
    }
    GuiStallWatch(const GuiStallWatch&) = delete;
    GuiStallWatch& operator=(const GuiStallWatch&) = delete;

    // Turns the loop once more, so that a stall that is still going on counts too.
    double longestMs()
    {
        QCoreApplication::processEvents();
        tick();
        return mLongest;
    }

private:
    using Clock = std::chrono::steady_clock;

    void tick()
    {
        const auto now = Clock::now();
        mLongest = std::max(mLongest, std::chrono::duration<double, std::milli>(now - mLast).count());
        mLast = now;
    }

    QTimer mTimer;
    Clock::time_point mLast;
    double mLongest = 0.0;
};
