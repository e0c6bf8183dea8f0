#pragma once

#include <atomic>
#include <functional>

#include <QMetaObject>
#include <QObject>
#include <QTimer>

class QQuickWindow;

namespace tarn::_3d {
class GraphicsLayer;
}

namespace tarn::app {

// Runs a step once the window has drawn a frame in which its 3D view shows the scene as it is now:
// the first frame synchronised after wait() whose view had taken every change recorded for it, had
// every mesh on the device and held no picture back (neither passes drawn ahead nor a frame in
// parts). At the latest after a time limit, so that a window that draws no frame (covered,
// minimised) does not keep the step waiting.
// The step runs on the GUI thread, once; a later wait() replaces one not yet run.
class SceneShownWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int longestWaitMs = 1000;

    explicit SceneShownWatch(QObject* parent = nullptr, int limitMs = longestWaitMs);
    ~SceneShownWatch() override;

    void wait(QQuickWindow* window, const _3d::GraphicsLayer* layer, std::function<void()> step);

private:
    void runStep();
    void release();

    enum State { Idle, Waiting, Synchronized, Done };
    std::atomic<int> mState{Idle};
    std::function<void()> mStep;
    // The waits begun so far; on the GUI thread only.
    unsigned mWaits = 0;
    int mLimitMs;
    QTimer mLimit;
    QMetaObject::Connection mSync;
    QMetaObject::Connection mSwap;
};

} // namespace tarn::app
